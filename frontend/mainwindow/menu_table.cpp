/*
 * Keeps the texts and commands of the menus, the two toolbars and some hosted controls in constant
 * tables, with small lookups over them. Menu choices are resolved by menu and index through
 * findMenuEntry, while toolbar rows carry their command directly. The tables have static storage,
 * so the returned spans, references and pointers stay valid for the whole run and must not be
 * freed. systemMenuHint stands apart and maps numeric ids to texts in a switch.
 */
#include "frontend/mainwindow/menu_table.h"

#include <array>
#include <cstdint>

namespace qb {

namespace {

using C = Command;

// The rows must stand in the order of the Menu values, because menuHeader uses the value as the
// array index. A row moved on its own would give menus the wrong title and hint.
constexpr std::array<MenuHeader, kMenuCount> kHeaders{{
    {Menu::Archivo, "mArchivo", "&Archivo", "Opciones de compresión de archivos", 1000},
    {Menu::Edicion, "mEdicion", "&Edición", "Selección de archivos", 2000},
    {Menu::Opcion, "mOpcion", "&Opción", "Opciones de Quillbox", 3000},
    {Menu::Utilitarios, "mUtilitarios", "&Utilitarios", "Utilitarios que ofrecen los programas", 4000},
    {Menu::Ayuda, "mAyuda", "A&yuda", "Ayuda de Quillbox", 0},
}};

// Menu and index together identify a row. The indexes have gaps, with no 15 or 17 in Archivo and
// no 5 in Ayuda, so an index is not a position in the menu. Rows with the text "-" carry no
// command. The number before the command can repeat, as 1030 does for Convertir, Rcvt and Rearj;
// for Editar, Información and Selección múltiple it equals the topic constant of the window that
// opens.
const MenuEntry kEntries[] = {
    // mArchivo_opcion
    {Menu::Archivo, 1, "&Comprimir", "Ctrl+C", "Comprime archivos hacia la unidad especificada", 1010,
     C::Compress},
    {Menu::Archivo, 2, "&Descomprimir", "Ctrl+D", "Descomprime el archivo seleccionado", 1020, C::Extract},
    {Menu::Archivo, 3, "-", "", "", 0, std::nullopt},
    {Menu::Archivo, 4, "Conver&tir", "Ctrl+T", "Convierte el archivo seleccionado a formato RAR ó ARJ", 1030,
     C::Convert},
    {Menu::Archivo, 5, "Crear e&xe", "Ctrl+X", "Crea un archivo ejecutable a partir de uno comprimido", 1040,
     C::CreateExe},
    {Menu::Archivo, 6, "&Listar", "Ctrl+L", "Muestra los archivos que están en el archivo comprimido", 1050,
     C::List},
    {Menu::Archivo, 7, "&Mover", "Ctrl+M",
     "Comprime archivos y luego los borra desde el lugar donde se efectuó la compresión", 1060, C::Move},
    {Menu::Archivo, 8, "R&eparar", "Ctrl+E", "Repara archivos que han sido dañados. Sólo ZIP y RAR", 1070,
     C::Repair},
    {Menu::Archivo, 9, "&Verificar", "Ctrl+V", "Verifica la integridad del archivo comprimido", 1080,
     C::Test},
    {Menu::Archivo, 10, "-", "", "", 0, std::nullopt},
    {Menu::Archivo, 11, "Bo&rrar", "Del", "Borra archivos del archivo comprimido", 1090, C::Delete},
    {Menu::Archivo, 12, "Editar", "F2", "Edita comentarios o otros archivos", 1100, C::Edit},
    {Menu::Archivo, 13, "Im&primir", "Ctrl+P", "Imprime archivos del archivo comprimido", 1110, C::Print},
    {Menu::Archivo, 14, "&Información", "Ctrl+I", "Muestra una lista con los detalles del archivo", 1120,
     C::Information},
    {Menu::Archivo, 16, "E&jecución directa", "Ctrl+J", "Ejecuta el programa seleccionado", 1130,
     C::DirectRun},
    {Menu::Archivo, 18, "-", "", "", 0, std::nullopt},
    {Menu::Archivo, 19, "&Salir", "", "Sale de Quillbox", 0, C::Exit},
    // mEdicion_opcion
    {Menu::Edicion, 1, "&Agregar todos", "", "Agrega todos los archivos de la acción a realizar", 2000,
     C::SelectAll},
    {Menu::Edicion, 2, "&Quitar todos", "", "Quita todos los archivos de la acción a realizar", 2000,
     C::DeselectAll},
    {Menu::Edicion, 3, "-", "", "", 0, std::nullopt},
    {Menu::Edicion, 4, "&Selección múltiple", "", "Selecciona archivos de diferentes directorios", 2010,
     C::MultipleSelection},
    // mOpcion_opcion
    {Menu::Opcion, 1, "&Configuración", "", "Configura los programas que necesita para trabajar", 3010,
     C::Configuration},
    {Menu::Opcion, 2, "&Lista de directorios", "",
     "Busca todos los directorios y los graba para luego ser usados en la acción a realizar", 3020,
     C::DirectoryList, true},
    {Menu::Opcion, 3, "Ver la últi&ma salida", "",
     "Muestra otra vez lo que escribió el programa de la última acción", 6010, C::LastOutput},
    // mUtilitarios_opcion
    {Menu::Utilitarios, 1, "&Arjsort", "Ctrl+F1",
     "Ordena archivos que están en el archivo comprimido. Se requiere ARJ", 4010, C::Arjsort},
    {Menu::Utilitarios, 2, "&Rcvt", "Ctrl+F2", "Convierte archivos comprimidos a archivos de formato RAR",
     1030, C::Rcvt},
    {Menu::Utilitarios, 3, "R&earj", "Ctrl+F3", "Convierte archivos comprimidos a archivos de formato ARJ. ",
     1030, C::Rearj},
    // mAyuda_opcion
    {Menu::Ayuda, 1, "&Indice", "F1", "Indice de materias de Quillbox", 5010, C::HelpIndex},
    {Menu::Ayuda, 2, "&Buscar ayuda", "", "Busca ayuda por algún determinado tema", 5020, C::HelpSearch},
    {Menu::Ayuda, 3, "&Usar ayuda", "", "Enseña cómo usar la ayuda", 5030, C::HelpOnHelp},
    {Menu::Ayuda, 4, "-", "", "", 0, std::nullopt},
    {Menu::Ayuda, 6, "&Requerimientos", "", "Programas que se necesitan para trabajar con Quillbox", 5050,
     C::HelpRequirements},
    {Menu::Ayuda, 7, "-", "", "", 0, std::nullopt},
    {Menu::Ayuda, 8, "Acerca &de ....", "", "Información sobre Quillbox", 0, C::About},
};

// Each command here also occurs in kEntries, so a button and its menu entry lead to the same
// Command. The hints are separate texts and may differ in wording, so a change to one does not
// carry over to the other.
const ToolButton kToolbar1[] = {
    {0, "Comprimir", "Comprime archivos hacia la unidad especificada", C::Compress, 0},
    {1, "Descomprimir", "Descomprime el archivo seleccionado hacia la unidad especificada", C::Extract, 0},
    {2, "Crear exe", "Crea un archivo ejecutable a partir de uno comprimido", C::CreateExe, 0},
    {3, "Verificar", "Verifica la integridad del archivo comprimido", C::Test, 0},
    {4, "Borrar", "Borra archivos del archivo comprimido", C::Delete, 0},
    {5, "Editar", "Crea comentarios para el archivo a comprimir o edita archivo", C::Edit, 0},
    {6, "Imprimir", "Imprime archivos del archivo comprimido", C::Print, 5},
    {7, "Seleccionar todos", "Selecciona todos los archivos para la acción a realizar", C::SelectAll, 0},
    {8, "Quitar todos", "Quita todos los archivos de la acción a ser realizada ", C::DeselectAll, 0},
    {9, "Selección múltiple", "Selecciona archivos que se encuentran en diferentes directorios",
     C::MultipleSelection, 5},
    {10, "Ayuda", "Ayuda de Quillbox", C::HelpIndex, 0},
};

// These two commands have no row in kEntries, so commandForMenuIndex can never return them.
const ToolButton kToolbar2[] = {
    {0, "Releer unidad", "Vuelve a leer nuevamente la unidad activa si esta ha cambiado de disquetes",
     C::RereadDrive, 0},
    {1, "Restaurar búsqueda", "Restaura una búsqueda rápida al criterio de todos los archivos (*.*)",
     C::ResetSearch, 0},
};

// These rows hold three texts and no command: a control name, a short label and a longer hint.
const HostedControlHint kHosted[] = {
    {"Drive1", "Seleccione unidad", "Selección de la unidad a activar"},
    {"Usar", "Seleccione compresor", "Seleccione el compresor a usar en la acción a realizar"},
    {"txtsearch", "Seleccione archivos",
     "Selección rápida de archivos. Use los caracteres especiales como \"*\" y \"?\""},
};

} // namespace

std::span<const MenuHeader> menuHeaders() {
    return kHeaders;
}

const MenuHeader& menuHeader(Menu m) {
    // There is no range check: m must be a Menu value below kMenuCount, otherwise the access is
    // undefined behaviour.
    return kHeaders[static_cast<std::size_t>(m)];
}

// The rows come grouped by menu, with rising indexes inside each group, so a single pass meets the
// entries in menu order.
std::span<const MenuEntry> menuEntries() {
    return kEntries;
}

const MenuEntry* findMenuEntry(Menu m, int index) {
    // A linear scan in which the first match wins, so a second row with the same menu and index
    // would never be found. Archivo with 15 matches nothing and gives null, which callers must
    // check.
    for (const MenuEntry& e : kEntries)
        if (e.menu == m && e.index == index)
            return &e;
    return nullptr;
}

// An empty result has two causes: no such row, as for Archivo 15, or a row without a command, as
// for the separator Archivo 3. A caller that must tell them apart needs findMenuEntry.
std::optional<Command> commandForMenuIndex(Menu m, int index) {
    const MenuEntry* e = findMenuEntry(m, index);
    if (!e)
        return std::nullopt;
    return e->command;
}

std::span<const ToolButton> toolbar1Buttons() {
    return kToolbar1;
}
std::span<const ToolButton> toolbar2Buttons() {
    return kToolbar2;
}
std::span<const HostedControlHint> hostedControlHints() {
    return kHosted;
}

std::optional<const char*> systemMenuHint(int commandId) {
    // Only the low 16 bits count, read as a signed number: 0xF060 becomes -4000, while ids from 1
    // to 0x7FFF stay positive and get the general text below.
    const auto id = static_cast<std::int16_t>(static_cast<std::uint16_t>(commandId));
    if (id > 0)
        return "Quita, cambia el tamaño o mueve Quillbox";
    // Converted back to unsigned, because -4000 would not equal the label 0xF060. An id of 0 also
    // arrives here and ends in the default branch.
    switch (static_cast<std::uint16_t>(id)) {
    case 0xF000:
        return "Cambia el tamaño de la ventana";
    case 0xF010:
        return "Cambia la posición de la ventana";
    case 0xF020:
        return "Reduce el tamaño de la ventana a un icono";
    case 0xF030:
        return "Cambia el tamaño de la ventana a su maximo tamaño";
    case 0xF060:
        return "Sale de Quillbox";
    case 0xF120:
        return "Cambia el tamaño de la ventana a su tamaño normal";
    case 0xF130:
        return "Cambia a otra aplicacion";
    default:
        // No hint is reported as an empty optional, so a returned pointer is never null.
        return std::nullopt;
    }
}

} // namespace qb

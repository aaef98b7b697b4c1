/*
 * Fills the shared state with its start-up values: the program's directory and files, the default
 * switches, the batch template, the archiver names and the tips. The directory comes first because
 * the file paths are built on it. Names and tips are cleared before filling, so a second call does
 * not double them, but it does reset the switches to their defaults.
 */
#include "frontend/core/archivers/archiver.h"
#include "frontend/core/quillbox_state.h"

// The start-up values of the shared state, apart from the state itself: they are read from the
// archivers' table (names, default switch strings), which is built over the state's fields.

namespace qb {

namespace {

// Adjacent literals join into one string, so only a comma ends a tip. The bound must match the
// number of tips, since a missing one would leave a null pointer and show up as an empty tip.
const char* const kTips[11] = {
    "Para seleccionar archivos que no están en forma conjunta mantenga presionada la tecla CTRL y haga clic "
    "en "
    "el archivo. Esta situación es válida para todas las acciones.",
    "Para seleccionar un grupo de archivos que están en forma conjunta mantenga presionado el botón "
    "izquierdo "
    "del mouse y realize la selección.",
    "Para comprimir archivos a varios discos utilize Arj, Pkzip ó Rar.",
    "Para comprimir archivos que se encuentran en diferentes directorios seleccione en el menú \"Edición\" "
    "la "
    "opción \"Selección múltiple\".",
    "Para convertir un archivo comprimido a formato ARJ o RAR seleccione en el menú \"Archivo\" la opción "
    "\"Convertir\".",
    "Para convertir un archivo comprimido a formato EXE seleccione en el menú \"Archivo\" la opción \"Crear "
    "EXE\".",
    "Para descomprimir un archivo haga doble clic en el.",
    "El convertir un archivo comprimido a un archivo de extensión \"EXE\", le permite descomprimir este "
    "archivo "
    "sin necesidad de usar el compresor de origen.",
    "Si es un usuario avanzado puede usar el compresor de su gusto y seleccionar en el menú \"Archivo\" la "
    "opción \"Ejecución directa\".",
    "Si comprime usando una contraseña anote la contraseña en un lugar seguro junto con el nombre del "
    "archivo "
    "al cual le fue asignada.",
    "El comprimir un archivo agregando a este un comentario le permite crear una identificación del programa "
    "el cual esta comprimiendo.",
};

} // namespace

void initGlobals(QuillboxState& s, const QString& programDir) {
    s.appDir = programDir.toLower();
    // The paths below are plain concatenations and need the closing backslash: "C:\QB" becomes
    // "c:\qb\" and gives "c:\qb\files.exc". A root such as "C:\" already ends in one.
    if (!s.appDir.endsWith(u'\\'))
        s.appDir.append(u'\\');
    s.fileFilesExc = s.appDir + QStringLiteral("files.exc");
    s.fileErrorErr = s.appDir + QStringLiteral("error.err");
    s.fileArchivosLst = s.appDir + QStringLiteral("archivos.lst");
    s.fileFilesTxt = s.appDir + QStringLiteral("files.txt");
    s.fileBatch = s.appDir + QStringLiteral("quibat.bat");
    s.fileHelp = s.appDir + QStringLiteral("quillbox.hlp");
    s.fileDirsTxt = s.appDir + QStringLiteral("dirs.txt");

    for (QString& o : s.optionsArj)
        o.clear();

    s.crlf = QStringLiteral("\r\n");
    // An archiver without a switch field has a null member pointer, which must not be applied to
    // the state.
    for (const ArchiverEntry& a : archivers())
        if (a.switches)
            s.*(a.switches) = QString::fromLatin1(a.defaultSwitches);

    // The order of the lines carries the logic. "if not errorlevel 1" holds for an exit code below
    // 1, so code 0 jumps to :exito and the second echo, while code 1 or more falls through to the
    // first. The "goto end" after that echo keeps a failed run out of the success branch.
    s.batchTemplate = {QString(),
                       QStringLiteral("if not errorlevel 1 goto exito"),
                       QStringLiteral("echo "),
                       QStringLiteral("goto end"),
                       QStringLiteral(":exito"),
                       QStringLiteral("echo "),
                       QStringLiteral("goto end"),
                       QStringLiteral(":end")};

    s.compNames.clear();
    for (const ArchiverEntry& a : archivers())
        s.compNames.append(QString::fromLatin1(a.name));

    s.tipTexts.clear();
    for (const char* tip : kTips)
        s.tipTexts.append(QString::fromUtf8(tip));
}

} // namespace qb

/*
 * Holds the fixed table that tells the gate how to treat each archive command, and the look-up by
 * command. A row joins the guard, the route set, the message words and the step that follows;
 * runGate fetches it through gateRow and acts on its fields. The search runs from the top, so the
 * first row of a command counts.
 */
#include "frontend/ui/dispatch/gate_table.h"

#include <array>

namespace qb {

namespace {

// clang-format off
using G = GateGuard;
using N = GateNext;
using R = RouteSet;
// Rows are filled by position and must follow the field order of GateRow. The array size has to
// match the rows: one too many does not compile, while one too few leaves a zero-filled row, which
// gateRow would return for Compress, the first value of Command.
constexpr std::array<GateRow, 11> kGate{{
    // command           guard              lower  routes      action word     B word           own message lines                                                    next
    {Command::Delete,    G::ListEmpty,      false, R::Contents,  "Borrar",       " borrar ",      nullptr, nullptr,                                                      N::Listing},
    {Command::List,      G::ListEmpty,      true,  R::Contents,  "Listar",       " listar ",      nullptr, nullptr,                                                      N::Listing},
    {Command::Print,     G::ListEmpty,      true,  R::Unzip,     "Imprimir",     " Imprimir ",    nullptr, nullptr,                                                      N::Listing},
    {Command::Extract,   G::ListEmpty,      true,  R::Unzip,     "Descomprimir", nullptr,         nullptr, nullptr,                                                      N::Listing},
    {Command::Convert,   G::ListEmpty,      false, R::Unzip,     "Convertir",    " convertir ",   nullptr, nullptr,                                                      N::Dialog},
    {Command::CreateExe, G::ListEmpty,      false, R::CreateExe, "Crear exe",    " crear exe ",   nullptr, nullptr,                                                      N::Job},
    {Command::Repair,    G::ListEmpty,      false, R::Repair,    "Reparar",      nullptr,         "Para reparar archivos la extensión", "debe ser rar o zip.",           N::Job},
    {Command::Test,      G::None,           false, R::Unzip,     "Verificar",    " verificar ",   nullptr, nullptr,                                                      N::Job},
    {Command::Arjsort,   G::NoCurrentEntry, false, R::Arjsort,   "Ordenar",      nullptr,         "Para ordenar archivos la extensión", "debe ser arj.",                 N::Dialog},
    {Command::Rcvt,      G::NoCurrentEntry, false, R::Rcvt,      "Convertir",    nullptr,         "Para convertir archivos la extensión", "debe ser arj, lzh, rar o zip.", N::Job},
    {Command::Rearj,     G::NoCurrentEntry, false, R::Unzip,     "Convertir",    nullptr,         "Para convertir archivos la extensión", "debe ser arj, lzh, vex, rar o zip.", N::Job},
}};
// clang-format on

} // namespace

const GateRow* gateRow(Command c) {
    // Taken by reference, so that the address returned points into the static table and stays
    // valid; with a copy it would point at a local.
    for (const GateRow& row : kGate)
        if (row.command == c)
            return &row;
    return nullptr;
}

} // namespace qb

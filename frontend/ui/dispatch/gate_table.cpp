#include "frontend/ui/dispatch/gate_table.h"

#include <array>

namespace qb {

namespace {

using A = Archiver;

// The archive type carried out by an archiver of Usar, or by a program outside Usar.
constexpr GateRoute usar(Archiver type, Archiver a) {
    return {type, a, nullptr};
}
constexpr GateRoute outside(Archiver type, const char* settingsKey) {
    return {type, type, settingsKey};
}

// clang-format off
constexpr std::array<GateRoute, 5> kDelete{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Vex, A::Vex), usar(A::Pkzip, A::Pkzip), usar(A::Rar, A::Rar)}};
constexpr std::array<GateRoute, 5> kUnzip{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Vex, A::Vex), usar(A::Pkzip, A::Pkunzip), usar(A::Rar, A::Rar)}};
constexpr std::array<GateRoute, 5> kCreateExe{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Vex, A::Vex), usar(A::Rar, A::Rar), outside(A::Pkzip, "Zip2exe")}};
constexpr std::array<GateRoute, 2> kRepair{{
    outside(A::Pkzip, "Pkzipfix"), usar(A::Rar, A::Rar)}};
constexpr std::array<GateRoute, 1> kArjsort{{
    usar(A::Arj, A::Arj)}};
constexpr std::array<GateRoute, 4> kRcvt{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Rar, A::Rar), usar(A::Pkzip, A::Pkunzip)}};

using G = GateGuard;
using N = GateNext;
constexpr std::array<GateRow, 11> kGate{{
    // command           guard              lower  routes      action word     B word           own message lines                                                    next
    {Command::Delete,    G::ListEmpty,      false, kDelete,    "Borrar",       " borrar ",      nullptr, nullptr,                                                      N::Listing},
    {Command::List,      G::ListEmpty,      true,  kDelete,    "Listar",       " listar ",      nullptr, nullptr,                                                      N::Listing},
    {Command::Print,     G::ListEmpty,      true,  kUnzip,     "Imprimir",     " Imprimir ",    nullptr, nullptr,                                                      N::Listing},
    {Command::Extract,   G::ListEmpty,      true,  kUnzip,     "Descomprimir", nullptr,         nullptr, nullptr,                                                      N::Listing},
    {Command::Convert,   G::ListEmpty,      false, kUnzip,     "Convertir",    " convertir ",   nullptr, nullptr,                                                      N::Dialog},
    {Command::CreateExe, G::ListEmpty,      false, kCreateExe, "Crear exe",    " crear exe ",   nullptr, nullptr,                                                      N::Job},
    {Command::Repair,    G::ListEmpty,      false, kRepair,    "Reparar",      nullptr,         "Para reparar archivos la extensión", "debe ser rar o zip.",           N::Job},
    {Command::Test,      G::None,           false, kUnzip,     "Verificar",    " verificar ",   nullptr, nullptr,                                                      N::Job},
    {Command::Arjsort,   G::NoCurrentEntry, false, kArjsort,   "Ordenar",      nullptr,         "Para ordenar archivos la extensión", "debe ser arj.",                 N::Dialog},
    {Command::Rcvt,      G::NoCurrentEntry, false, kRcvt,      "Convertir",    nullptr,         "Para convertir archivos la extensión", "debe ser arj, lzh, rar o zip.", N::Job},
    {Command::Rearj,     G::NoCurrentEntry, false, kUnzip,     "Convertir",    nullptr,         "Para convertir archivos la extensión", "debe ser arj, lzh, vex, rar o zip.", N::Job},
}};
// clang-format on

} // namespace

const GateRow* gateRow(Command c) {
    for (const GateRow& row : kGate)
        if (row.command == c)
            return &row;
    return nullptr;
}

} // namespace qb

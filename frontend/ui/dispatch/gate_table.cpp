#include "frontend/ui/dispatch/gate_table.h"

#include <array>

namespace qb {

namespace {

constexpr Availability U = Availability::Usar;
constexpr Availability P = Availability::PathConfigured;

// clang-format off
constexpr std::array<GateRoute, 5> kDelete{{
    {"arj", "Arj", U}, {"lzh", "Lha", U}, {"vex", "Vex", U}, {"zip", "Pkzip", U}, {"rar", "Rar", U}}};
constexpr std::array<GateRoute, 5> kUnzip{{
    {"arj", "Arj", U}, {"lzh", "Lha", U}, {"vex", "Vex", U}, {"zip", "Pkunzip", U}, {"rar", "Rar", U}}};
constexpr std::array<GateRoute, 5> kCreateExe{{
    {"arj", "Arj", U}, {"lzh", "Lha", U}, {"vex", "Vex", U}, {"rar", "Rar", U}, {"zip", "Zip2exe", P}}};
constexpr std::array<GateRoute, 2> kRepair{{
    {"zip", "Pkzipfix", P}, {"rar", "Rar", U}}};
constexpr std::array<GateRoute, 1> kArjsort{{
    {"arj", "Arj", U}}};
constexpr std::array<GateRoute, 4> kRcvt{{
    {"arj", "Arj", U}, {"lzh", "Lha", U}, {"rar", "Rar", U}, {"zip", "Pkunzip", U}}};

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

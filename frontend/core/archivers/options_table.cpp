/*
 * Holds two tables keyed by archiver: the switch texts with the row entries that follow them, and
 * the controls to disable with their drive rule. Each table is a local static, built on the first
 * call and shared afterwards, and the two lookups search them through rowOf.
 */
#include "frontend/core/archivers/options_table.h"

namespace qb {

namespace {

constexpr OptTail kC = OptTail::CommentFile;
constexpr OptTail kP = OptTail::Password;
using X = OptExtra;

// clang-format off
const std::array<OptionsRowDef, 5>& optionsTable() {
    // The rows hold vectors, so the table is built at run time. An empty cell leaves the text
    // null, which marks an option the archiver lacks. A row's entries are its general slots and
    // then its extras: Arj has 6 + 2 = 8, Vex 5 + 1 = 6. Blanks in the texts matter: " -g" ends
    // without one, so the password joins the switch directly.
    static const std::array<OptionsRowDef, 5> t{{
        //          slot 0: hidden  1: self-extracting         2: comment           3: password      4: subdirs    5: no path
        {Archiver::Arj,   6, {{{" -a "},   {" -je "},                  {" -z", kC},        {" -g", kP},    {" -r "},     {" -e1 "}}},
         {X::Size, X::Verify}, -1, SizeChoices::Volumes},
        {Archiver::Lha,   6, {{{" -a1 "},  {" s ", OptTail::LhaVerb},  {},                 {},             {" -r2x1 "},  {" -x0 "}}},
         {}, 1, SizeChoices::Volumes},
        {Archiver::Vex,   5, {{{},         {" /exe "},                 {},                 {" /g=", kP},   {" /I "},     {}}},
         {X::Sort}, -1, SizeChoices::Volumes},
        {Archiver::Pkzip, 6, {{{" -whs "}, {},                         {" -z < ", kC},     {" -s", kP},    {" -rp "},    {" -p "}}},
         {X::Type, X::Span}, -1, SizeChoices::Spanning},
        {Archiver::Rar,   6, {{{" "},      {" -sfx "},                 {" -z ", kC},       {" -p", kP},    {" -r "},     {" -ep1 "}}},
         {X::Size}, -1, SizeChoices::Volumes},
    }};
    return t;
}

const std::array<OptionsEnablingRow, 5>& enablingTable() {
    using C = OptCtl;
    // Lha and Vex list Lbl0 and Tamano because the rule None leaves both as the list sets them;
    // the other rows omit them and let the drive decide.
    static const std::array<OptionsEnablingRow, 5> t{{
        {Archiver::Arj,   {C::Panel2, C::Panel3, C::Lbl1, C::Lbl2, C::Orden, C::TipoCom}, DriveRule::KnownDrive},
        {Archiver::Lha,   {C::Panel1, C::Panel2, C::Panel3, C::General2, C::General3, C::Lbl0, C::Lbl1, C::Lbl2,
                           C::Tamano, C::ArjVerify, C::Orden, C::TipoCom}, DriveRule::None},
        {Archiver::Vex,   {C::Panel1, C::Panel3, C::General0, C::General2, C::General3, C::General5, C::Lbl0, C::Lbl2,
                           C::Tamano, C::ArjVerify, C::TipoCom}, DriveRule::None},
        // Spanning disks makes no sense on the drive the program itself runs from.
        {Archiver::Pkzip, {C::Panel1, C::Panel2, C::General1, C::ArjVerify, C::Orden, C::Lbl1}, DriveRule::OtherKnownDrive},
        {Archiver::Rar,   {C::Panel1, C::Panel2, C::Panel3, C::ArjVerify, C::Lbl1, C::Lbl2, C::Orden, C::TipoCom}, DriveRule::KnownDrive},
    }};
    return t;
}
// clang-format on

} // namespace

// Pkunzip has no row, so callers must test for nullptr.
const OptionsRowDef* optionsRowDef(Archiver a) {
    return rowOf(optionsTable(), a);
}

const OptionsEnablingRow* optionsEnablingRow(Archiver a) {
    return rowOf(enablingTable(), a);
}

} // namespace qb

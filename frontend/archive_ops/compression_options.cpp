#include "frontend/archive_ops/compression_options.h"

#include <initializer_list>

namespace qb {

namespace {

// What follows the literal of a switch-table cell.
enum class Tail { None, CommentFile, Password, LhaVerb };
struct Slot {
    const char* text = nullptr; // nullptr: the archiver has no such option and the box is disabled
    Tail tail = Tail::None;
};
// Row entries that no General box stands for.
enum class Extra { Size, Verify, Sort, Type, Span };

struct OptionsRowDef {
    Archiver archiver;
    int generalSlots; // how many of the six General boxes feed the row
    std::array<Slot, 6> cells;
    std::vector<Extra> extras; // row entries after the general cells, in index order
    int verbEntry;             // row entry that holds the verb and is not appended (-1: none)
};

constexpr Tail kC = Tail::CommentFile;
constexpr Tail kP = Tail::Password;

// clang-format off
const std::array<OptionsRowDef, 5>& optionsTable() {
    static const std::array<OptionsRowDef, 5> t{{
        //          slot 0: hidden  1: self-extracting      2: comment           3: password      4: subdirs    5: no path
        {Archiver::Arj,   6, {{{" -a "},   {" -je "},               {" -z", kC},        {" -g", kP},    {" -r "},     {" -e1 "}}},
         {Extra::Size, Extra::Verify}, -1},
        {Archiver::Lha,   6, {{{" -a1 "},  {" s ", Tail::LhaVerb},  {},                 {},             {" -r2x1 "},  {" -x0 "}}},
         {}, 1},
        {Archiver::Vex,   5, {{{},         {" /exe "},              {},                 {" /g=", kP},   {" /I "},     {}}},
         {Extra::Sort}, -1},
        {Archiver::Pkzip, 6, {{{" -whs "}, {},                      {" -z < ", kC},     {" -s", kP},    {" -rp "},    {" -p "}}},
         {Extra::Type, Extra::Span}, -1},
        {Archiver::Rar,   6, {{{" "},      {" -sfx "},              {" -z ", kC},       {" -p", kP},    {" -r "},     {" -ep1 "}}},
         {Extra::Size}, -1},
    }};
    return t;
}
// clang-format on

const OptionsRowDef* rowDef(Archiver a) {
    for (const OptionsRowDef& d : optionsTable())
        if (d.archiver == a)
            return &d;
    return nullptr;
}

std::vector<ChoiceEntry> cut(std::initializer_list<const char*> texts, int shownWidth, int switchWidth) {
    std::vector<ChoiceEntry> out;
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        out.push_back({text.left(shownWidth), text.right(switchWidth)});
    }
    return out;
}

// Disabled controls per archiver; the multi-disk label and box follow the drive rules instead.
// clang-format off
struct Disabled {
    Archiver archiver;
    std::vector<OptCtl> controls;
};
const std::array<Disabled, 5>& disabledTable() {
    using C = OptCtl;
    static const std::array<Disabled, 5> t{{
        {Archiver::Arj,   {C::Panel2, C::Panel3, C::Lbl1, C::Lbl2, C::Orden, C::TipoCom}},
        {Archiver::Lha,   {C::Panel1, C::Panel2, C::Panel3, C::General2, C::General3, C::Lbl0, C::Lbl1, C::Lbl2,
                           C::Tamano, C::ArjVerify, C::Orden, C::TipoCom}},
        {Archiver::Vex,   {C::Panel1, C::Panel3, C::General0, C::General2, C::General5, C::Lbl0, C::Lbl2,
                           C::Tamano, C::ArjVerify, C::TipoCom}},
        {Archiver::Pkzip, {C::Panel1, C::Panel2, C::General1, C::ArjVerify, C::Orden, C::Lbl1}},
        {Archiver::Rar,   {C::Panel1, C::Panel2, C::Panel3, C::ArjVerify, C::Lbl1, C::Lbl2, C::Orden, C::TipoCom}},
    }};
    return t;
}
// clang-format on

bool isKnownDrive(const QString& drive, const QStringList& driveTable) {
    for (const QString& d : driveTable)
        if (d.compare(drive, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

std::vector<ChoiceEntry> sizeTable(const QString& compressorName) {
    const auto a = archiverByName(compressorName);
    if (a == Archiver::Arj || a == Archiver::Rar || a == Archiver::Vex || a == Archiver::Lha)
        return cut({"360             -v360  ", "720             -v720  ", "1220            -v1220 ",
                    "1440            -v1440 ", "Detectar        -va    "},
                   15, 8);
    return cut({"No formatear    -&   ", "Borrar archivos -&w  ", "Formato rápido  -&fl ",
                "Full formato    -&fu ", "Detectar        -&   "},
               15, 6);
}

std::vector<ChoiceEntry> typeTable() {
    return cut({"Solo juntar  -e0 ", "Super rápida -es ", "Rápida       -ef ", "Normal       -en ",
                "Máxima       -ex "},
               13, 5);
}

std::vector<ChoiceEntry> sortTable() {
    return cut(
        {"Nombre     /sn ", "Extensión  /se ", "Hora       /st ", "Tamaño     /ss ", "No ordenar /ns "}, 10,
        5);
}

std::optional<int> choiceBySwitch(const std::vector<ChoiceEntry>& table, const QString& switchText) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].switchText == switchText)
            return static_cast<int>(i);
    return std::nullopt;
}

OptEnabled optionsEnabling(Archiver a, const QString& targetDrive, const QString& programDrive,
                           const QStringList& driveTable) {
    OptEnabled e;
    e.fill(true);
    for (const Disabled& d : disabledTable())
        if (d.archiver == a)
            for (OptCtl c : d.controls)
                e[static_cast<int>(c)] = false;

    const bool hasDrive = targetDrive.endsWith(QLatin1Char(':'));
    auto setMultiDisk = [&](bool on) {
        e[static_cast<int>(OptCtl::Lbl0)] = on;
        e[static_cast<int>(OptCtl::Tamano)] = on;
    };
    if (a == Archiver::Arj || a == Archiver::Rar) {
        if (hasDrive)
            setMultiDisk(isKnownDrive(targetDrive, driveTable));
    } else if (a == Archiver::Pkzip) {
        // Spanning disks makes no sense on the drive the program itself runs from.
        setMultiDisk(hasDrive && targetDrive.compare(programDrive, Qt::CaseInsensitive) != 0 &&
                     isKnownDrive(targetDrive, driveTable));
    }
    return e;
}

bool generalSlotOffered(Archiver a, int slot) {
    const OptionsRowDef* d = rowDef(a);
    return d && slot >= 0 && slot < 6 && d->cells[static_cast<std::size_t>(slot)].text != nullptr;
}

std::optional<OptionsResult> acceptOptions(Archiver a, const OptionsChoice& c) {
    const OptionsRowDef* d = rowDef(a);
    if (!d)
        return std::nullopt;
    const QString name = archiverName(a);

    OptionsResult r;
    for (int i = 0; i < d->generalSlots; ++i) {
        const Slot& slot = d->cells[static_cast<std::size_t>(i)];
        const bool checked = c.general[static_cast<std::size_t>(i)];
        QString entry;
        if (slot.tail == Tail::LhaVerb)
            entry = checked ? QString::fromLatin1(slot.text)
                            : (c.compressMode ? QStringLiteral(" a ") : QStringLiteral(" m "));
        else if (checked && slot.text) {
            entry = QString::fromLatin1(slot.text);
            if (slot.tail == Tail::CommentFile)
                entry += c.commentFile;
            else if (slot.tail == Tail::Password)
                entry += c.password;
        }
        r.row.push_back(entry);
    }
    for (Extra x : d->extras) {
        switch (x) {
        case Extra::Size:
            r.row.push_back(sizeTable(name).at(static_cast<std::size_t>(c.sizeIndex)).switchText);
            break;
        case Extra::Verify:
            r.row.push_back(c.arjVerify ? QStringLiteral(" -jt ") : QString());
            break;
        case Extra::Sort:
            r.row.push_back(sortTable().at(static_cast<std::size_t>(c.sortIndex)).switchText);
            break;
        case Extra::Type:
            r.row.push_back(typeTable().at(static_cast<std::size_t>(c.typeIndex)).switchText);
            break;
        case Extra::Span:
            r.row.push_back(c.tamanoEnabled
                                ? sizeTable(name).at(static_cast<std::size_t>(c.sizeIndex)).switchText
                                : QString());
            break;
        }
    }
    for (int i = 0; i < static_cast<int>(r.row.size()); ++i)
        if (i != d->verbEntry)
            r.appended += r.row[static_cast<std::size_t>(i)];

    if (d->cells[3].tail == Tail::Password) {
        r.setsPassword = true;
        r.passwordSet = c.general[3];
        r.password = c.general[3] ? c.password : QString();
    }
    return r;
}

void applyOptions(QuillboxState& s, Archiver a, const OptionsResult& r) {
    std::span<QString> row = optionsRowOf(s, a);
    QString* switches = switchesOf(s, a);
    if (row.size() != r.row.size() || !switches)
        return;
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = r.row[i];
    *switches += r.appended;
    s.presetSwitches = *switches;
    if (r.setsPassword) {
        s.passwordSet = r.passwordSet;
        s.password = r.password;
    }
}

OptionsView restoreOptions(Archiver a, const std::vector<QString>& row) {
    OptionsView v;
    const OptionsRowDef* d = rowDef(a);
    if (!d)
        return v;
    auto entry = [&](int i) {
        return i < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(i)] : QString();
    };
    for (int i = 0; i < d->generalSlots; ++i)
        v.general[static_cast<std::size_t>(i)] = !entry(i).isEmpty();
    if (d->verbEntry >= 0)
        v.general[static_cast<std::size_t>(d->verbEntry)] = entry(d->verbEntry) == QStringLiteral(" s ");
    if (d->cells[2].tail == Tail::CommentFile)
        v.clearCommentFile = entry(2).isEmpty();
    if (d->cells[3].tail == Tail::Password)
        v.passwordBoxEnabled = !entry(3).isEmpty();

    const QString name = archiverName(a);
    int index = d->generalSlots;
    for (Extra x : d->extras) {
        const QString e = entry(index++);
        switch (x) {
        case Extra::Size:
        case Extra::Span:
            v.sizeIndex = choiceBySwitch(sizeTable(name), e);
            break;
        case Extra::Verify:
            v.arjVerify = !e.isEmpty();
            break;
        case Extra::Sort:
            v.sortIndex = choiceBySwitch(sortTable(), e);
            break;
        case Extra::Type:
            v.typeIndex = choiceBySwitch(typeTable(), e);
            break;
        }
    }
    return v;
}

} // namespace qb

/*
 * Turns the choices of the options window into switches and back again. acceptOptions builds a row
 * of entries plus the text to append, applyOptions stores both in the shared state, and
 * restoreOptions reads a stored row back into control settings. Rows are positional: the general
 * slots come first, then the extras in the order of the archiver's definition, and writer and
 * reader must agree on that order.
 */
#include "frontend/archive_ops/compression_options.h"

#include <initializer_list>

namespace qb {

namespace {

// Cuts by characters, so the text is decoded from UTF-8 first; counting bytes would shift entries
// with accented letters. The padding inside the literals matters: the 23 characters of the "360"
// entry split into 15 shown and the 8 of " -v360  ". Where the widths add up to more than the
// text, as 13 and 5 do for the 17 of typeTable, both parts share one blank.
std::vector<ChoiceEntry> cut(std::initializer_list<const char*> texts, int shownWidth, int switchWidth) {
    std::vector<ChoiceEntry> out;
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        out.push_back({text.left(shownWidth), text.right(switchWidth)});
    }
    return out;
}

bool isKnownDrive(const QString& drive, const QStringList& driveTable) {
    for (const QString& d : driveTable)
        if (d.compare(drive, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

std::vector<ChoiceEntry> sizeTable(std::optional<Archiver> a) {
    const OptionsRowDef* d = a ? optionsRowDef(*a) : nullptr;
    if (d && d->sizes == SizeChoices::Volumes)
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

// The comparison is exact, blanks included. Stored entries match because acceptOptions takes them
// from these same tables; an empty entry matches nothing.
std::optional<int> choiceBySwitch(const std::vector<ChoiceEntry>& table, const QString& switchText) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].switchText == switchText)
            return static_cast<int>(i);
    return std::nullopt;
}

OptEnabled optionsEnabling(Archiver a, const QString& targetDrive, const QString& programDrive,
                           const QStringList& driveTable) {
    // Everything starts enabled, the row's list then switches controls off, and the drive rule
    // comes last so that it can override the list for the two multi-disk controls.
    OptEnabled e;
    e.fill(true);
    const OptionsEnablingRow* row = optionsEnablingRow(a);
    if (!row)
        return e;
    for (OptCtl c : row->disabled)
        e[static_cast<int>(c)] = false;

    const bool hasDrive = targetDrive.endsWith(QLatin1Char(':'));
    auto setMultiDisk = [&](bool on) {
        e[static_cast<int>(OptCtl::Lbl0)] = on;
        e[static_cast<int>(OptCtl::Tamano)] = on;
    };
    switch (row->driveRule) {
    case DriveRule::KnownDrive:
        // A target without a drive leaves the multi-disk controls as the list above set them,
        // unlike the next rule, which turns them off.
        if (hasDrive)
            setMultiDisk(isKnownDrive(targetDrive, driveTable));
        break;
    case DriveRule::OtherKnownDrive:
        // With program drive "c:" and both drives in the table, target "b:" enables the controls
        // and target "C:" disables them.
        setMultiDisk(hasDrive && targetDrive.compare(programDrive, Qt::CaseInsensitive) != 0 &&
                     isKnownDrive(targetDrive, driveTable));
        break;
    case DriveRule::None:
        break;
    }
    return e;
}

bool passwordOffered(Archiver a) {
    const OptionsRowDef* d = optionsRowDef(a);
    return d && d->cells[3].tail == OptTail::Password;
}

bool generalSlotOffered(Archiver a, int slot) {
    const OptionsRowDef* d = optionsRowDef(a);
    // The range is tested before the cell is read, so a slot outside 0 to 5 just counts as not
    // offered.
    return d && slot >= 0 && slot < 6 && d->cells[static_cast<std::size_t>(slot)].text != nullptr;
}

std::optional<OptionsResult> acceptOptions(Archiver a, const OptionsChoice& c) {
    const OptionsRowDef* d = optionsRowDef(a);
    if (!d)
        return std::nullopt;

    // An unchecked box still adds an empty entry, which keeps later entries at their positions.
    // The verb slot is the exception: unchecked, it falls back to " a " or " m ", as the command
    // needs a verb.
    OptionsResult r;
    for (int i = 0; i < d->generalSlots; ++i) {
        const OptSlot& slot = d->cells[static_cast<std::size_t>(i)];
        const bool checked = c.general[static_cast<std::size_t>(i)];
        QString entry;
        if (slot.tail == OptTail::LhaVerb)
            entry = checked ? QString::fromLatin1(slot.text)
                            : (c.compressMode ? QStringLiteral(" a ") : QStringLiteral(" m "));
        else if (checked && slot.text) {
            entry = QString::fromLatin1(slot.text);
            if (slot.tail == OptTail::CommentFile)
                entry += c.commentFile;
            else if (slot.tail == OptTail::Password)
                entry += c.password;
        }
        r.row.push_back(entry);
    }
    for (OptExtra x : d->extras) {
        switch (x) {
        case OptExtra::Size:
            // at() throws for an index outside the table, and a combo box index of -1 becomes a
            // huge value that throws too.
            r.row.push_back(sizeTable(a).at(static_cast<std::size_t>(c.sizeIndex)).switchText);
            break;
        case OptExtra::Verify:
            r.row.push_back(c.arjVerify ? QStringLiteral(" -jt ") : QString());
            break;
        case OptExtra::Sort:
            r.row.push_back(sortTable().at(static_cast<std::size_t>(c.sortIndex)).switchText);
            break;
        case OptExtra::Type:
            r.row.push_back(typeTable().at(static_cast<std::size_t>(c.typeIndex)).switchText);
            break;
        case OptExtra::Span:
            r.row.push_back(c.tamanoEnabled
                                ? sizeTable(a).at(static_cast<std::size_t>(c.sizeIndex)).switchText
                                : QString());
            break;
        }
    }
    // The verb entry stays out of the appended text because buildCompressCommand places the verb
    // before the target, not among the switches.
    for (int i = 0; i < static_cast<int>(r.row.size()); ++i)
        if (i != d->verbEntry)
            r.appended += r.row[static_cast<std::size_t>(i)];

    // Unchecking the box clears a password set earlier; an archiver without a password cell leaves
    // the stored one alone.
    if (d->cells[3].tail == OptTail::Password) {
        r.setsPassword = true;
        r.passwordSet = c.general[3];
        r.password = c.general[3] ? c.password : QString();
    }
    return r;
}

void applyOptions(QuillboxState& s, Archiver a, const OptionsResult& r) {
    std::span<QString> row = optionsRowOf(s, a);
    QString* switches = switchesOf(s, a);
    // Nothing is stored unless the row sizes agree, so the state never holds half a result.
    // Pkunzip also ends here, having no switch string.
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
    const OptionsRowDef* d = optionsRowDef(a);
    if (!d)
        return v;
    // A row shorter than the definition reads as empty entries instead of going out of bounds.
    auto entry = [&](int i) {
        return i < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(i)] : QString();
    };
    for (int i = 0; i < d->generalSlots; ++i)
        v.general[static_cast<std::size_t>(i)] = !entry(i).isEmpty();
    // This must follow the loop, which marks any non-empty entry as checked: the verb entry also
    // holds " a " or " m ", and only " s " means the box was ticked.
    if (d->verbEntry >= 0)
        v.general[static_cast<std::size_t>(d->verbEntry)] = entry(d->verbEntry) == QStringLiteral(" s ");
    if (d->cells[2].tail == OptTail::CommentFile)
        v.clearCommentFile = entry(2).isEmpty();
    if (d->cells[3].tail == OptTail::Password)
        v.passwordBoxEnabled = !entry(3).isEmpty();

    // Extras start right after the general slots, and each one uses up exactly one entry, matching
    // the order in which acceptOptions added them.
    int index = d->generalSlots;
    for (OptExtra x : d->extras) {
        const QString e = entry(index++);
        switch (x) {
        case OptExtra::Size:
        case OptExtra::Span:
            // An empty entry, as stored when the size control was disabled, gives no index.
            v.sizeIndex = choiceBySwitch(sizeTable(a), e);
            break;
        case OptExtra::Verify:
            v.arjVerify = !e.isEmpty();
            break;
        case OptExtra::Sort:
            v.sortIndex = choiceBySwitch(sortTable(), e);
            break;
        case OptExtra::Type:
            v.typeIndex = choiceBySwitch(typeTable(), e);
            break;
        }
    }
    return v;
}

} // namespace qb

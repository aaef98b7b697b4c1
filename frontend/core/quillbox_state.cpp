#include "frontend/core/quillbox_state.h"

#include "platform/dos/dos_world.h"

namespace qb {

namespace {

// The numeric value of a text as the settings flag is read: blanks, tabs and line ends are passed
// over anywhere, then an optional sign, digits and an optional fraction are taken as far as they go;
// text without a number reads as 0.
double leadingNumber(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            kept.append(c);
    qsizetype end = 0;
    if (end < kept.size() && (kept[end] == u'-' || kept[end] == u'+'))
        ++end;
    const qsizetype digitsFrom = end;
    while (end < kept.size() && kept[end].isDigit() && kept[end].unicode() < 128)
        ++end;
    if (end < kept.size() && kept[end] == u'.') {
        ++end;
        while (end < kept.size() && kept[end].isDigit() && kept[end].unicode() < 128)
            ++end;
    }
    const QString number = kept.left(end);
    if (end == digitsFrom || number == QLatin1String("-.") || number == QLatin1String("+.") ||
        number == QLatin1String("."))
        return 0.0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

bool QuillboxState::dirListOn() const {
    return leadingNumber(dirListSetting) == -1.0;
}

QString defaultAppDir() {
    return QString::fromUtf8(dos::kAppDir.data(), static_cast<qsizetype>(dos::kAppDir.size()));
}

} // namespace qb

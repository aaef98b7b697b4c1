#include "frontend/archive_ops/command_words.h"

namespace qb {

bool isSingleCommandWord(const QString& text) {
    for (QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

QString commandLineSpecialsForMessage() {
    return QStringLiteral("espacios ni los caracteres < > | \"");
}

} // namespace qb

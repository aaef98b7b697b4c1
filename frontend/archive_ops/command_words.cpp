/*
 * Checks text typed by the user before it becomes part of a DOS command line, and supplies the
 * wording that tells the user what is refused. The checks look only at characters; they do not
 * test whether a path exists.
 */
#include "frontend/archive_ops/command_words.h"

namespace qb {

// Empty text passes, because no character refuses it; a caller that needs a word must test for
// that itself.
bool isSingleCommandWord(const QString& text) {
    for (QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

bool readsAsSwitchOrList(const QString& word) {
    if (word.isEmpty())
        return false;
    // Only the first character counts: "-x" reads as a switch, while "a-x" does not.
    const QChar c = word.front();
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('!');
}

QString commandLineSpecialsForMessage() {
    return QStringLiteral("espacios ni los caracteres < > | \"");
}

} // namespace qb

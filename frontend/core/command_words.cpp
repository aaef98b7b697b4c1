/*
 * Checks text bound for a command line in two independent ways: whether it stays one word, and
 * whether a program would take it for a switch or list file. A word such as "-x" passes the first
 * check and is caught only by the second.
 */
#include "frontend/core/command_words.h"

#include "platform/dos/cp1252.h"

namespace qb {

bool isSingleCommandWord(const QString& text) {
    // The batch file is Windows-1252: a character it cannot hold would reach the program as "?".
    if (!dos::utf8ToCp1252(text.toStdString()))
        return false;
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
    // front() needs a non-empty word, hence the early return.
    const QChar c = word.front();
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('!');
}

QString commandLineSpecialsForMessage() {
    return QStringLiteral("espacios, los caracteres < > | \" ni letras que el DOS no conoce");
}

} // namespace qb

#pragma once
// Text typed or chosen by the user that goes onto a job's command line must stay one word there:
// the batch interpreter splits a line at blanks, reads < > | as redirections and pipes and a double
// quote as grouping, so such a character would change what the command does beyond what was typed.
#include <QString>

namespace qb {

// True when the text holds no blank, no control character, none of < > | " and only characters that
// Windows-1252 (the code page of the batch file) can hold.
bool isSingleCommandWord(const QString& text);

// True when an outside program would take a word beginning like this one for a switch ("-", "/") or
// for a list file ("@", "!") instead of a file name.
bool readsAsSwitchOrList(const QString& word);

// The characters a password may not hold, for the message that refuses one.
QString commandLineSpecialsForMessage();

} // namespace qb

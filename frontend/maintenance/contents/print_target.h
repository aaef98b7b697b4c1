#pragma once
// The test of the output file typed in the print window before anything is run: the file is created
// (or emptied) and closed again, so that a name that cannot be written is reported with its message
// instead of failing inside the job.
#include "platform/dos/dos_errors.h"

#include <QString>
#include <QStringList>

namespace dos {
class World;
}

namespace qb {

// Creates or empties the file and closes it; a probe line is written and taken back so that a full
// disk shows here. A DOS device (NUL, LPT1, ...) passes untouched. A name that would not stay one word
// on the command line, or that DOS cannot hold, is a bad file name; so is a name of one of
// `protectedFiles` (the archive being printed and the job's work files, DOS paths): redirecting the
// output there would destroy them before the archiver reads them. Nothing is created then.
dos::Err testPrintTarget(const dos::World& world, const QString& file, const QStringList& protectedFiles);

// The message for a failed test, or an empty text for an error number that shows nothing. The disk-full
// message names the drive by the first two characters of the typed file name.
QString printTargetErrorMessage(dos::Err e, const QString& file);

} // namespace qb

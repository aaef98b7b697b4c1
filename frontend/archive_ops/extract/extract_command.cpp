#include "frontend/archive_ops/extract/extract_command.h"

#include "frontend/jobs/member_names.h"

namespace qb {

namespace {

QString piece(const char* p) {
    return p ? QString::fromLatin1(p) : QString();
}

} // namespace

QString extractListingCommand(const ExtractPieces& row, const QString& programPath, const QString& archive,
                              const QString& listingFile) {
    return programPath + piece(row.listVerb) + archive + piece(row.listRedirect) + listingFile;
}

QString extractVerbFor(const ExtractPieces* row, bool keepPaths) {
    if (!row)
        return QStringLiteral(" -e ");
    return piece(keepPaths ? row->verbKeepPaths : row->verbFlat);
}

QString overwriteOptionFor(const ExtractPieces* row, bool overwrite) {
    return overwrite && row ? piece(row->overwrite) : QStringLiteral(" ");
}

QString withPasswordSwitch(const ExtractPieces& row, const QString& options, const QString& password) {
    if (password.isEmpty() || !row.passwordSwitch)
        return options;
    return options + piece(row.passwordSwitch) + password;
}

QString buildExtractCommand(const ExtractRequest& r) {
    if (!r.row)
        return QString();
    const QString head = r.programPath + r.verb + r.archive + r.options;
    if (!r.listUsed)
        return head + piece(r.row->allSeparator) + r.target;
    QString beforeTarget = piece(r.row->listBeforeTarget);
    // O ends in a blank unless a password closes it; without a piece of its own between O and T the
    // password would run into the target directory and the program would get neither.
    if (beforeTarget.isEmpty() && !head.endsWith(u' '))
        beforeTarget = QStringLiteral(" ");
    return head + beforeTarget + r.target + piece(r.row->listMarker) + r.listFile;
}

} // namespace qb

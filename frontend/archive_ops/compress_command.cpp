/*
 * Joins the inputs of a compress or move job into one command line: program, verb, target,
 * switches, then either the list file or a directory with a pattern. It writes no files itself;
 * the two flags in the result tell the caller which lists must exist before the run.
 */
#include "frontend/archive_ops/compress_command.h"

namespace qb {

QString compressWindowVerb(bool compressMode) {
    return compressMode ? QStringLiteral(" a ") : QStringLiteral(" m ");
}

CompressCommand buildCompressCommand(const CompressRequest& r) {
    CompressCommand out;
    const CompressPieces* row = compressPieces(r.archiver);
    if (!row)
        return out;

    QString verb;
    if (row->verbSlot < 0)
        verb = QString::fromLatin1(r.compressMode ? row->verbCompress : row->verbMove);
    else
        verb = r.optionsVerb;

    // The blanks come from the pieces. Pkzip with switches " -ex " and exclusion file X gives "
    // -ex  -x@X ", and the closing blank separates X from the list marker that follows.
    out.switches = r.switches;
    if (r.excluir && row->exclusionSwitch) {
        out.writesExclusionList = true;
        out.switches += QString::fromLatin1(row->exclusionSwitch) + r.exclusionFile + QStringLiteral(" ");
    }

    out.commandLine = r.programPath + verb + r.target + out.switches;
    if (r.useListFile) {
        out.writesFileList = true;
        out.commandLine += QString::fromLatin1(row->listMarker) + r.listFile;
    } else {
        out.commandLine += r.sourceDir + r.pattern;
    }
    return out;
}

QString defaultArchiveBase(const QString& dirPath) {
    if (dirPath.mid(1) == QStringLiteral(":\\"))
        return QStringLiteral("archivo");
    const qsizetype slash = dirPath.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0)
        return QString();
    // A path that ends in a backslash but is no drive root gives an empty name.
    return dirPath.mid(slash + 1);
}

} // namespace qb

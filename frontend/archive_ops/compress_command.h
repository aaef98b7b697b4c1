#pragma once
// The command line of a compress or move job, built from explicit inputs. The compress window only
// gathers these inputs; the line itself is a plain concatenation of the row's literal pieces.
#include "frontend/core/archivers/compress_table.h"

#include <QString>

namespace qb {

struct CompressRequest {
    Archiver archiver = Archiver::Arj;
    bool compressMode = true; // true: compress (" a "), false: move (" m ")
    QString optionsVerb;   // the verb slot of the options row (" a ", " m " or " s "), where the row has one
    QString programPath;   // P, put first unchanged
    QString target;        // T, the archive to create or add to
    QString switches;      // S, the archiver's switch string before the exclusion switch
    bool excluir = false;  // leave archive files out (Arj, Pkzip, Rar)
    QString exclusionFile; // X
    bool useListFile = true; // the files go through the list file L; otherwise D + F is named
    QString listFile;        // L
    QString sourceDir;       // D, the main window's directory with its trailing "\"
    QString pattern;         // F, the main window's file pattern
};

struct CompressCommand {
    QString commandLine;
    // S as the line uses it: with the exclusion switch appended when one was added. The caller stores
    // it back into the archiver's switch string, which the next opening of the window resets.
    QString switches;
    bool writesExclusionList = false; // writeExclusionList is due before the run
    bool writesFileList = false;      // writeFileList is due before the run
};

// The verb of the compress window: " a " to compress, " m " to move.
QString compressWindowVerb(bool compressMode);

// The line for one archiver. An archiver without a compress row (Pkunzip) gives an empty line.
CompressCommand buildCompressCommand(const CompressRequest& r);

// The proposed base name of the archive for a directory: "archivo" at a drive root (C:\), otherwise
// the text after the last backslash (C:\DOCS\CARTAS gives CARTAS); empty without a backslash.
QString defaultArchiveBase(const QString& dirPath);

} // namespace qb

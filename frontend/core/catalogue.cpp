#include "frontend/core/catalogue.h"

namespace qb {

using S = QuillboxState;

const std::array<CatalogueEntry, kCatalogueSize>& catalogue() {
    static const std::array<CatalogueEntry, kCatalogueSize> table{{
        // section      key                  value               file looked for  role
        {"Quillbox", "Arj", &S::pathArj, "arj.exe", "archiver for .arj archives"},
        {"Quillbox", "Arjsort", &S::pathArjsort, "arjsort.com", "sorts the members of an .arj archive"},
        {"Quillbox", "Lha", &S::pathLha, "lha.exe", "archiver for .lzh archives"},
        {"Quillbox", "Vex", &S::pathVex, "vex.exe", "archiver for .vex archives"},
        {"Quillbox", "Pkzip", &S::pathPkzip, "pkzip.exe", "creates, updates and lists .zip archives"},
        {"Quillbox", "Pkunzip", &S::pathPkunzip, "pkunzip.exe", "extracts .zip archives"},
        {"Quillbox", "Pkzipfix", &S::pathPkzipfix, "pkzipfix.exe", "repairs .zip archives"},
        {"Quillbox", "Rar", &S::pathRar, "rar.exe", "archiver for .rar archives"},
        {"Quillbox", "Rcvt", &S::pathRcvt, "rcvt.exe", "converts archives to RAR format"},
        {"Quillbox", "Rcvt cfg", &S::pathRcvtCfg, "rcvt.cfg", "configuration file of Rcvt"},
        {"Quillbox", "Rearj", &S::pathRearj, "rearj.exe", "converts archives to ARJ format"},
        {"Quillbox", "Rearj cfg", &S::pathRearjCfg, "rearj.cfg", "configuration file of Rearj"},
        {"Quillbox", "Zip2exe", &S::pathZip2exe, "zip2exe.exe",
         "makes a self-extracting program from a .zip"},
        {"Lista", "Lista Directorios", &S::dirListSetting, "", "on/off flag of the saved directory list"},
    }};
    return table;
}

const CatalogueEntry* findCatalogueEntry(QStringView settingsKey) {
    for (const CatalogueEntry& e : catalogue())
        if (settingsKey == QLatin1String(e.settingsKey))
            return &e;
    return nullptr;
}

const std::array<ArchiverEntry, kArchiverCount>& archivers() {
    static const std::array<ArchiverEntry, kArchiverCount> table{{
        // id               name       type     path            switches         default switches      creates
        {Archiver::Arj, "Arj", "arj", &S::pathArj, &S::switchesArj, " -jm -js -va ", true},
        {Archiver::Lha, "Lha", "lzh", &S::pathLha, &S::switchesLha, " -z2 -zarj -zrar ", true},
        {Archiver::Vex, "Vex", "vex", &S::pathVex, &S::switchesVex, " /sec /p ", true},
        {Archiver::Pkzip, "Pkzip", "zip", &S::pathPkzip, &S::switchesPkzip, " -ex ", true},
        {Archiver::Pkunzip, "Pkunzip", nullptr, &S::pathPkunzip, nullptr, "", false},
        {Archiver::Rar, "Rar", "rar", &S::pathRar, &S::switchesRar, " -s -m5 -ehs ", true},
    }};
    return table;
}

const ArchiverEntry& archiverEntry(Archiver a) {
    return archivers()[static_cast<std::size_t>(a)];
}

QString archiverName(Archiver a) {
    return QString::fromLatin1(archiverEntry(a).name);
}

std::optional<Archiver> archiverByName(QStringView name) {
    for (const ArchiverEntry& e : archivers())
        if (name == QLatin1String(e.name))
            return e.id;
    return std::nullopt;
}

const QString& archiverPath(const QuillboxState& s, Archiver a) {
    return s.*(archiverEntry(a).path);
}

bool anyCompressorConfigured(const QuillboxState& s) {
    for (const ArchiverEntry& e : archivers())
        if (e.creates && !(s.*(e.path)).isEmpty())
            return true;
    return false;
}

QString archiveType(QStringView fileName, bool toLowerCase) {
    const QString type = fileName.right(3).toString();
    return toLowerCase ? type.toLower() : type;
}

std::optional<Archiver> archiverOfType(QStringView type) {
    for (const ArchiverEntry& e : archivers())
        if (e.type && type == QLatin1String(e.type))
            return e.id;
    return std::nullopt;
}

} // namespace qb

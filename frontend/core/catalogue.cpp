/*
 * Ties each settings key to the state field that holds its value, in one table that is built on
 * first use and shared by later calls. Its order is also that of the settings file, so moving a
 * row changes the file.
 */
#include "frontend/core/catalogue.h"

namespace qb {

using S = QuillboxState;

// The size must follow the rows: one too many does not compile, and one too few leaves a last
// entry with null strings.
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

// Only the key is compared, not the section, so keys must stay unique across sections. Case
// counts: "Rar" finds its entry, "rar" gives nullptr. The route table's "Zip2exe" and "Pkzipfix"
// are spelled as here.
const CatalogueEntry* findCatalogueEntry(QStringView settingsKey) {
    for (const CatalogueEntry& e : catalogue())
        if (settingsKey == QLatin1String(e.settingsKey))
            return &e;
    return nullptr;
}

} // namespace qb

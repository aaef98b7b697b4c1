// s: a self-extracting program from an archive: the stub qb-lha-sfx (beside this program) with the
// archive appended and its offset field patched; A.LZH gives A.EXE beside it.
#include "tools/lha/lha_tool.h"
#include "tools/lha/sfx/lha_sfx_signature.h"
#include "tools/sfx/self_extracting.h"

#include <cctype>
#include <fstream>

namespace lha {

int makeSelfExtractingFile(const std::filesystem::path& archive, const standin::Paths& paths,
                           standin::Console& console, const std::filesystem::path& stubPath) {
    std::string why;
    const std::optional<ArchiveContents> contents = readContents(archive, "", why);
    if (!contents || contents->damaged) {
        console.error(paths.shown(archive) + ": " + (contents ? std::string("damaged archive") : why) +
                      "; no self-extracting program made");
        return standin::kExitFailure;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(stubPath, ec)) {
        console.error("the self-extractor " + stubPath.string() +
                      " is missing; no self-extracting program made");
        return standin::kExitFailure;
    }
    std::ifstream in(archive, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(contents->start));
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad()) {
        console.error(paths.shown(archive) + ": cannot be read");
        return standin::kExitFailure;
    }
    const std::string ext = archive.extension().string();
    const bool upper = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.back()));
    std::filesystem::path out = archive;
    out.replace_extension(upper ? ".EXE" : ".exe");
    if (!sfx::makeSelfExtracting(stubPath, kSfxSignature, bytes, out, &why)) {
        console.error(paths.shown(out) + ": " + why);
        return standin::kExitFailure;
    }
    console.line("Self-extracting program " + paths.shown(out) + " made");
    return standin::kExitOk;
}

} // namespace lha

// s: a self-extracting program from an archive: the stub qb-lha-sfx (beside this program) with the
// archive appended and its offset field patched; A.LZH gives A.EXE beside it.
#include "sfx/self_extracting.h"
#include "tools/lha/lha_tool.h"
#include "tools/lha/sfx/lha_sfx_signature.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <vector>

namespace lha {

namespace {

// Whether path is a self-extracting program of this kind (one an earlier run made): a regular file whose
// first stubSize bytes carry the stub's offset field. Only the stub's part is read, however large the file.
bool isOwnSelfExtractor(const std::filesystem::path& path, std::uintmax_t stubSize) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec) || !std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> head(static_cast<std::size_t>(stubSize));
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return sfx::findOffsetField(head, kSfxSignature) >= 0;
}

} // namespace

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
    // A file of that name is replaced only when an earlier run made it: a program or file of the user's
    // that happens to have the name is never destroyed.
    std::uintmax_t stubSize = std::filesystem::file_size(stubPath, ec);
    if (ec)
        stubSize = 0; // nothing can be recognised: an existing file is then left alone
    if ((std::filesystem::exists(out, ec) || std::filesystem::is_symlink(out, ec)) &&
        !isOwnSelfExtractor(out, stubSize)) {
        console.error(
            paths.shown(out) +
            " exists and is not a self-extracting program made by LHA; it was left unchanged and no "
            "self-extracting program was made");
        return standin::kExitFailure;
    }
    if (!sfx::makeSelfExtracting(stubPath, kSfxSignature, bytes, out, &why)) {
        console.error(paths.shown(out) + ": " + why);
        return standin::kExitFailure;
    }
    console.line("Self-extracting program " + paths.shown(out) + " made");
    return standin::kExitOk;
}

} // namespace lha

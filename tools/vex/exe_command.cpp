// vex c /exe, and the /exe switch of vex a and vex m: the self-extracting program beside an archive, the
// extractor stub with the archive appended.
#include "sfx/vex_self_extracting.h"
#include "tools/vex/vex_core.h"
#include "vexformat/archive/archive_start.h"

#include <sys/stat.h>

namespace vextool {

namespace {

// The self-extractor program: the stub beside this program, else the stub part of a self-extracting
// distribution file beside it.
std::optional<std::vector<std::uint8_t>> findStub(std::string& why) {
    std::error_code ec;
    // The link leads to the running program file itself, so the search does not depend on the
    // current directory or on how the program was started.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "cannot find this program's own directory";
        return std::nullopt;
    }
    const fs::path dir = self.parent_path();
    const auto read = [&](const char* name) -> std::optional<std::vector<std::uint8_t>> {
        std::string ignored;
        auto f = MappedFile::open(dir / name, ignored);
        if (!f)
            return std::nullopt;
        // Copied, because the mapping ends with this lambda and the caller may shorten the bytes.
        return std::vector<std::uint8_t>(f->bytes().begin(), f->bytes().end());
    };
    // A file of the right name counts only if it contains the archive start field; otherwise the
    // search goes on.
    for (const char* name : {"vex251-stub", "VEX251-STUB"})
        if (auto bytes = read(name); bytes && vex::findArchiveStartField(*bytes) >= 0)
            return bytes;
    for (const char* name : {"VEX251.EXE", "vex251.exe", "vex251"}) {
        auto bytes = read(name);
        std::uint32_t start = 0;
        if (bytes && vex::readArchiveStart(*bytes, start)) {
            // Cuts off the distribution's own archive: with a start of 30,000 in a file of 90,000
            // bytes, the first 30,000 remain as the stub.
            if (start > 0 && start <= bytes->size())
                bytes->resize(start);
            return bytes;
        }
    }
    why = "the self-extractor (vex251-stub or VEX251.EXE) is not in " + dir.string();
    return std::nullopt;
}

} // namespace

// The new extension follows the case of the old one: "docs.vex" gives "docs.exe", while
// "DOCS.VEX", "Docs.Vex" and a name without extension get ".EXE".
fs::path exeNameFor(const fs::path& archive) {
    const std::string ext = archive.extension().string();
    const bool lowerExt = !ext.empty() && lowerAscii(ext) == ext;
    fs::path out = archive;
    out.replace_extension(lowerExt ? ".exe" : ".EXE");
    return out;
}

// Reads the archive back from the disk, so it must be completely written before this call. The arg
// text is used only in messages.
bool makeExe(const fs::path& archiveHost, Session& s, const std::string& arg) {
    std::string why;
    auto stub = findStub(why);
    if (!stub) {
        fail(s, why);
        return false;
    }
    auto archive = MappedFile::open(archiveHost, why);
    if (!archive) {
        fail(s, arg + " cannot be read (" + why + ")");
        return false;
    }
    const fs::path out = exeNameFor(archiveHost);
    if (!sfx::makeSelfExtracting(std::move(*stub), vex::kArchiveStartSignature, archive->bytes(), out,
                                 &why)) {
        fail(s, "cannot make the self-extracting program for " + arg + " (" + why + ")");
        return false;
    }
    s.console.line("Self-extracting program " + out.filename().string() + " written.");
    return true;
}

int convertToExe(const Options& o, Session& s) {
    if (!o.makeExe) {
        fail(s, "the c command needs /exe");
        return 1;
    }
    auto la = loadArchive(s, o.archive, true);
    if (!la)
        return 1;
    if (!la->read.ok()) {
        reportDamage(la->read, o.archive, s);
        fail(s, o.archive + " is damaged; no self-extracting program made");
        return 1;
    }
    // An archive that is itself named .EXE would be its own output. Comparing device and inode
    // also finds this when the two names differ but lead to one file; if no file of the output
    // name exists, the work goes on.
    struct stat st {};
    if (::stat(exeNameFor(la->host).c_str(), &st) == 0 && st.st_dev == la->file->device() &&
        st.st_ino == la->file->inode()) {
        fail(s, o.archive + " is a self-extracting program already");
        return 1;
    }
    return makeExe(la->host, s, o.archive) ? 0 : 1;
}

} // namespace vextool

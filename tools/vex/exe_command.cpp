#include "tools/sfx/vex_self_extracting.h"
#include "tools/vex/vex_core.h"

namespace vextool {

namespace {

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The self-extractor program: the stub beside this program, else the stub part of a self-extracting
// distribution file beside it.
std::optional<std::vector<std::uint8_t>> findStub(std::string& why) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "cannot find this program's own directory";
        return std::nullopt;
    }
    const fs::path dir = self.parent_path();
    for (const char* name : {"vex251-stub", "VEX251-STUB"})
        if (auto bytes = readHostFile(dir / name); bytes && vex::findArchiveStartField(*bytes) >= 0)
            return bytes;
    for (const char* name : {"VEX251.EXE", "vex251.exe", "vex251"}) {
        auto bytes = readHostFile(dir / name);
        std::uint32_t start = 0;
        if (bytes && vex::readArchiveStart(*bytes, start)) {
            if (start > 0 && start <= bytes->size())
                bytes->resize(start);
            return bytes;
        }
    }
    why = "the self-extractor (vex251-stub or VEX251.EXE) is not in " + dir.string();
    return std::nullopt;
}

} // namespace

fs::path exeNameFor(const fs::path& archive) {
    const std::string ext = archive.extension().string();
    const bool lowerExt = !ext.empty() && lowerAscii(ext) == ext;
    fs::path out = archive;
    out.replace_extension(lowerExt ? ".exe" : ".EXE");
    return out;
}

bool makeExe(const fs::path& archiveHost, const Archive& archive, Console& c, const std::string& dosPath) {
    std::string why;
    auto stub = findStub(why);
    if (!stub) {
        fail(c, why);
        return false;
    }
    const fs::path out = exeNameFor(archiveHost);
    const fs::path stubTmp = tempBeside(out).string() + "-stub";
    if (!writeHostFile(stubTmp, *stub, why, false)) {
        fail(c, "cannot write " + out.string() + " (" + why + ")");
        return false;
    }
    const bool ok = vex::makeSelfExtracting(stubTmp, serializeArchive(archive), out, &why);
    std::error_code ec;
    fs::remove(stubTmp, ec);
    if (!ok) {
        fail(c, "cannot make the self-extracting program for " + dosPath + " (" + why + ")");
        return false;
    }
    c.out << "Self-extracting program " << shown(out.filename().string()) << " written.\r\n";
    return true;
}

int convertToExe(const Options& o, dos::World& world, Console& c) {
    if (!o.makeExe) {
        fail(c, "the c command needs /exe");
        return 1;
    }
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    if (!la->read.ok()) {
        reportDamage(la->read, o.archive, c);
        fail(c, o.archive + " is damaged; no self-extracting program made");
        return 1;
    }
    if (sameFile(exeNameFor(la->host), la->host)) {
        fail(c, o.archive + " is a self-extracting program already");
        return 1;
    }
    return makeExe(la->host, la->read.archive, c, o.archive) ? 0 : 1;
}

} // namespace vextool

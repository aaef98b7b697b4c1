#include "tools/vex/dos_names.h"
#include "tools/vex/vex_core.h"

#include <iostream>

namespace vextool {

namespace {

bool askOverwrite(const std::string& what, Console& c) {
    c.out << shown(what) << " exists.  Overwrite it? [Y/N]: " << std::flush;
    char ch = 0;
    while (c.in.get(ch)) {
        if (ch == 'y' || ch == 'Y' || ch == 'n' || ch == 'N') {
            c.out << ch << "\r\n";
            std::string rest;
            if (c.in.peek() == '\r' || c.in.peek() == '\n')
                std::getline(c.in, rest);
            return ch == 'y' || ch == 'Y';
        }
    }
    c.out << "N\r\n";
    return false;
}

} // namespace

int extractMembers(const Options& o, dos::World& world, Console& c) {
    auto opened = openMembers(o, world, c);
    if (!opened)
        return 1;
    bool failed = opened->failed;
    const Archive& a = opened->archive.read.archive;
    std::string target = o.target;
    if (!target.empty() && target.back() != '\\' && target.back() != ':')
        target += "\\";
    std::size_t done = 0;
    for (std::size_t i : opened->picked) {
        const Member& m = a.members[i];
        const std::string path = o.usePaths ? m.path : std::string{};
        if (!isSafeMemberName(m.name) || !isSafeStoredPath(path)) {
            fail(c,
                 "member " + m.path + m.name + " has a name that would leave the target directory; skipped");
            failed = true;
            continue;
        }
        const std::string dosOut = target + path + m.name;
        auto host = world.toHost(dosOut);
        if (!host) {
            fail(c, dosOut + ": " + errText(host.error()));
            failed = true;
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(*host, ec)) {
            fail(c, dosOut + " is a directory; member skipped");
            failed = true;
            continue;
        }
        if (fs::exists(*host, ec) && !o.overwrite && !askOverwrite(dosOut, c))
            continue;
        std::string why;
        auto data = expand(m, why);
        if (!data) {
            fail(c, dosOut + ": " + why);
            failed = true;
            continue;
        }
        fs::create_directories(host->parent_path(), ec);
        if (!replaceFile(*host, *data, why, false)) {
            fail(c, dosOut + ": cannot be written (" + why + ")");
            failed = true;
            continue;
        }
        setHostTime(*host, m.date, m.time);
        c.out << "Extracting " << shown(dosOut) << "  OK\r\n";
        ++done;
    }
    c.out << done << " member(s) extracted.\r\n";
    return failed ? 1 : 0;
}

} // namespace vextool

#include "tools/vex/vex_core.h"

#include <iostream>

namespace vextool {

int printMembers(const Options& o, dos::World& world, Console& c) {
    auto opened = openMembers(o, world, c);
    if (!opened)
        return 1;
    bool failed = opened->failed;
    const Archive& a = opened->archive.read.archive;
    for (std::size_t i : opened->picked) {
        std::string why;
        auto data = expand(a.members[i], why);
        if (!data) {
            fail(c, a.members[i].path + a.members[i].name + ": " + why);
            failed = true;
            continue;
        }
        c.out.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
    }
    c.out.flush();
    return failed ? 1 : 0;
}

} // namespace vextool

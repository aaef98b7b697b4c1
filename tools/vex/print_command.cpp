// vex p: the bytes of the members named, on standard output.
#include "tools/vex/vex_core.h"
#include "vexformat/encoders/codec.h"

#include <ostream>

namespace vextool {

namespace {

class ConsoleSink : public vex::codec::ByteSink {
public:
    explicit ConsoleSink(standin::Console& c) : c_(c) {}
    bool put(std::span<const std::uint8_t> bytes) override {
        c_.bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return true;
    }

private:
    standin::Console& c_;
};

} // namespace

int printMembers(const Options& o, Session& s) {
    auto opened = openMembers(o, s);
    if (!opened)
        return 1;
    // Already true when the archive is damaged or a name matched nothing; the members that were
    // picked are still printed.
    bool failed = opened->failed;
    const Archive& a = opened->archive.read.archive;
    ConsoleSink out(s.console);
    for (std::size_t i : opened->picked) {
        std::string why;
        // Bytes reach the console as they are decoded, so a member with a wrong CRC has been
        // printed by the time the failure is reported. The loop then goes on to the next one.
        if (!expandInto(a.members[i], out, why)) {
            fail(s, memberLabel(a.members[i]) + ": " + why);
            failed = true;
        }
    }
    s.console.out().flush();
    return failed ? 1 : 0;
}

} // namespace vextool

/*
 * Sends data to a host print command and, if there is none or it does not exit with 0, appends the
 * data to a spool file in the DOS world. The caller gets false and a reason only when the spool
 * fails too.
 */
#include "tools/zip/printer_output.h"

#include "tools/zip/host_program.h"

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace ziptool {

bool sendToPrinter(const standin::Paths& paths, std::string_view data, std::string& why) {
    std::vector<std::string> printer = {"lp"};
    if (const char* lp = std::getenv("QUILLBOX_LP")) {
        printer.clear();
        // Splits at white space without regard to quotes: "lp -d hall" becomes three arguments. A
        // blank value leaves the list empty and goes straight to the spool.
        std::istringstream words(lp);
        for (std::string w; words >> w;)
            printer.push_back(w);
    }
    if (!printer.empty())
        if (const auto rc = runHostProgram(printer, data); rc && *rc == 0)
            return true;
    const dos::World world = paths.inDos() ? paths.world() : dos::World::open();
    const auto spool = world.toHost("C:\\QUILLBOX\\LPT1.PRN");
    if (!spool) {
        why = "the printer spool file C:\\QUILLBOX\\LPT1.PRN cannot be reached";
        return false;
    }
    const int fd = ::open(spool->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        why = "the printer spool file C:\\QUILLBOX\\LPT1.PRN cannot be written";
        return false;
    }
    std::size_t done = 0;
    // write may accept fewer bytes than asked, so the loop continues from done.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != data.size()) {
        why = "the printer spool file C:\\QUILLBOX\\LPT1.PRN could not be written completely";
        return false;
    }
    return true;
}

} // namespace ziptool

// The self-extractor: the program with a Vex archive appended behind its image.
#include "extractor/dos/dos_services.h"
#include "extractor/driver/dos_target.h"
#include "extractor/driver/run_extractor.h"
#include "extractor/output/interruption.h"

#include <string>
#include <vector>

namespace vex {
// Declared here by hand; the definition sits beside the patched field in archive_start_field.cpp,
// and both signatures must match.
std::uint32_t archiveStartFromImage();
}

int main(int argc, char** argv) {
    vex::installInterruptionHandlers();
    vex::DosServices dos;
    vex::ExtractorState state(dos);
    state.ownPath = dos.ownFilePath();
    state.archiveStart = vex::archiveStartFromImage();
    // Must be set before runExtractor, which reads it to decide whether the target needs
    // resolving.
    state.dosWorld = vex::startedInDosWorld();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const int code = vex::runExtractor(state, args);
    // Comes after the run's last output, whichever way runExtractor returned.
    dos.flushConsole();
    return code;
}

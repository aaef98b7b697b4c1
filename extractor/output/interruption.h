#pragma once
// What an interruption leaves behind. While a member is written, its temporary file is named here; a
// SIGINT, SIGTERM or SIGHUP then removes that file before the signal ends the program as it would have
// (so the exit status says the run was interrupted, never 0).
#include "extractor/dos/dos_services.h"

#include <string>

namespace vex {

// Installs the handlers (the program does this once at its start; tests that run the extractor in
// their own process leave them out).
void installInterruptionHandlers();

// The temporary file inside dir that an interruption removes; a name of more than 255 bytes is not kept.
void setPendingTemporary(DirHandle dir, const std::string& name);
void clearPendingTemporary();

} // namespace vex

#pragma once
// The target directory inside the DOS world. A program started by C:\COMMAND.COM (which sets
// QUILLBOX_IN_DOS=1) gets DOS paths: a target such as c:\destino\ is resolved through the drive map of
// the prefix (QUILLBOX_HOME), relative targets from the DOS current directory that the host working
// directory stands for. Elsewhere the target is a host path as it is.
#include "extractor/dos/extractor_state.h"

namespace vex {

// True when the environment says the program runs inside the DOS world.
bool startedInDosWorld();

// Sets s.targetHost to the host directory of the DOS target s.targetDir. False after the report when the
// target cannot be resolved: "Invalid drive" (exit code 7) for a drive that is not mapped or not ready,
// "Could not open " and the target (exit code 1) for a name DOS could not hold.
bool resolveDosTarget(ExtractorState& s);

} // namespace vex

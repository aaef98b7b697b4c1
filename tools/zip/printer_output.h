#pragma once
// Printed members (PKUNZIP -p) go where the DOS world sends its printer port: to the host's printer
// command ($QUILLBOX_LP, default "lp"; an empty value means none), or, when there is none or it fails,
// appended to the spool file C:\QUILLBOX\LPT1.PRN, as the batch interpreter does for "> LPT1".
#include "tools/standin/dos_paths.h"

#include <string>
#include <string_view>

namespace ziptool {

bool sendToPrinter(const standin::Paths& paths, std::string_view data, std::string& why);

} // namespace ziptool

#pragma once
// Transitional: the patcher now lives in tools/sfx; this header goes once no file includes it.
#include "tools/sfx/vex_self_extracting.h"

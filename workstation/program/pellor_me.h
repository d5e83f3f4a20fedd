#pragma once

#include "workstation/post/ompk_basis.h"

// The program's main block, run on the Qt application that main has made: the raster
// faces, the screen check, one instance per session, the main bar and the debug window,
// the message hook and the loop.
namespace workstation {

constexpr const char* kSingleInstanceName = "PlrM1_2k";

// Answers the exit code: 0 also when the screen is too small or another instance runs.
int RunPellorME(TBasisForm::TSeams seams);

} // namespace workstation

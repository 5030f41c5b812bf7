#pragma once
// Choosing the default data drive and path.
#include "console/console.h"

namespace diskutil {

void ChooseDataDrive(console::Console& con);

}  // namespace diskutil

#include "diskutil/data_drive.h"

#include "flow/hotkeys.h"
#include "ui/text.h"

namespace diskutil {

void ChooseDataDrive(console::Console& con) {
  flow::EnableEscapeTraps(con);
  ui::Notice(con, "Choosing the data drive is not in this version yet.");
}

}  // namespace diskutil

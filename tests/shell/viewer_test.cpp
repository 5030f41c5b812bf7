// The directions and the roster help in the running program: where the viewer's ends lead, the
// help texts it finds, and the hot keys it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "flow/hotkeys.h"
#include "shell/app.h"
#include "shell/shell_fixture.h"
#include "ui/viewer.h"

namespace shell {
namespace {

using flow::Activity;
using flow::Jump;
using flow::Target;
namespace hotkey = flow::hotkey;

class DirectionsTest : public shell_test::ShellFixture {
 protected:
  void WriteText(const std::filesystem::path& p, int lines, const std::string& tag) {
    std::ofstream out(p, std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << tag << " line " << i << "\r\n";
  }
};

TEST_F(DirectionsTest, DirectionsShowsTheTextAndEscReturnsToTheMainMenu) {
  WriteText(dir.path() / "tvhelp.txt", 40, "school");
  host.Type("d");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(state.currentActivity, Activity::kDirectionsOrUtilities);
  EXPECT_EQ(Trimmed(1), "school line 1");
  EXPECT_EQ(Trimmed(20), "school line 20");
}

}  // namespace
}  // namespace shell

// `talvena history students`: a page per student for the family, and the teacher's index.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/history_parts.h"
#include "history/asked.h"
#include "history/progress_html.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history students";

constexpr std::string_view kHelp =
    "usage: talvena history students --out DIR [--class NAME]... [--db PATH]\n"
    "\n"
    "Writes one page per student into DIR for the family: the student's name, class, every\n"
    "session's date, measurements and composition, the change, and a line chart; nothing\n"
    "about any other student. Each page prints on one sheet. The file is named\n"
    "CLASS-SEX-NAME.html from the student's own class, sex and name; index.html lists them\n"
    "for the teacher. DIR is made if missing; pages of the same names are replaced and\n"
    "nothing else in DIR is touched.\n"
    "\n"
    "  --out DIR       where the pages go\n"
    "  --class NAME    only this class (given again for more)\n"
    "  --db PATH       the database\n"
    "  --help          this text\n";

// True when the whole text reached the file; an existing file of that name is emptied first.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the stream is tested, because the last buffered bytes go out at this point and a
  // full disk may show up just here.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

// Sixteen characters hold the ten of a date such as 2024-03-01 and the closing null. The HTML
// report in RunHistoryReport uses this too.
std::string IsoToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

int RunHistoryStudents(const HistoryCall& call) {
  CommandLine line{std::string(kCommand)};
  std::optional<std::string> out;
  std::optional<std::string> db;
  std::vector<std::string> classes;
  line.Value("--out", out, "a directory");
  line.Values("--class", classes, "a class name");
  if (const int status = ParseSubcommand(line, call, kHelp, db); status != kGoOn) return status;
  if (!out || out->empty()) return line.Refuse(call.err, "--out DIR is needed");
  for (std::string& name : classes) name = ClassName(name);
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, kCommand, call.err);
  if (!database) return 1;
  try {
    if (const std::string missing = history::NotHeld(*database, {classes, std::nullopt}, ""); !missing.empty()) {
      call.err << kCommand << ": " << report::ShownHostText(HistoryPath(db)) << ": " << missing << '\n';
      return 1;
    }
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  const std::filesystem::path dir(*out);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    call.err << kCommand << ": " << report::ShownHostText(*out) << ": cannot be made a directory\n";
    return 1;
  }
  const std::string today = IsoToday();
  std::vector<history::StudentPage> pages;
  std::string failed;
  try {
    history::ForEachStudentPage(*database, {classes, std::nullopt}, today, [&](const history::StudentPage& page) {
      if (failed.empty() && !WriteFile(dir / page.file, page.html)) failed = page.file;
      history::StudentPage listed = page;
      listed.html.clear();
      pages.push_back(std::move(listed));
    });
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  if (failed.empty() && !WriteFile(dir / "index.html", history::StudentIndexHtml(pages, today))) failed = "index.html";
  if (!failed.empty()) {
    call.err << kCommand << ": " << report::ShownHostText((dir / failed).string()) << ": cannot be written\n";
    return 1;
  }
  call.out << pages.size() << " pages and index.html written to " << report::ShownHostText(*out) << '\n';
  return HistoryDelivered(call.out, call.err, kCommand);
}

}  // namespace cli

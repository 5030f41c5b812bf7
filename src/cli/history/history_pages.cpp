#include "cli/history/history_pages.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/history/history.h"
#include "cli/history/history_parts.h"
#include "console/devices/private_file.h"
#include "history/database.h"
#include "history/progress.h"
#include "report/html_report.h"
#include "report/progress_html.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena pages";

namespace fs = std::filesystem;
using console::drive_fs::PrivateDirectory;
using console::drive_fs::PrivatePut;

// The family pages as `history students` writes them, under its name. A damaged session it
// names in a line that `named` holds (the progress pages named it) is not named twice.
int WriteFamilyPages(const fs::path& dir, const std::string& title, const std::set<std::string>& named,
                     std::ostream& out, std::ostream& err) {
  std::vector<std::string> args = {"talvena", "history", "students", "--out", dir.string()};
  if (!title.empty()) args.insert(args.end(), {"--title", title});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream said;
  const int status =
      RunHistorySubcommand("students", {static_cast<int>(args.size()), argv.data(), 3, out, said, std::nullopt});
  std::istringstream lines(said.str());
  for (std::string line; std::getline(lines, line);) {
    if (!named.count(line)) err << line << '\n';
  }
  return status;
}

}  // namespace

int WriteHistoryPages(const std::string& dir, const std::string& title, std::ostream& out, std::ostream& err,
                      const std::function<void(const std::string&, model::Sex, const std::string&)>& written) {
  const std::string path = HistoryPath(std::nullopt);
  struct stat st {};
  if (path.empty() || (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)) return kNoHistory;
  std::unique_ptr<history::Database> db;
  try {
    db = std::make_unique<history::Database>(path, history::Opening::mustExist);
  } catch (const history::MissingDatabase&) {
    return kNoHistory;
  } catch (const history::HistoryError& e) {
    return HistoryFailed(err, kCommand, std::nullopt, e);
  }
  const fs::path progressPath = fs::path(dir) / "progress";
  const PrivateDirectory progress = console::drive_fs::OpenPrivateDirectory(progressPath);
  if (progress.status != PrivateDirectory::Status::Ok) {
    err << kCommand << ": " << report::ShownHostText(progressPath.string())
        << ": cannot be used as the folder of the progress pages"
        << (progress.status == PrivateDirectory::Status::HostError ? std::string(": ") + std::strerror(progress.hostErrno) : "")
        << '\n';
    return 1;
  }
  int status = 0;
  std::set<std::string> named;  // the lines `history students` names the same damage with
  try {
    // The classes and sexes held; a damaged session is named and left out.
    std::vector<std::pair<std::string, model::Sex>> classes;
    history::ForEachProgressRow(
        *db, {},
        [&](const history::ProgressRow& row) {
          if (classes.empty() || classes.back() != std::pair{row.className, row.sex}) classes.emplace_back(row.className, row.sex);
        },
        [&](const history::SessionDamaged& e) {
          err << kCommand << ": " << report::ShownHostText(path) << ": " << e.what() << '\n';
          named.insert("talvena history students: " + report::ShownHostText(path) + ": " + e.what());
          status = 1;
        });
    std::map<std::string, std::string> names;  // page name: the class it holds
    for (const auto& [className, sex] : classes) {
      const std::string file = report::ClassPageName(className, sex);
      const std::string shown = report::ShownHostText((progressPath / file).string());
      if (const auto [it, fresh] = names.emplace(file, className); !fresh) {
        err << kCommand << ": " << shown << ": another class's progress page has this name; not written\n";
        status = 1;
        continue;
      }
      const model::ProgressRows all = history::ProgressRowsOf(*db, {{className}, std::nullopt}, [](const auto&) {});
      const model::Sex chosen = sex;  // a structured binding cannot be captured everywhere
      const model::ProgressRows rows = [&all, chosen](const std::function<void(const history::ProgressRow&)>& row) {
        all([&](const history::ProgressRow& r) {
          if (r.sex == chosen) row(r);
        });
      };
      const PrivatePut put = console::drive_fs::PutPrivateFile(progress.dir.fd, file, report::ProgressHtml(rows, title));
      if (put.status == PrivatePut::Status::Written) {
        written(className, sex, file);
      } else if (put.status == PrivatePut::Status::NotRegular) {
        err << kCommand << ": " << shown
            << ": not a file of talvena's own (a link, a pipe or a folder); left as it is, not written\n";
        status = 1;
      } else {
        err << kCommand << ": " << shown << ": cannot be written: " << std::strerror(put.hostErrno) << '\n';
        status = 1;
      }
    }
  } catch (const history::HistoryError& e) {
    return HistoryFailed(err, kCommand, std::nullopt, e);
  }
  db.reset();  // the family pages open it again
  if (WriteFamilyPages(fs::path(dir) / "families", title, named, out, err) != 0) status = 1;
  return status;
}

}  // namespace cli

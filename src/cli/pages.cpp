// `talvena pages`: a class page per roster file of the data folder and an index for the teacher.
#include "cli/pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/clock.h"
#include "cli/report.h"
#include "console/devices/disk.h"
#include "console/devices/history_module.h"
#include "console/devices/private_file.h"
#include "console/devices/state_dir.h"
#include "model/roster.h"
#include "report/html_markup.h"
#include "report/html_report.h"
#include "report/html_style.h"
#include "report/page_writer.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena pages";
constexpr const char* kLogName = "talvena.log";

namespace fs = std::filesystem;
using console::drive_fs::PrivateDirectory;
using console::drive_fs::PrivatePut;
using report::ShownHostText;

struct Options {
  std::optional<std::string> out;
  bool open = false;
  std::optional<std::string> title;
  std::vector<std::string> drives;
  bool homeClassFolder = false;
};

// A roster file of the folder, and the page made of it.
struct ClassFile {
  std::string file;  // its name in the folder
  std::string className;
  model::Sex sex;
  bool recovered = false;
  std::string page;  // under classes/
};

// Upper case, as the program names its classes.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// RECOVER1 to RECOVER9, then RECOV010 and on: the names the program gives recovery files.
bool RecoveryStem(const std::string& stem) {
  const auto digits = [&](size_t from) {
    return from < stem.size() &&
           std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(from), stem.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (stem.size() == 8 && stem.starts_with("RECOVER")) return digits(7) && stem[7] != '0';
  return stem.size() == 8 && stem.starts_with("RECOV") && digits(5);
}

// The roster files in the folder (regular files only, no link followed), by name.
std::vector<ClassFile> ClassFilesIn(const fs::path& folder, std::string& problem) {
  std::vector<ClassFile> files;
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    problem = std::strerror(errno);
    return files;
  }
  const int dirFd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const std::optional<model::Sex> sex = model::SexOfFileName(name);
    if (!sex) continue;
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    ClassFile c{name, Upper(fs::path(name).stem().string()), *sex, false, {}};
    if (c.className.empty()) continue;
    c.recovered = RecoveryStem(c.className);
    c.page = report::ClassPageName(c.className, *sex);
    files.push_back(std::move(c));
  }
  ::closedir(d);
  std::sort(files.begin(), files.end(), [](const ClassFile& a, const ClassFile& b) {
    return std::tie(a.className, a.sex, a.file) < std::tie(b.className, b.sex, b.file);
  });
  return files;
}

// --drive C=DIR, else ~/Talvena with --home-class-folder (made for the user alone), else here.
std::optional<fs::path> DataFolder(const Options& o, Invocation& call, int& status) {
  std::optional<fs::path> c;
  for (const std::string& text : o.drives) {
    const auto drive = console::ParseDriveOption(text);
    if (!drive) {
      status = call.Refuse("--drive wants LETTER=DIR, not '" + text + "'");
      return std::nullopt;
    }
    if (drive->first == 'C') c = drive->second;
  }
  if (c) return c;
  if (!o.homeClassFolder) return fs::path(".");
  const char* home = std::getenv("HOME");
  if (!home || *home == '\0') {
    call.err << kCommand << ": --home-class-folder: HOME is not set\n";
    status = 1;
    return std::nullopt;
  }
  const fs::path folder = fs::path(home) / "Talvena";
  std::error_code ec;
  if (fs::is_directory(folder, ec) || ::mkdir(folder.c_str(), 0700) == 0) return folder;
  call.err << kCommand << ": --home-class-folder: cannot make " << ShownHostText(folder.string()) << ": "
           << std::strerror(errno) << '\n';
  status = 1;
  return std::nullopt;
}

// The folder for pages, or a message naming why not (empty when it is open).
std::string PrivateFolderProblem(const PrivateDirectory& dir, const std::string& shown) {
  switch (dir.status) {
    case PrivateDirectory::Status::Ok:
      return {};
    case PrivateDirectory::Status::NotADirectory:
      return shown + ": cannot be made a directory";
    case PrivateDirectory::Status::HostError:
      return shown + ": cannot be made a directory: " + std::strerror(dir.hostErrno);
    case PrivateDirectory::Status::NotOwned:
      return shown + ": belongs to another account; the pages go only to a folder of your own";
    case PrivateDirectory::Status::OpenToOthers:
      return shown + ": other accounts can write in this folder; the pages go only to a folder that only you can change";
  }
  return shown + ": cannot be used";
}

// What the history gave: its line for the index, its progress pages, whether there are family pages.
struct HistoryPart {
  std::string line;  // why there is no history part, else empty
  std::vector<std::pair<std::string, std::string>> progress;  // the class and sex's title; the page under progress/
  bool families = false;
};

// The progress and family pages, written by the history module when there is one and a database.
HistoryPart WriteHistoryPart(const fs::path& outPath, const std::string& title, bool& failed, Invocation& call) {
  HistoryPart part;
  std::string problem;
  const console::HistoryModule* module = console::OpenHistoryModule(problem);
  if (!module) {
    part.line = "No progress or family pages: " + problem + ".";
    return part;
  }
  // The module writes to the process's own streams: what is ours goes first.
  call.out.flush();
  call.err.flush();
  const auto written = [](void* context, const char* className, const char* sex, const char* file) {
    const std::optional<model::Sex> s = model::SexOfWord(sex);
    static_cast<HistoryPart*>(context)->progress.emplace_back(
        std::string(className) + " · " + std::string(s ? model::ConstantsFor(*s).title : sex), file);
  };
  const int status = module->writePages(outPath.c_str(), title.c_str(), &part, written);
  if (status == console::kNoHistoryDatabase) {
    part.line = "No history kept yet: the progress and family pages come once classes are recorded "
                "(each save, when the program is started with --history as its desktop entry starts it).";
    return part;
  }
  if (status != 0) failed = true;
  struct stat st {};
  const fs::path families = outPath / "families" / "index.html";
  part.families = ::lstat(families.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return part;
}

void AppendLinks(report::Markup& m, const std::vector<const ClassFile*>& listed) {
  m.Raw("<ul>\n");
  for (const ClassFile* c : listed) {
    m.Raw("<li><a").Attribute("href", "classes/" + c->page).Raw(">").Text(c->className).Raw(" &#183; ");
    m.Raw(model::ConstantsFor(c->sex).title).Raw("</a> <span class=\"meta\">").Text(c->file).Raw("</span></li>\n");
  }
  m.Raw("</ul>\n");
}

std::string IndexHtml(const std::vector<const ClassFile*>& classes, const std::vector<const ClassFile*>& recovered,
                      const std::string& title, const std::string& today, const HistoryPart& history) {
  std::string html = report::HtmlPageStart(title.empty() ? "Class pages" : title, report::kProgressStyle);
  {
    report::PageWriter out(html);
    report::Markup m(out);
    m.Raw("<h1>").Text(title.empty() ? "Class pages" : title).Raw("</h1>\n<p class=\"meta\">").Text(today).Raw("</p>\n");
    m.Raw("<h2>Classes</h2>\n");
    if (classes.empty()) m.Raw("<p>No class files in the folder.</p>\n");
    else AppendLinks(m, classes);
    if (!recovered.empty()) {
      m.Raw("<h2>Recovered classes</h2>\n<p>Rosters the program kept when it was ended before they were saved.</p>\n");
      AppendLinks(m, recovered);
    }
    m.Raw("<h2>Progress</h2>\n");
    if (!history.line.empty()) {
      m.Raw("<p>").Text(history.line).Raw("</p>\n");
    } else {
      if (history.progress.empty()) m.Raw("<p>No classes in the history.</p>\n");
      m.Raw("<ul>\n");
      for (const auto& [shown, file] : history.progress)
        m.Raw("<li><a").Attribute("href", "progress/" + file).Raw(">").Text(shown).Raw("</a></li>\n");
      m.Raw("</ul>\n");
      if (history.families)
        m.Raw("<h2>Family pages</h2>\n<p><a href=\"families/index.html\">A page per student for the family</a></p>\n");
    }
  }
  return html + report::HtmlPageEnd();
}

// The opener on PATH, or empty.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Started in its own session with its output to /dev/null, and not waited for: a browser
// outlives the command. The child in between is reaped at once.
bool StartOpener(const std::string& opener, const std::string& file) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::fork() != 0) ::_exit(0);
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    char* const argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(file.c_str()), nullptr};
    ::execv(opener.c_str(), argv);
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One line appended to talvena.log in the state directory: nobody sees standard error when
// the command is started from a desktop entry.
void LogLine(const std::string& text) {
  const auto dirs = console::StateDirectories([](const char* name) { return std::getenv(name); });
  if (dirs.empty() || console::MakePrivateDirectories(dirs.front()) != 0) return;
  const fs::path file = dirs.front() / kLogName;
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string line = std::string(stamp) + " " + text + "\n";
  [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
  ::close(fd);
}

int RunPages(Invocation& call) {
  Options o;
  CommandLine& line = call.line();
  line.Value("--out", o.out, "a directory", {"--out DIR", "where the pages go (Pages in the data folder unless given)"});
  line.Flag("--open", o.open, {"--open", "open index.html in the desktop's browser once written"});
  line.Value("--title", o.title, "the text above each class",
             {"--title TEXT",
              "a heading above each page (class, progress and family pages, and the\n"
              "index): school, teacher"});
  line.Values("--drive", o.drives, "LETTER=DIR", {"--drive C=DIR", "the data folder (the current directory unless given)"});
  line.Flag("--home-class-folder", o.homeClassFolder,
            {"--home-class-folder", "~/Talvena as the data folder (made if missing; --drive C=DIR wins)"});
  if (const int status = call.Parse(); status != kGoOn) return status;
  if (o.out && o.out->empty()) return call.Refuse("--out wants a directory");
  int status = 0;
  const std::optional<fs::path> folder = DataFolder(o, call, status);
  if (!folder) return status;
  std::string problem;
  const std::vector<ClassFile> files = ClassFilesIn(*folder, problem);
  if (!problem.empty()) {
    call.err << kCommand << ": " << ShownHostText(folder->string()) << ": cannot be read: " << problem << '\n';
    return 1;
  }
  const fs::path outPath = o.out ? fs::path(*o.out) : *folder / "Pages";
  const PrivateDirectory out = console::drive_fs::OpenPrivateDirectory(outPath);
  if (const std::string why = PrivateFolderProblem(out, ShownHostText(outPath.string())); !why.empty()) {
    call.err << kCommand << ": " << why << '\n';
    return 1;
  }
  const fs::path classesPath = outPath / "classes";
  const PrivateDirectory classes = console::drive_fs::OpenPrivateDirectory(classesPath);
  const std::string classesProblem = PrivateFolderProblem(classes, ShownHostText(classesPath.string()));
  if (!classesProblem.empty()) call.err << kCommand << ": " << classesProblem << '\n';

  bool failed = !classesProblem.empty();
  const auto put = [&](int dirFd, const std::string& name, const std::string& bytes, const fs::path& shownDir) {
    const PrivatePut result = console::drive_fs::PutPrivateFile(dirFd, name, bytes);
    if (result.status == PrivatePut::Status::Written) return true;
    const std::string shown = ShownHostText((shownDir / name).string());
    if (result.status == PrivatePut::Status::NotRegular)
      call.err << kCommand << ": " << shown
               << ": not a file of talvena's own (a link, a pipe or a folder); left as it is, not written\n";
    else
      call.err << kCommand << ": " << shown << ": cannot be written: " << std::strerror(result.hostErrno) << '\n';
    failed = true;
    return false;
  };

  const std::string today = TodayIsoText();
  const std::string title = o.title.value_or("");
  std::vector<const ClassFile*> listed, recovered;
  std::set<std::string> pageNames;
  size_t written = 0;
  for (const ClassFile& c : files) {
    if (!classesProblem.empty()) break;
    if (!pageNames.insert(c.page).second) {
      call.err << kCommand << ": " << ShownHostText((classesPath / c.page).string())
               << ": another class file's page has this name (" << ShownHostText(c.file) << "); not written\n";
      failed = true;
      continue;
    }
    const std::string path = (*folder / c.file).string();
    report::RosterRead read;
    std::ostringstream messages;
    if (ReadRosterForReport(path, read, messages, kCommand) != 0) {
      call.err << messages.str();
      failed = true;
      continue;
    }
    // A student out of range is marked on the page; the warnings are the report command's business.
    const std::string html = report::HtmlReport({{c.file, &read, FileChangeDateText(path)}}, today, title);
    if (!put(classes.dir.fd, c.page, html, classesPath)) continue;
    ++written;
    (c.recovered ? recovered : listed).push_back(&c);
  }
  const HistoryPart history = WriteHistoryPart(outPath, title, failed, call);
  const bool indexWritten = put(out.dir.fd, "index.html", IndexHtml(listed, recovered, title, today, history), outPath);
  call.out << written << (written == 1 ? " class page" : " class pages") << (indexWritten ? " and index.html" : "")
           << " written to " << ShownHostText(outPath.string()) << '\n';
  if (!o.open || !indexWritten) return failed ? 1 : 0;
  std::error_code ec;
  const fs::path index = fs::absolute(outPath / "index.html", ec).lexically_normal();
  const std::string opener = FindOnPath("xdg-open");
  if (opener.empty() || !StartOpener(opener, index.string())) {
    const std::string text = std::string(kCommand) + ": no program to open " + index.string() + " (xdg-open)";
    LogLine(text);
    call.err << ShownHostText(text) << '\n';
    return 1;
  }
  return failed ? 1 : 0;
}

const Command kPages{
    .word = "pages",
    .forms = "[--out DIR] [--open] [--title TEXT]",
    .about = "Writes the teacher's pages of the data folder into Pages in that folder (or DIR): a class\n"
             "page of each roster file (classes/CLASS-SEX.html, as talvena report --format html makes\n"
             "it) and index.html, which links to each of them; recovery files (RECOVER1.MAL and on) are\n"
             "listed apart as recovered classes. A page whose roster file has gone is left as it is and\n"
             "no longer listed. From the history that talvena history uses (TALVENA_HISTORY, else the\n"
             "default place), a progress page of each class and sex (progress/CLASS-SEX.html, as\n"
             "talvena history report --format html makes it) and the family pages (families/, as\n"
             "talvena history students writes them); without a history, or without the history module,\n"
             "the index says so and only the class pages are written.\n"
             "\n"
             "The pages hold minors' health data: the folders are made readable by you only, a folder\n"
             "that is there must be yours and writable by nobody else, new pages are readable by you\n"
             "only, and a link, pipe or folder that holds a page's name is left as it is and that page\n"
             "is not written.\n",
    .closing = "With --open, index.html is opened with xdg-open; when there is none, the path goes to\n"
               "talvena.log in the state directory (~/.local/state/talvena) and the exit status is 1.\n"
               "\n"
               "Exit status: 0 when every page and index.html were written (and opened, with --open);\n"
               "1 otherwise; 2 for a usage error.\n",
    .unwritten = "the output could not be written",
    .run = RunPages,
};

}  // namespace

const Command& PagesCommand() { return kPages; }

int RunPagesCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return Dispatch(kPages, "talvena", {argc, argv, 2, out, err, std::nullopt});
}

}  // namespace cli

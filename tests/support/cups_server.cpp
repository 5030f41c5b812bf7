#include "support/cups_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <dlfcn.h>
#include <unistd.h>

// Declarations only: libcups is opened when a test asks for its jobs, as the printer port opens it.
#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

// Binding to port 0 makes the kernel choose an unused port, which getsockname then reads back. The
// result is 0 when either call fails, and Start takes that as "no port".
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// cups-pdf reads its settings from the fixed directory /etc/cups, one file per instance named
// in the device URI; nothing else tells it where to write.
constexpr const char* kCupsPdfConfigDir = "/etc/cups";

// A queue with this description hands the job's bytes to the file unchanged. CUPS runs no
// process at all for a queue without a description that prints to a file, and the file stays
// empty; gziptoany copies what it is given.
constexpr const char* kPassThroughPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Pass-through)"
*ModelName: "Pass-through file"
*ShortNickName: "Pass-through file"
*NickName: "Pass-through file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "text/plain 0 gziptoany"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)PPD";

// A failed open or write goes unreported here, so a caller that depends on the file has to check
// for it, as Start does for the cups-pdf settings.
void Write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// Runs a command to its end; its exit status, or -1.
int Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only input and output go to /dev/null; the command's error messages still reach the test's own
  // standard error.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] must be a full path. It returns an error number
  // directly, hence the test against 0 and not -1.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The scheduler goes when the test program goes, even one killed at a time-out.
pid_t StartScheduler(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Taken before the fork, so that the child can tell whether its parent is still the process that
  // started it.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  // The parent leaves here with the child's pid, or with -1 when the fork failed.
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The death signal covers only a parent that dies after prctl. If it died between fork and
  // prctl, the child already has another parent and must exit by itself.
  if (::getppid() != parent) ::_exit(1);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

// A start that fails after the launch, such as a time-out, leaves a running child. It is stopped
// and reaped here, and pid_ becomes -1 so that the destructor does not signal it again.
CupsServer::CupsServer() {
  if (!Start() && pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

CupsServer::~CupsServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Allows about two seconds (100 waits of 20 ms) for an orderly stop. If the loop reaps the
    // child, the next waitpid returns -1, not 0, and the SIGKILL is skipped.
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!pdfConf_.empty()) fs::remove(pdfConf_, ec);
}

bool CupsServer::Start() {
  if (::access(kCupsd, X_OK) != 0) {
    failure_ = std::string(kCupsd) + " is not installed (setup.sh installs cups)";
    return false;
  }
  if (::access(kPdfPpd, R_OK) != 0) {
    failure_ = std::string(kPdfPpd) + " is missing (setup.sh installs printer-driver-cups-pdf)";
    return false;
  }
  if (::geteuid() != 0) {
    failure_ = "cupsd runs its backends as root only when it is root; run this test as root";
    return false;
  }
  const fs::path root = dir_.path();
  const fs::path conf = root / "conf", spool = root / "spool", tmp = spool / "tmp";
  pdfDir_ = root / "pdf";
  rawOutput_ = root / "raw.out";
  std::error_code ec;
  for (const auto& d : {conf / "ppd", tmp, root / "cache", root / "state", root / "log", pdfDir_,
                        root / "pdfspool"})
    fs::create_directories(d, ec);
  // The filters run as lp: they must get through to the spool and temporary directories.
  ::chmod(root.c_str(), 0755);
  ::chmod(spool.c_str(), 0755);
  for (const auto& d : {tmp, pdfDir_, root / "pdfspool"}) ::chmod(d.c_str(), 01777);

  const int port = FreePort();
  if (port == 0) {
    failure_ = "no free loopback port for cupsd";
    return false;
  }
  address_ = "127.0.0.1:" + std::to_string(port);
  // The process id keeps test programs running at the same time from sharing a settings file in
  // /etc/cups: process 4321 gets a name ending in 4321.conf.
  instance_ = "talvenatest" + std::to_string(::getpid());

  Write(conf / "cupsd.conf",
        "Listen " + address_ + "\n"
        "LogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
        "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
        "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n");
  // FileDevice Yes is needed because CUPS otherwise refuses file: device URIs, which the raw and
  // paper queues use.
  Write(conf / "cups-files.conf",
        "ServerRoot " + conf.string() + "\nRequestRoot " + spool.string() + "\nTempDir " +
            tmp.string() + "\nCacheDir " + (root / "cache").string() + "\nStateDir " +
            (root / "state").string() + "\nErrorLog " + (root / "log" / "error_log").string() +
            "\nAccessLog " + (root / "log" / "access_log").string() + "\nPageLog " +
            (root / "log" / "page_log").string() +
            "\nUser lp\nGroup lp\nSystemGroup root\nFileDevice Yes\n");
  // Three queues: raw, the default, collects bytes in rawOutput_; pdf goes through the cups-pdf
  // instance named above; paper discards its output and starts out reporting that the media is
  // empty.
  Write(conf / "printers.conf",
        "<DefaultPrinter raw>\nDeviceURI file://" + rawOutput_.string() +
            "\nState Idle\nAccepting Yes\n</DefaultPrinter>\n"
            "<Printer pdf>\nDeviceURI cups-pdf:/" + instance_ +
            "\nState Idle\nAccepting Yes\n</Printer>\n"
            "<Printer paper>\nDeviceURI file:///dev/null\nState Idle\nReason media-empty-error\n"
            "Accepting Yes\n</Printer>\n");
  // CUPS finds a queue's description by name, so each file here must be called after its queue in
  // printers.conf.
  Write(conf / "ppd" / "raw.ppd", kPassThroughPpd);
  Write(conf / "ppd" / "paper.ppd", kPassThroughPpd);
  fs::copy_file(kPdfPpd, conf / "ppd" / "pdf.ppd", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    failure_ = "cannot copy " + std::string(kPdfPpd) + ": " + ec.message();
    return false;
  }
  pdfConf_ = fs::path(kCupsPdfConfigDir) / ("cups-pdf-" + instance_ + ".conf");
  Write(pdfConf_, "Out " + pdfDir_.string() + "\nAnonDirName " + pdfDir_.string() + "\nSpool " +
                      (root / "pdfspool").string() + "\nLog " + (root / "log").string() +
                      "\nGrp root\n");
  if (!fs::exists(pdfConf_)) {
    failure_ = "cannot write the cups-pdf settings " + pdfConf_.string();
    return false;
  }

  // With -f cupsd stays in the foreground, so pid_ remains the scheduler itself; a daemon would
  // detach and the waitpid below would see an early exit.
  pid_ = StartScheduler({kCupsd, "-f", "-c", (conf / "cupsd.conf").string(), "-s",
                         (conf / "cups-files.conf").string()});
  if (pid_ < 0) {
    failure_ = "cannot start " + std::string(kCupsd);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Accepts(port)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is already reaped, so its pid must not be signalled or waited for later.
      pid_ = -1;
      failure_ = "cupsd stopped at once (exit status " +
                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "); its log:\n" + Log();
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      failure_ = "cupsd did not listen on " + address_ + " within 10 s; its log:\n" + Log();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::setenv("CUPS_SERVER", address_.c_str(), 1);
  return true;
}

int CupsServer::Admin(const std::string& command, const std::string& queue) const {
  return Admin(command, std::vector<std::string>{queue});
}

int CupsServer::Admin(const std::string& command, const std::vector<std::string>& args) const {
  std::vector<std::string> all{"/usr/sbin/" + command, "-h", address_};
  all.insert(all.end(), args.begin(), args.end());
  return Spawn(all);
}

// Asks at least every 50 ms or so plus lpstat's own running time, and returns false at the
// time-out. A timeoutMs of 0 gives false without asking.
bool CupsServer::WaitIdle(int timeoutMs) const {
  // A job leaves the spool's control files as it completes; the job is done when lpstat lists none.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string out = (dir_.path() / "lpstat.out").string();
    const std::string cmd = "/usr/bin/lpstat -h " + address_ + " -o > " + out + " 2>/dev/null";
    // Empty output counts only when lpstat succeeded; a failed query also prints nothing to the
    // file and must not pass for an idle queue.
    if (std::system(cmd.c_str()) == 0) {
      std::ifstream in(out);
      std::stringstream s;
      s << in.rdbuf();
      if (s.str().empty()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Gives an empty string when there is no log yet. A log of 10000 bytes comes back as "..." and its
// last 4000.
std::string CupsServer::Log() const {
  std::ifstream in(dir_.path() / "log" / "error_log");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  // The last lines say what went wrong.
  if (text.size() > 4000) text = "..." + text.substr(text.size() - 4000);
  return text;
}

std::vector<std::string> CupsServer::JobNames(std::string& problem) const {
  // The library the printer port opened (dlopen hands out the same one), never closed here.
  void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!cups) {
    problem = "cannot load libcups.so.2";
    return {};
  }
  auto find = [&](auto& f, const char* name) { f = reinterpret_cast<std::decay_t<decltype(f)>>(::dlsym(cups, name)); };
  decltype(&ippNewRequest) newRequest;
  decltype(&ippAddString) addString;
  decltype(&ippAddStrings) addStrings;
  decltype(&cupsDoRequest) doRequest;
  decltype(&cupsUser) user;
  decltype(&ippFirstAttribute) first;
  decltype(&ippNextAttribute) next;
  decltype(&ippGetName) getName;
  decltype(&ippGetInteger) getInteger;
  decltype(&ippGetString) getString;
  decltype(&ippDelete) deleteIpp;
  decltype(&cupsLastErrorString) lastError;
  find(newRequest, "ippNewRequest");
  find(addString, "ippAddString");
  find(addStrings, "ippAddStrings");
  find(doRequest, "cupsDoRequest");
  find(user, "cupsUser");
  find(first, "ippFirstAttribute");
  find(next, "ippNextAttribute");
  find(getName, "ippGetName");
  find(getInteger, "ippGetInteger");
  find(getString, "ippGetString");
  find(deleteIpp, "ippDelete");
  find(lastError, "cupsLastErrorString");
  if (!newRequest || !addString || !addStrings || !doRequest || !user || !first || !next || !getName ||
      !getInteger || !getString || !deleteIpp || !lastError) {
    problem = "libcups.so.2 lacks a function";
    return {};
  }
  ipp_t* request = newRequest(IPP_OP_GET_JOBS);
  const std::string uri = "ipp://" + address_ + "/";
  addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  // The owner sees a job's name; anyone else gets it hidden.
  addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, user());
  addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  const char* const wanted[] = {"job-id", "job-name"};
  addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  ipp_t* response = doRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response) {
    problem = std::string("Get-Jobs failed: ") + lastError();
    return {};
  }
  // One group of attributes per job, in whatever order the scheduler gives them.
  std::map<int, std::string> byId;
  int id = 0;
  std::string jobName;
  auto endOfJob = [&] {
    if (id > 0) byId[id] = jobName;
    id = 0;
    jobName.clear();
  };
  for (ipp_attribute_t* a = first(response); a; a = next(response)) {
    const char* name = getName(a);
    if (!name) {
      endOfJob();  // the line between two jobs
      continue;
    }
    const std::string_view n(name);
    if (n == "job-id") id = getInteger(a, 0);
    if (n == "job-name") jobName = getString(a, 0, nullptr);
  }
  endOfJob();
  deleteIpp(response);
  std::vector<std::string> names;
  for (const auto& job : byId) names.push_back(job.second);
  return names;
}

// The server starts at the first call and is shared by later callers in the process, so queue
// changes made by one test remain for the next. It stops at normal program exit.
CupsServer& TheCupsServer() {
  static CupsServer server;
  return server;
}

}  // namespace testing_support

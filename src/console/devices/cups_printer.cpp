#include "console/devices/cups_printer.h"

#include <dlfcn.h>

// Only for the types and declarations: libcups and the many libraries under it are opened when
// the first printout needs them, so starting the program (and the batch commands) never pays for
// loading them.
#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>

#include "console/devices/device_error.h"
#include "format/paper.h"
#include "format/postscript_pages.h"

namespace console {

namespace {

constexpr int kConnectTimeoutMs = 10000;

// The few libcups functions a printout needs, looked up in the opened library.
struct CupsLibrary {
  decltype(&cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsGetOption) getOption = nullptr;
  decltype(&cupsServer) server = nullptr;
  decltype(&ippPort) port = nullptr;
  decltype(&cupsEncryption) encryption = nullptr;
  decltype(&httpConnect2) connect = nullptr;
  decltype(&httpClose) close = nullptr;
  decltype(&cupsCreateJob) createJob = nullptr;
  decltype(&cupsCancelJob2) cancelJob = nullptr;
  decltype(&cupsLastError) lastError = nullptr;
  decltype(&cupsStartDocument) startDocument = nullptr;
  decltype(&cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&cupsFinishDocument) finishDocument = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
  decltype(&ippNewRequest) newRequest = nullptr;
  decltype(&ippAddString) addString = nullptr;
  decltype(&cupsDoRequest) doRequest = nullptr;
  decltype(&ippFindAttribute) findAttribute = nullptr;
  decltype(&ippGetString) getString = nullptr;
  decltype(&ippGetCount) getCount = nullptr;
  decltype(&ippDelete) deleteIpp = nullptr;

  template <class F>
  static bool Find(void* library, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
  }
  bool Load(void* l) {
    return Find(l, getNamedDest, "cupsGetNamedDest") && Find(l, freeDests, "cupsFreeDests") &&
           Find(l, getOption, "cupsGetOption") && Find(l, server, "cupsServer") && Find(l, port, "ippPort") &&
           Find(l, encryption, "cupsEncryption") && Find(l, connect, "httpConnect2") &&
           Find(l, close, "httpClose") && Find(l, createJob, "cupsCreateJob") &&
           Find(l, cancelJob, "cupsCancelJob2") && Find(l, lastError, "cupsLastError") &&
           Find(l, startDocument, "cupsStartDocument") && Find(l, writeRequestData, "cupsWriteRequestData") &&
           Find(l, finishDocument, "cupsFinishDocument") && Find(l, lastErrorString, "cupsLastErrorString") &&
           Find(l, newRequest, "ippNewRequest") && Find(l, addString, "ippAddString") &&
           Find(l, doRequest, "cupsDoRequest") && Find(l, findAttribute, "ippFindAttribute") &&
           Find(l, getString, "ippGetString") && Find(l, getCount, "ippGetCount") &&
           Find(l, deleteIpp, "ippDelete");
  }
};

// The library by file name, opened once and kept for the life of the process (libcups keeps
// threads and per-thread state that must not outlive its code). Null when it cannot be opened or
// lacks a function, with `problem` saying why.
const CupsLibrary* OpenCups(const std::string& name, std::string& problem) {
  static std::mutex mutex;
  static std::map<std::string, CupsLibrary> opened;
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto found = opened.find(name); found != opened.end()) return &found->second;
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    problem = "cannot load the CUPS library: " + std::string(why ? why : name);
    return nullptr;
  }
  CupsLibrary cups;
  if (!cups.Load(library)) {
    dlclose(library);
    problem = name + " is not the CUPS library (a function is missing)";
    return nullptr;
  }
  return &opened.emplace(name, cups).first->second;
}

// The library, or "not ready" when there is none to print through.
const CupsLibrary& NeedCups(const std::string& name) {
  std::string problem;
  const CupsLibrary* cups = OpenCups(name, problem);
  if (!cups) RaisePrinter(err::kPrinterNotReady, problem);
  return *cups;
}

// The scheduler talked to: a local socket, or host and port.
std::string ServerName(const CupsLibrary& cups) {
  const std::string server = cups.server();
  return server.starts_with('/') ? server : server + ":" + std::to_string(cups.port());
}

// What CUPS said of its last request, for a reason that would otherwise only name the step.
std::string LastError(const CupsLibrary& cups) {
  const char* text = cups.lastErrorString();
  return text && *text ? text : "no reason given";
}

struct DestDeleter {
  const CupsLibrary* cups = nullptr;
  void operator()(cups_dest_t* d) const { cups->freeDests(1, d); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

bool Contains(const char* list, std::string_view word) {
  if (!list) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view reason = rest.substr(0, comma);
    // "media-empty", "media-empty-error", "media-needed-warning" and the like.
    if (reason == word || (reason.starts_with(word) && reason[word.size()] == '-')) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

const char* Option(const CupsLibrary& cups, const cups_dest_t& dest, const char* name) {
  return cups.getOption(name, dest.num_options, dest.options);
}

// The queue's own words for its state ("Paused by the janitor"): CUPS leaves printer-state-message
// out of a destination's options, so it is asked for. Empty when there is none.
std::string StateMessage(const CupsLibrary& cups, const cups_dest_t& dest) {
  const char* uri = Option(cups, dest, "printer-uri-supported");
  if (!uri) return {};
  ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
  ipp_t* response = cups.doRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response) return {};
  std::string message;
  if (ipp_attribute_t* a = cups.findAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
    if (const char* text = cups.getString(a, 0, nullptr)) message = text;
  }
  cups.deleteIpp(response);
  return message;
}

// Whether the queue makes pages of PostScript (a PDF queue, a page printer), which keeps the
// letters of a page's text where CUPS's own text filter leaves a PDF without them. A raw queue,
// or one that takes text alone, gets the text.
bool TakesPostScript(const CupsLibrary& cups, const cups_dest_t& dest) {
  const char* uri = Option(cups, dest, "printer-uri-supported");
  if (!uri) return false;
  ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"document-format-supported", "printer-make-and-model"};
  for (const char* name : kWanted)
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
  ipp_t* response = cups.doRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response) return false;
  bool postscript = false;
  if (ipp_attribute_t* formats = cups.findAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE)) {
    for (int i = 0; i < cups.getCount(formats); ++i) {
      const char* format = cups.getString(formats, i, nullptr);
      if (format && std::strcmp(format, CUPS_FORMAT_POSTSCRIPT) == 0) postscript = true;
    }
  }
  if (ipp_attribute_t* model = cups.findAttribute(response, "printer-make-and-model", IPP_TAG_TEXT)) {
    const char* text = cups.getString(model, 0, nullptr);
    if (text && std::strcmp(text, "Local Raw Printer") == 0) postscript = false;
  }
  cups.deleteIpp(response);
  return postscript;
}

// Why a queue cannot print: what is wrong, then CUPS's reasons and message.
[[noreturn]] void RaiseQueue(const CupsLibrary& cups, const cups_dest_t& dest, int number, const char* what) {
  std::string reason = "queue " + std::string(dest.name) + " " + what;
  const char* reasons = Option(cups, dest, "printer-state-reasons");
  reason += "; printer-state-reasons: " + std::string(reasons && *reasons ? reasons : "none");
  if (const std::string message = StateMessage(cups, dest); !message.empty()) reason += "; printer-state-message: " + message;
  RaisePrinter(number, reason);
}

// Whether anything answers at the scheduler's address: without a scheduler CUPS knows of no
// destination at all, which is another matter from having no default one.
bool SchedulerAnswers(const CupsLibrary& cups) {
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (!http) return false;
  cups.close(http);
  return true;
}

// No destination at all: a queue CUPS does not know, or no default one.
[[noreturn]] void RaiseNoDestination(const CupsLibrary& cups, const std::string& queue) {
  const std::string where = "CUPS server " + ServerName(cups);
  if (!SchedulerAnswers(cups))
    RaisePrinter(err::kPrinterNotReady,
                 "the CUPS scheduler is not running (nothing answers at " + ServerName(cups) +
                     "); start it (as root: systemctl start cups), or print to a file with --printer PATH");
  if (queue.empty())
    RaisePrinter(err::kPrinterNotReady, where + " names no default destination (" + LastError(cups) +
                                            "); choose one with lpoptions -d QUEUE, or start with --printer cups:QUEUE");
  RaisePrinter(err::kPrinterNotReady, where + " has no queue " + queue + " (" + LastError(cups) + ")");
}

// The queue as CUPS reports it now, or the error its state stands for.
DestPtr ReadyDestination(const CupsLibrary& cups, const std::string& queue) {
  DestPtr dest(cups.getNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr),
               DestDeleter{&cups});
  if (!dest) RaiseNoDestination(cups, queue);
  const char* reasons = Option(cups, *dest, "printer-state-reasons");
  if (Contains(reasons, "media-empty") || Contains(reasons, "media-needed"))
    RaiseQueue(cups, *dest, err::kOutOfPaper, "is out of paper");
  const char* state = Option(cups, *dest, "printer-state");
  if (state && std::strcmp(state, "5") == 0) RaiseQueue(cups, *dest, err::kPrinterNotReady, "is stopped");
  const char* accepting = Option(cups, *dest, "printer-is-accepting-jobs");
  if (accepting && std::strcmp(accepting, "false") == 0)
    RaiseQueue(cups, *dest, err::kPrinterNotReady, "is not accepting jobs");
  return dest;
}

int ErrorForRefusal(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_BUSY:
      return err::kPrinterNotReady;
    default:
      return err::kPrinterFault;
  }
}

}  // namespace

struct CupsPrinterPort::Job {
  const CupsLibrary* cups = nullptr;
  std::string queue;  // the destination's name when the job was opened
  http_t* http = nullptr;
  int id = 0;
  bool heldLineEnd = false;
  std::unique_ptr<format::PostScriptPages> pages;  // the document is PostScript, else text

  ~Job() {
    if (http) cups->close(http);
  }
  // Gives up a job that cannot go on: CUPS is told to drop it.
  void Cancel() {
    if (id > 0 && http) cups->cancelJob(http, queue.c_str(), id, 0);
  }
};

CupsPrinterPort::CupsPrinterPort(std::string queue, std::string library)
    : queue_(std::move(queue)), library_(std::move(library)) {}

CupsPrinterPort::~CupsPrinterPort() {
  try {
    EndPrintout();
  } catch (const DeviceError&) {
  }
}

int CupsPrinterPort::jobId() const { return job_ ? job_->id : 0; }

bool CupsPrinterPort::HasDefaultDestination(const std::string& library) {
  std::string problem;
  const CupsLibrary* cups = OpenCups(library, problem);
  if (!cups) return false;
  DestPtr dest(cups->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr), DestDeleter{cups});
  return dest != nullptr;
}

void CupsPrinterPort::BeginPrintout(std::string_view title) { title_ = title; }

void CupsPrinterPort::Send(std::string_view bytes) {
  Logged([&] { SendLine(bytes); });
}

void CupsPrinterPort::SendLine(std::string_view bytes) {
  // The queue a job went to stays its queue, even when the default destination changes meanwhile.
  const CupsLibrary& cups = NeedCups(library_);
  const DestPtr dest = ReadyDestination(cups, job_ ? job_->queue : queue_);
  std::string text;
  if (!job_) {
    // A connection of the job's own carries its document from the first line to the last.
    auto job = std::make_unique<Job>();
    job->cups = &cups;
    job->queue = dest->name;
    job->http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                             kConnectTimeoutMs, nullptr);
    if (!job->http)
      RaisePrinter(err::kPrinterNotReady, "cannot reach CUPS server " + ServerName(cups) + ": " +
                                              std::strerror(errno));
    const std::string title = title_.empty() ? "talvena" : title_;
    if (TakesPostScript(cups, *dest)) job->pages = std::make_unique<format::PostScriptPages>();
    job->id = cups.createJob(job->http, job->queue.c_str(), title.c_str(), 0, nullptr);
    if (job->id <= 0)
      RaisePrinter(ErrorForRefusal(cups.lastError()), "queue " + job->queue + " refused the job: " + LastError(cups));
    if (cups.startDocument(job->http, job->queue.c_str(), job->id, title.c_str(),
                           job->pages ? CUPS_FORMAT_POSTSCRIPT : CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
      job->Cancel();
      RaisePrinter(err::kPrinterFault, "queue " + job->queue + " did not take the document: " + LastError(cups));
    }
    if (job->pages) text = job->pages->Begin(title);
    job_ = std::move(job);
  }
  bool hold = false;
  if (job_->pages) {
    text += job_->pages->Line(bytes);
  } else {
    // The line end after a form feed is held until more follows: after the printout's last form
    // feed it would start a page of its own, and a page printer would put out an empty sheet.
    text += job_->heldLineEnd ? "\r\n" : "";
    hold = bytes.ends_with("\f\r\n");
    text += format::PrintoutToUtf8(hold ? bytes.substr(0, bytes.size() - 2) : bytes);
  }
  if (!text.empty() && cups.writeRequestData(job_->http, text.data(), text.size()) != HTTP_STATUS_CONTINUE) {
    // The stream is broken: this job is lost, the line will go into a new one on Retry.
    const std::string reason = "job " + std::to_string(job_->id) + " on queue " + job_->queue +
                               " broke off: " + LastError(cups);
    job_->Cancel();
    job_.reset();
    RaisePrinter(err::kPrinterFault, reason);
  }
  job_->heldLineEnd = hold;
}

void CupsPrinterPort::EndPrintout() {
  if (!job_) return;
  std::unique_ptr<Job> job = std::move(job_);
  Logged([&] {
    if (job->pages) {
      // The page under way and the document's end; a failure shows in the finish.
      const std::string end = job->pages->End();
      job->cups->writeRequestData(job->http, end.data(), end.size());
    }
    const ipp_status_t finished = job->cups->finishDocument(job->http, job->queue.c_str());
    if (finished > IPP_STATUS_OK_EVENTS_COMPLETE)
      RaisePrinter(err::kPrinterFault, "queue " + job->queue + " did not finish job " + std::to_string(job->id) +
                                           ": " + LastError(*job->cups));
  });
}

std::string PrinterPathProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  if (fs::is_directory(p, ec)) return "is a directory, not a printer or a file";
  if (fs::exists(fs::symlink_status(p, ec)) || path.starts_with("/dev/")) return {};
  const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec)) return "its directory " + parent.string() + " does not exist";
  return {};
}

std::unique_ptr<PrinterPort> OpenPrinterPort(const std::optional<PrinterChoice>& choice) {
  if (!choice) return std::make_unique<CupsPrinterPort>();
  if (choice->kind == PrinterChoice::Kind::path) return std::make_unique<PathPrinterPort>(choice->name);
  return std::make_unique<CupsPrinterPort>(choice->name);
}

std::optional<PrinterChoice> ParsePrinterOption(std::string_view text, std::string& problem) {
  if (text.empty()) {
    problem = "--printer needs cups, cups:QUEUE or a path, not an empty text";
    return std::nullopt;
  }
  if (text == "cups:") {
    problem = "--printer cups: names no queue; give cups:QUEUE, or cups for the default printer";
    return std::nullopt;
  }
  if (text == "cups") return PrinterChoice{PrinterChoice::Kind::cupsDefault, ""};
  if (text.starts_with("cups:")) return PrinterChoice{PrinterChoice::Kind::cupsQueue, std::string(text.substr(5))};
  return PrinterChoice{PrinterChoice::Kind::path, std::string(text)};
}

}  // namespace console

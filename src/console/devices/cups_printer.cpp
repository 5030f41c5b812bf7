#include "console/devices/cups_printer.h"

#include <dlfcn.h>

// Only for the types and declarations: libcups and the many libraries under it are opened when
// the first printout needs them, so starting the program (and the batch commands) never pays for
// loading them.
#include <cups/cups.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "console/format/error.h"
#include "console/format/paper.h"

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
           Find(l, finishDocument, "cupsFinishDocument");
  }
};

// The library by file name, opened once and kept for the life of the process (libcups keeps
// threads and per-thread state that must not outlive its code). Null when it cannot be opened or
// lacks a function.
const CupsLibrary* OpenCups(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, CupsLibrary> opened;
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto found = opened.find(name); found != opened.end()) return &found->second;
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  CupsLibrary cups;
  if (!cups.Load(library)) {
    dlclose(library);
    return nullptr;
  }
  return &opened.emplace(name, cups).first->second;
}

// The library, or "not ready" when there is none to print through.
const CupsLibrary& NeedCups(const std::string& name) {
  const CupsLibrary* cups = OpenCups(name);
  if (!cups) Raise(err::kPrinterNotReady);
  return *cups;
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

// The queue as CUPS reports it now, or the error its state stands for.
DestPtr ReadyDestination(const CupsLibrary& cups, const std::string& queue) {
  DestPtr dest(cups.getNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr),
               DestDeleter{&cups});
  if (!dest) Raise(err::kPrinterNotReady);
  const char* reasons = cups.getOption("printer-state-reasons", dest->num_options, dest->options);
  if (Contains(reasons, "media-empty") || Contains(reasons, "media-needed")) Raise(err::kOutOfPaper);
  const char* state = cups.getOption("printer-state", dest->num_options, dest->options);
  if (state && std::strcmp(state, "5") == 0) Raise(err::kPrinterNotReady);  // stopped
  const char* accepting = cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting && std::strcmp(accepting, "false") == 0) Raise(err::kPrinterNotReady);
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
  const CupsLibrary* cups = OpenCups(library);
  if (!cups) return false;
  DestPtr dest(cups->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr), DestDeleter{cups});
  return dest != nullptr;
}

void CupsPrinterPort::BeginPrintout(std::string_view title) { title_ = title; }

void CupsPrinterPort::Send(std::string_view bytes) {
  // The queue a job went to stays its queue, even when the default destination changes meanwhile.
  const CupsLibrary& cups = NeedCups(library_);
  const DestPtr dest = ReadyDestination(cups, job_ ? job_->queue : queue_);
  if (!job_) {
    // A connection of the job's own carries its document from the first line to the last.
    auto job = std::make_unique<Job>();
    job->cups = &cups;
    job->queue = dest->name;
    job->http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                             kConnectTimeoutMs, nullptr);
    if (!job->http) Raise(err::kPrinterNotReady);
    const std::string title = title_.empty() ? "talvena" : title_;
    job->id = cups.createJob(job->http, job->queue.c_str(), title.c_str(), 0, nullptr);
    if (job->id <= 0) Raise(ErrorForRefusal(cups.lastError()));
    if (cups.startDocument(job->http, job->queue.c_str(), job->id, title.c_str(), CUPS_FORMAT_TEXT, 1) !=
        HTTP_STATUS_CONTINUE) {
      job->Cancel();
      Raise(err::kPrinterFault);
    }
    job_ = std::move(job);
  }
  // The line end after a form feed is held until more follows: after the printout's last form
  // feed it would start a page of its own, and a page printer would put out an empty sheet.
  std::string text = job_->heldLineEnd ? "\r\n" : "";
  const bool hold = bytes.ends_with("\f\r\n");
  text += PrintoutToUtf8(hold ? bytes.substr(0, bytes.size() - 2) : bytes);
  if (cups.writeRequestData(job_->http, text.data(), text.size()) != HTTP_STATUS_CONTINUE) {
    // The stream is broken: this job is lost, the line will go into a new one on Retry.
    job_->Cancel();
    job_.reset();
    Raise(err::kPrinterFault);
  }
  job_->heldLineEnd = hold;
}

void CupsPrinterPort::EndPrintout() {
  if (!job_) return;
  std::unique_ptr<Job> job = std::move(job_);
  const ipp_status_t finished = job->cups->finishDocument(job->http, job->queue.c_str());
  if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) Raise(err::kPrinterFault);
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

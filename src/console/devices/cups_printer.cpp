#include "console/devices/cups_printer.h"

#include <cups/cups.h>

#include <cstring>
#include <string_view>

#include "console/format/error.h"
#include "console/format/paper.h"

namespace console {

namespace {

constexpr int kConnectTimeoutMs = 10000;

struct DestDeleter {
  void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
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
DestPtr ReadyDestination(const std::string& queue) {
  DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr));
  if (!dest) Raise(err::kPrinterNotReady);
  const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
  if (Contains(reasons, "media-empty") || Contains(reasons, "media-needed")) Raise(err::kOutOfPaper);
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  if (state && std::strcmp(state, "5") == 0) Raise(err::kPrinterNotReady);  // stopped
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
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
  std::string queue;  // the destination's name when the job was opened
  http_t* http = nullptr;
  int id = 0;
  bool heldLineEnd = false;

  ~Job() {
    if (http) httpClose(http);
  }
  // Gives up a job that cannot go on: CUPS is told to drop it.
  void Cancel() {
    if (id > 0 && http) cupsCancelJob2(http, queue.c_str(), id, 0);
  }
};

CupsPrinterPort::CupsPrinterPort(std::string queue) : queue_(std::move(queue)) {}

CupsPrinterPort::~CupsPrinterPort() {
  try {
    EndPrintout();
  } catch (const DeviceError&) {
  }
}

int CupsPrinterPort::jobId() const { return job_ ? job_->id : 0; }

bool CupsPrinterPort::HasDefaultDestination() {
  DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  return dest != nullptr;
}

void CupsPrinterPort::BeginPrintout(std::string_view title) { title_ = title; }

void CupsPrinterPort::Send(std::string_view bytes) {
  // The queue a job went to stays its queue, even when the default destination changes meanwhile.
  const DestPtr dest = ReadyDestination(job_ ? job_->queue : queue_);
  if (!job_) {
    // A connection of the job's own carries its document from the first line to the last.
    auto job = std::make_unique<Job>();
    job->queue = dest->name;
    job->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             kConnectTimeoutMs, nullptr);
    if (!job->http) Raise(err::kPrinterNotReady);
    const std::string title = title_.empty() ? "talvena" : title_;
    job->id = cupsCreateJob(job->http, job->queue.c_str(), title.c_str(), 0, nullptr);
    if (job->id <= 0) Raise(ErrorForRefusal(cupsLastError()));
    if (cupsStartDocument(job->http, job->queue.c_str(), job->id, title.c_str(), CUPS_FORMAT_TEXT, 1) !=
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
  if (cupsWriteRequestData(job_->http, text.data(), text.size()) != HTTP_STATUS_CONTINUE) {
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
  const ipp_status_t finished = cupsFinishDocument(job->http, job->queue.c_str());
  if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) Raise(err::kPrinterFault);
}

PrinterChoice ParsePrinterOption(std::string_view text) {
  if (text == "cups" || text == "cups:") return {PrinterChoice::Kind::cupsDefault, ""};
  if (text.starts_with("cups:") && text.size() > 5)
    return {PrinterChoice::Kind::cupsQueue, std::string(text.substr(5))};
  return {PrinterChoice::Kind::path, std::string(text)};
}

}  // namespace console

#pragma once
// A private CUPS scheduler for one test: its own configuration, spool, cache, state and log
// directories under a temporary directory, listening on a loopback port, stopped when the object
// goes. Queues: "raw", a file device that keeps the job's bytes as they came (the default
// destination), "pdf", a cups-pdf queue writing into the temporary directory, and "paper", a
// queue that reports its media empty.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

class CupsServer {
 public:
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Empty when the scheduler runs; otherwise why it could not be started.
  const std::string& failure() const { return failure_; }
  // "127.0.0.1:PORT", also put in CUPS_SERVER for libcups in this process.
  const std::string& address() const { return address_; }
  const std::filesystem::path& rawOutput() const { return rawOutput_; }
  const std::filesystem::path& pdfDirectory() const { return pdfDir_; }
  std::filesystem::path root() const { return dir_.path(); }

  // Runs one of the CUPS administration commands (cupsdisable, cupsenable, ...) against this
  // scheduler; returns its exit status.
  int Admin(const std::string& command, const std::string& queue) const;
  // The same with any arguments after the server's address ("-r", "why", "raw").
  int Admin(const std::string& command, const std::vector<std::string>& args) const;
  // Waits (up to timeoutMs) until every job has left the queues; false on time-out.
  bool WaitIdle(int timeoutMs) const;
  // The scheduler's error log, for messages.
  std::string Log() const;
  // The job-name of every job the scheduler keeps (finished ones too), oldest first; `problem`
  // says why when it could not be asked.
  std::vector<std::string> JobNames(std::string& problem) const;

 private:
  bool Start();
  TempDir dir_;
  std::string failure_;
  std::string address_;
  std::string instance_;
  std::filesystem::path pdfConf_;
  std::filesystem::path rawOutput_;
  std::filesystem::path pdfDir_;
  pid_t pid_ = -1;
};

// A loopback port nothing listens on: one taken from the kernel and let go again; 0 when none came.
int FreePort();

// The scheduler of this test program, started at the first call and stopped at exit: libcups
// keeps the server it first talked to, so one program talks to one scheduler.
CupsServer& TheCupsServer();

}  // namespace testing_support

#pragma once
// A wrapper around SQLite's default VFS for in-process tests: while one lives every connection the
// history's SQL wrapper opens goes through it (other connections, such as a test's own look at the
// file, do not); it counts every write and sync made through it (to any file: database or journal)
// and, when armed at step N, fails that step with an I/O error or ends the process there (in a
// forked child: the program killed at exactly that write), so that a test walks a commit step by
// step.
#include <memory>
#include <vector>

namespace testing_support {

class FaultVfs {
 public:
  enum class Fault { none, fail, crash };
  struct Step {
    bool sync = false;     // an xSync; else an xWrite
    bool database = false; // on the main database file; else on another (the journal)
  };
  // The exit status of a process ended by Fault::crash.
  static constexpr int kCrashStatus = 86;

  // Registered, and named to the wrapper, until destroyed; `at` counts from 1. One at a time.
  explicit FaultVfs(Fault fault = Fault::none, long at = 0);
  ~FaultVfs();
  static constexpr const char* kName = "talvena-fault";
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  bool registered() const { return registered_; }
  // Every write and sync seen, in order, the one that failed included.
  const std::vector<Step>& steps() const { return steps_; }
  // Whether the step `at` came (and was failed).
  bool fired() const { return fired_; }

  // For the wrapped files' methods: true when this step is to fail.
  bool Take(Step step);

 private:
  struct Registration;  // SQLite's own VFS structure
  std::unique_ptr<Registration> registration_;
  Fault fault_;
  long at_;
  bool fired_ = false;
  bool registered_ = false;
  std::vector<Step> steps_;
};

}  // namespace testing_support

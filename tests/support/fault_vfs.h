#pragma once
// A wrapper around SQLite's default VFS for in-process tests: while one lives it is the default
// VFS, counts every write and sync made through it (to any file: database or journal) and, when
// armed at step N, fails that step with an I/O error or ends the process there (in a forked
// child: the program killed at exactly that write), so that a test walks a commit step by step.
#include <sqlite3.h>

#include <string>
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

  // Registered as the default VFS until destroyed; `at` counts from 1. One at a time.
  explicit FaultVfs(Fault fault = Fault::none, long at = 0);
  ~FaultVfs();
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
  sqlite3_vfs vfs_{};
  Fault fault_;
  long at_;
  bool fired_ = false;
  bool registered_ = false;
  std::vector<Step> steps_;
};

}  // namespace testing_support

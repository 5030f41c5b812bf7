#include "console/terminal/signals.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace console {

namespace {

// Faults: the state of the program cannot be trusted, so nothing waits for a safe step.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Requests to end (their default action ends the process).
constexpr int kRequests[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

std::vector<int> Handled() {
  std::vector<int> all(std::begin(kFaults), std::end(kFaults));
  all.insert(all.end(), std::begin(kRequests), std::end(kRequests));
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) all.push_back(s);
  return all;
}

bool IsFault(int sig) {
  for (int f : kFaults)
    if (f == sig) return true;
  return false;
}

enum : int { kIdle = 0, kPending = 1, kServing = 2 };

EndingHook g_hook;
volatile sig_atomic_t g_hookSet = 0;
volatile sig_atomic_t g_state = kIdle;
volatile sig_atomic_t g_signal = 0;
void (*g_restoreInSignal)() = nullptr;
int g_wakeFd = -1;
bool g_installed = false;
struct sigaction g_previous[NSIG];
bool g_taken[NSIG] = {};

// Back to whoever handled the signal before us (the default action, a sanitizer) and raised
// again: inside the handler the signal is blocked, so it arrives as soon as the handler returns.
void EndNow(int sig) {
  if (g_restoreInSignal) g_restoreInSignal();
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);
}

void OnSignal(int sig) {
  const int savedErrno = errno;
  if (IsFault(sig) || !g_hookSet) {
    EndNow(sig);
  } else if (g_state == kIdle) {
    g_signal = sig;
    g_state = kPending;
    if (g_wakeFd >= 0) {
      ssize_t unused = write(g_wakeFd, "s", 1);
      (void)unused;
    }
  }
  // Any later one finds the first already on its way to the hook, and the end it brings.
  errno = savedErrno;
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kRequests) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  return set;
}

// The hook, then the end the signal asked for. The other ending signals stay blocked to the end,
// so none of them can end the program before its hook is done, nor change how it ends.
[[noreturn]] void Serve(void (*restoreNormally)()) {
  const sigset_t ending = EndingSignals();
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  g_state = kServing;
  const int sig = g_signal;
  if (restoreNormally) restoreNormally();
  try {
    if (g_hook) g_hook(sig);
  } catch (...) {
    // The program ends all the same.
  }
  sigaction(sig, &g_previous[sig], nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(sig);
  // Whoever handled it before let the program live: it ends all the same, as the signal asked.
  _exit(128 + sig);
}

}  // namespace

void SetEndingHook(EndingHook hook) {
  g_hookSet = 0;
  g_hook = std::move(hook);
  g_hookSet = g_hook ? 1 : 0;
}

namespace terminal_signals {

void Install(void (*restoreInSignal)(), int wakeFd) {
  g_restoreInSignal = restoreInSignal;
  g_wakeFd = wakeFd;
  g_state = kIdle;
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  // Two arriving together are taken one after the other, so the one taken first stays first.
  action.sa_mask = EndingSignals();
  for (int s : Handled()) {
    g_taken[s] = false;
    // Taken and the previous action read in one call (sixty-odd signals: the start-up pays for
    // each call). A signal ignored by whoever started us (nohup, a shell script's trap) is
    // ignored again at once; one arriving in between finds no hook yet and goes to that action.
    if (sigaction(s, &action, &g_previous[s]) != 0) continue;
    g_taken[s] = true;
    if (g_previous[s].sa_handler == SIG_IGN) {
      sigaction(s, &g_previous[s], nullptr);
      g_taken[s] = false;
    }
  }
  g_installed = true;
}

void Remove() {
  if (!g_installed) return;
  for (int s : Handled())
    if (g_taken[s]) sigaction(s, &g_previous[s], nullptr);
  g_installed = false;
  g_wakeFd = -1;
  g_restoreInSignal = nullptr;
}

void ServePending(void (*restoreNormally)()) {
  if (g_state != kPending) return;
  Serve(restoreNormally);
}

void ServeHangup(void (*restoreNormally)()) {
  if (!g_hookSet) return;
  if (g_state == kIdle) {
    // Blocked first, so a signal cannot slip in between the look and the claim.
    const sigset_t ending = EndingSignals();
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    if (g_state == kIdle) {
      g_signal = SIGHUP;
      g_state = kPending;
    }
  }
  Serve(restoreNormally);
}

}  // namespace terminal_signals

void TellOnStandardError(std::string_view text) {
  constexpr int kPatienceMs = 2000;
  while (!text.empty()) {
    pollfd out{STDERR_FILENO, POLLOUT, 0};
    const int ready = poll(&out, 1, kPatienceMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace console

#pragma once
// Signals that end the program while the terminal host has the terminal. Every one of them whose
// default action ends the process puts the terminal back first (tty settings, normal screen,
// visible cursor) and then ends the process as the signal would have.
#include <functional>
#include <string_view>

namespace console {

// Run once before the program ends on a signal that asks it to end (Ctrl+C, Ctrl+\, a closed
// terminal, kill, SIGUSR1, SIGALRM, ...), or because the host found the terminal gone, which
// counts as SIGHUP. It runs on the main thread at the terminal host's next step (the host
// waiting for a key, pausing, or presenting the screen), never inside the signal handler, so it
// may allocate, write files and print; the terminal has already been put back, so what it
// prints on standard error stays visible. The signal number is passed. When it returns (or
// throws), the signal ends the program.
//
// While a hook is set, those signals wait for that step. The other ending signals are held off
// until the hook is done (a session manager sends TERM and HUP together at logout): a second one
// cannot cut the hook short, and the program ends with the first signal. Faults (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) never wait: the program's state cannot be trusted then.
using EndingHook = std::function<void(int signal)>;
void SetEndingHook(EndingHook hook);

namespace terminal_signals {

// Taken over while the host has the terminal. restoreInSignal must be async-signal-safe; wakeFd
// is written to so that a wait in the host ends.
void Install(void (*restoreInSignal)(), int wakeFd);
void Remove();
// At a step of the host: when an ending signal is waiting, puts the terminal back with
// restoreNormally, runs the hook and ends the program with the signal. Returns otherwise.
void ServePending(void (*restoreNormally)());
// The terminal has gone (end of input, a failed read or write): ends the program as a SIGHUP
// would, hook first, or with the ending signal already waiting. Returns only when no hook is set.
void ServeHangup(void (*restoreNormally)());

}  // namespace terminal_signals

// Writes text to standard error for the user, without waiting long: it may be the terminal that
// has just gone, or one that no longer reads.
void TellOnStandardError(std::string_view text);

}  // namespace console

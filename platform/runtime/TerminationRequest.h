#pragma once

// A request from outside to end the program: SIGTERM (logout, kill), SIGINT (Ctrl+C) or SIGHUP
// (its terminal or session gone). One thread of ours waits for these signals and every other
// thread keeps them blocked, so no handler runs inside whatever a thread is doing, and no
// library's own handler (the Firebird client installs one) races our ending.

// Call it first in main, before any thread starts: threads inherit the blocked signals.
// Returns a descriptor that has bytes to read once a request came, for the event loop to watch;
// the same one on every call.
int watchTerminationSignals();

// True once a request came. Long work checks it between its steps.
bool terminationRequested();

// Marks a request as the signals do; tests use it, and take it back for the next case.
void requestTermination();
void withdrawTerminationRequest();

// While one lives, a request ends the process at once with exit code 0, without waiting for the
// event loop: for a call that holds the GUI thread and leaves nothing half done when cut short,
// such as the connect at start-up.
class TerminationEndsProcess
{
public:
    TerminationEndsProcess();
    ~TerminationEndsProcess();
    TerminationEndsProcess(const TerminationEndsProcess &) = delete;
    TerminationEndsProcess &operator=(const TerminationEndsProcess &) = delete;
};

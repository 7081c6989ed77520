#include "platform/runtime/TerminationRequest.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<bool> requested{false};
std::atomic<int> endingAtOnce{0};
int notice[2] = {-1, -1};

void tellEventLoop()
{
    if (notice[1] < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(notice[1], &byte, 1);
}

[[noreturn]] void waitForSignals(sigset_t signals)
{
    for (;;) {
        int signal = 0;
        if (::sigwait(&signals, &signal) != 0)
            continue;
        requested.store(true);
        // The GUI thread is held by a call that no event reaches: end here, before any
        // exit handler could run beside it.
        if (endingAtOnce.load() > 0)
            ::_exit(0);
        tellEventLoop();
    }
}

} // namespace

int watchTerminationSignals()
{
    static const int descriptor = [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&signals, signal);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        if (::pipe2(notice, O_CLOEXEC | O_NONBLOCK) != 0)
            notice[0] = notice[1] = -1;
        std::thread(waitForSignals, signals).detach();
        return notice[0];
    }();
    return descriptor;
}

bool terminationRequested()
{
    return requested.load(std::memory_order_relaxed);
}

void requestTermination()
{
    requested.store(true);
    tellEventLoop();
}

void withdrawTerminationRequest()
{
    requested.store(false);
}

TerminationEndsProcess::TerminationEndsProcess()
{
    ++endingAtOnce;
    // A request that came just before still ends the process here.
    if (requested.load())
        ::_exit(0);
}

TerminationEndsProcess::~TerminationEndsProcess()
{
    --endingAtOnce;
}

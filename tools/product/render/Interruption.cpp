#include "Interruption.h"

#include "AtomicFile.h"

#include <pthread.h>
#include <unistd.h>
#include <csignal>
#include <thread>

namespace {

sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    return signals;
}

[[noreturn]] void endBySignal(int signal)
{
    AtomicFile::abandonAll();
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // not reached: the default action ends the process
}

}  // namespace

void endCleanlyOnStopSignals()
{
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Detached: it waits for as long as the process lives.
    std::thread([signals] {
        int taken = 0;
        while (sigwait(&signals, &taken) != 0) {
        }
        endBySignal(taken);
    }).detach();
}

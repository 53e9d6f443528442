#include "platform/quit_signals.h"

#include <array>
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace failsafe {

namespace {

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t quitSignal = 0;
volatile std::sig_atomic_t signalEndsProgram = 0;
volatile std::sig_atomic_t signalExitCode = 0;
pid_t forkingProcess = 0;

extern "C" void onQuitSignal(int) {
    if (signalEndsProgram != 0) {
        _exit(signalExitCode);
    }
    quitSignal = 1;
}

extern "C" void noteForkingProcess() {
    forkingProcess = getpid();
}

// Runs in every child forked while a quit signal ends the program, before the child
// goes on: the kernel kills it when its parent goes, however the parent goes.
extern "C" void tieChildToParent() {
    if (signalEndsProgram == 0) {
        return;
    }
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // The parent may have gone between the fork and the line above.
    if (getppid() != forkingProcess) {
        _exit(0);
    }
}

void catchUnlessIgnored(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction handler {};
    handler.sa_handler = onQuitSignal;
    sigemptyset(&handler.sa_mask);
    // Without SA_RESTART: a blocking call the signal interrupts returns (EINTR)
    // instead of waiting on, deaf to the request, for something that may never come.
    handler.sa_flags = 0;
    sigaction(signal, &handler, nullptr);
}

} // namespace

void catchQuitSignals() {
    static bool caught = false;
    if (caught) {
        return;
    }
    caught = true;
    pthread_atfork(noteForkingProcess, nullptr, tieChildToParent);
    for (const int signal : kQuitSignals) {
        catchUnlessIgnored(signal);
    }
}

bool quitSignalled() {
    return quitSignal != 0;
}

QuitSignalsEndProgram::QuitSignalsEndProgram(int exitCode) {
    signalExitCode = exitCode;
    signalEndsProgram = 1;
}

QuitSignalsEndProgram::~QuitSignalsEndProgram() {
    signalEndsProgram = 0;
}

} // namespace failsafe

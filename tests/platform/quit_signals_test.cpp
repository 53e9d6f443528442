#include "platform/quit_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace failsafe {
namespace {

// Runs body in a child process and returns its wait status.
template <typename Body> int statusOfChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool exitedWith(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

struct SignalCase {
    const char* name;
    int signal;
};

constexpr std::array<SignalCase, 3> kQuitSignalCases{{
    {"SIGTERM", SIGTERM},
    {"SIGINT", SIGINT},
    {"SIGHUP", SIGHUP},
}};

TEST(QuitSignals, EachQuitSignalIsARequestNotAnEnd) {
    for (const SignalCase& c : kQuitSignalCases) {
        SCOPED_TRACE(c.name);
        const int status = statusOfChild([&] {
            signal(c.signal, SIG_DFL);
            catchQuitSignals();
            if (quitSignalled()) {
                return 1;
            }
            raise(c.signal);
            return quitSignalled() ? 0 : 2;
        });
        EXPECT_TRUE(exitedWith(status, 0)) << status;
    }
}

TEST(QuitSignals, ASignalIgnoredByWhoeverStartedTheGameStaysIgnored) {
    const int status = statusOfChild([] {
        signal(SIGHUP, SIG_IGN);
        catchQuitSignals();
        raise(SIGHUP);
        return quitSignalled() ? 1 : 0;
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
}

// A read that never gets its bytes ends when a quit signal comes: the signal is
// sent again and again, so that one lands while the child is in the read.
TEST(QuitSignals, ABlockingCallReturnsWhenAQuitSignalComes) {
    for (const SignalCase& c : kQuitSignalCases) {
        SCOPED_TRACE(c.name);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            signal(c.signal, SIG_DFL);
            catchQuitSignals();
            int never[2];
            if (pipe(never) != 0 || write(ready[1], "r", 1) != 1) {
                _exit(3);
            }
            char byte = 0;
            const ssize_t got = read(never[0], &byte, 1);
            _exit(got < 0 && errno == EINTR && quitSignalled() ? 0 : 1);
        }
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 200 && !ended; ++i) {
            kill(child, c.signal);
            usleep(10'000);
            ended = waitpid(child, &status, WNOHANG) == child;
        }
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << "the read outlived the signal";
        EXPECT_TRUE(exitedWith(status, 0)) << status;
    }
}

struct BlockingWaitCase {
    const char* name;
    int signal;
    bool endsWithTheCodeGiven; // SIGKILL cannot be caught: only the box's end is asked of it
};

// Waits up to two seconds for the child to end; kills it when it does not.
bool endsSoon(pid_t child, int& status) {
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) {
            return true;
        }
        usleep(10'000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

// A program waits on a message box shown by a process of its own, as SDL does on
// X11, and is signalled: the program must end, and the box's process with it.
TEST(QuitSignals, DuringABlockingWaitASignalEndsTheProgramAndWhatItForked) {
    constexpr std::array<BlockingWaitCase, 4> kCases{{
        {"SIGTERM", SIGTERM, true},
        {"SIGINT", SIGINT, true},
        {"SIGHUP", SIGHUP, true},
        {"SIGKILL", SIGKILL, false},
    }};
    for (const BlockingWaitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        int ready[2];
        int boxAlive[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(boxAlive), 0);
        const pid_t program = fork();
        if (program == 0) {
            signal(c.signal, SIG_DFL);
            catchQuitSignals();
            // The code a failed start gives, not the 0 of a quit game.
            const QuitSignalsEndProgram signalEndsProgram(7);
            if (fork() == 0) {
                // The box: tells its id, then holds boxAlive's write end while it lives.
                const pid_t box = getpid();
                if (write(ready[1], &box, sizeof box) != sizeof box) {
                    _exit(3);
                }
                for (;;) {
                    pause();
                }
            }
            close(boxAlive[1]);
            for (;;) {
                pause();
            }
        }
        close(ready[1]);
        close(boxAlive[1]);
        pid_t box = 0;
        ASSERT_EQ(read(ready[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
        kill(program, c.signal);
        int status = 0;
        EXPECT_TRUE(endsSoon(program, status)) << "the program outlived the signal";
        if (c.endsWithTheCodeGiven) {
            EXPECT_TRUE(exitedWith(status, 7)) << status;
        }
        // All write ends closed: the box's process is gone.
        pollfd closed{boxAlive[0], POLLIN, 0};
        const bool boxEnded = poll(&closed, 1, 2000) == 1;
        EXPECT_TRUE(boxEnded) << "the box's process outlived the program";
        if (!boxEnded) {
            kill(box, SIGKILL);
        }
        close(ready[0]);
        close(boxAlive[0]);
    }
}

} // namespace
} // namespace failsafe

#include "platform/standard_streams.h"

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace failsafe {
namespace {

// In a child started with the given descriptors closed: after the call each of 0-2
// is open on /dev/null or as it was, and the next file opened takes none of them.
int childExitCode(const std::array<bool, 3>& closed) {
    const pid_t child = fork();
    if (child == 0) {
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            if (closed[descriptor]) {
                close(descriptor);
            }
        }
        openMissingStandardStreams();
        struct stat null {};
        stat("/dev/null", &null);
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            struct stat info {};
            if (fstat(descriptor, &info) != 0) {
                _exit(10 + descriptor);
            }
            if (closed[descriptor] && info.st_rdev != null.st_rdev) {
                _exit(20 + descriptor);
            }
        }
        const int next = open("/dev/null", O_RDONLY);
        _exit(next > 2 ? 0 : 30);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardStreams, AClosedOneIsOpenedOnDevNullSoThatNoFileTakesItsNumber) {
    struct Case {
        const char* name;
        std::array<bool, 3> closed;
    };
    const std::array<Case, 5> cases{{
        {"none closed", {false, false, false}},
        {"stdin", {true, false, false}},
        {"stdout", {false, true, false}},
        {"stderr", {false, false, true}},
        {"all three", {true, true, true}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(childExitCode(c.closed), 0);
    }
}

} // namespace
} // namespace failsafe

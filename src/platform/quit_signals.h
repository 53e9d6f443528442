#pragma once

namespace failsafe {

// SIGTERM, SIGINT and SIGHUP ask the game to quit, as closing its window does: the
// request is read between frames. A signal that whoever started the game ignores
// (nohup, a background job) stays ignored.
void catchQuitSignals();
bool quitSignalled();

// While one of these lives the program holds nothing but a blocking wait (the failure
// message), so a quit signal ends it there and then with the exit code given. Any process
// forked meanwhile (the one some message boxes are shown by) is ended with it, even
// when the program is killed outright.
class QuitSignalsEndProgram {
public:
    explicit QuitSignalsEndProgram(int exitCode);
    ~QuitSignalsEndProgram();
    QuitSignalsEndProgram(const QuitSignalsEndProgram&) = delete;
    QuitSignalsEndProgram& operator=(const QuitSignalsEndProgram&) = delete;
};

} // namespace failsafe

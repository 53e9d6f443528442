/*
 * Turns the text of a replay script into a list of ReplayCommands and answers questions about that
 * list. Each line is split into words, its first word is looked up in the kVerbs table, and the
 * reader found there checks the other words and fills in the command. parseReplayScript does this
 * line by line and stops at the first error; loadReplayScript reads the file, bounds its size and
 * deals with a last line that was cut. The remaining functions look up the clock, data and final
 * commands in a parsed list.
 */
#include "demo/replay_commands.h"
#include "headless/headless_platform.h"
#include "options/text.h"
#include "platform/data_folder.h"
#include "platform/game_keys.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>

namespace failsafe {

namespace {

// The words of a line up to its comment.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    // Without a '#' find gives npos, and substr then takes the whole line. The mark also ends a
    // word it touches: "frames 2#x" reads as "frames 2".
    const std::string_view line = std::string_view(text).substr(0, text.find('#'));
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < line.size() && !isBlank(line[i])) {
            ++i;
        }
        // Blanks at the end of the line bring i to the end with no word begun, so no empty word is
        // added.
        if (i > begin) {
            words.emplace_back(line.substr(begin, i - begin));
        }
    }
    return words;
}

bool parseSeconds(const std::string& word, double& seconds) {
    return readDecimal(word, 0.0, kMaxReplayFrameTime, false, seconds);
}

bool parseInt32(const std::string& word, std::int32_t& value) {
    return readWholeNumber(word, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max(), value);
}

using Words = std::vector<std::string>;

bool readKeys(const Words& words, ReplayCommand& command, std::string& error) {
    // words[0] is the command itself, so "keys W SPACE" counts as 2. The bound keeps the loop
    // below inside the fixed array command.keys. "keys" alone passes with keyCount 0, which is how
    // a script releases everything.
    if (words.size() - 1 > static_cast<std::size_t>(kMaxReplayKeys)) {
        error = "keys takes at most " + std::to_string(kMaxReplayKeys) + " names";
        return false;
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::int32_t key = gameKeyIndexNamed(words[i]);
        if (key < 0) {
            error = "unknown key '" + words[i] + "' (keys: " + gameKeyList() + ")";
            return false;
        }
        // The script holds names and the command holds virtual-key codes. A name given twice takes
        // two places.
        command.keys[command.keyCount] = kGameKeys[key].virtualKey;
        ++command.keyCount;
    }
    return true;
}

// A shot's name becomes a file in the shot folder, so it may not lead anywhere else.
bool isPlainFileName(const std::string& name) {
    // Both kinds of slash are refused, and so are the two names that stand for folders.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
           name != "..";
}

bool readShotName(const Words& words, ReplayCommand& command, std::string& error) {
    if (!isPlainFileName(words[1])) {
        error = "shot name '" + words[1] + "' must be a plain file name";
        return false;
    }
    command.name = words[1];
    return true;
}

// Like the other readers that leave error empty, this one only says no; parseWords then supplies
// the usage text from the table.
bool readSeconds(const Words& words, ReplayCommand& command, std::string&) {
    return parseSeconds(words[1], command.seconds);
}

bool readFrameCount(const Words& words, ReplayCommand& command, std::string&) {
    return parseInt32(words[1], command.amount) && command.amount >= 0;
}

bool readMotion(const Words& words, ReplayCommand& command, std::string&) {
    return parseInt32(words[1], command.amount);
}

bool readButton(const Words& words, ReplayCommand& command, std::string&) {
    // down stays false for "up" and for a wrong word alike, so the result has to test for "up" as
    // well.
    command.down = words[1] == "down";
    return command.down || words[1] == "up";
}

bool readClockRate(const Words& words, ReplayCommand& command, std::string&) {
    std::int32_t rate = 0;
    // The rate is read as 32 bits, so it ends at 2147483647 although the field holds 64.
    if (!parseInt32(words[1], rate) || rate <= 0) {
        return false;
    }
    command.rate = rate;
    return true;
}

bool readNothing(const Words&, ReplayCommand&, std::string&) {
    return true;
}

bool readDataHash(const Words& words, ReplayCommand& command, std::string&) {
    command.name = words[1];
    // Only lower-case digits pass, since otherDataWarning compares the hash as plain text.
    return command.name.size() == 16 &&
           command.name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The state line as the runner prints it: its words, one space apart.
bool readFinalState(const Words& words, ReplayCommand& command, std::string&) {
    // Runs of blanks shrink to one space: "final  a   b" gives "a b". endsAsRecorded compares
    // character by character, so the spacing has to be the same on both sides.
    for (std::size_t i = 1; i < words.size(); ++i) {
        command.name += (i > 1 ? " " : "") + words[i];
    }
    return words.size() > 1;
}

// One command word: the number of words after it (-1: any), the reader of those
// words, and what it says when they do not fit (a reader may say more itself).
struct Verb {
    const char* name;
    ReplayOp op;
    std::int32_t arity;
    bool (*read)(const Words& words, ReplayCommand& command, std::string& error);
    // Shown when the word count is wrong or the reader gave no message. It is empty for keys,
    // whose reader takes any count and sets its own message whenever it fails.
    const char* usage;
    const char* synopsis; // for the runner's --help
    const char* help;
};

// The order here is the order of the help text. The array size has to match the number of entries:
// a spare one would have a null name, which parseWords would compare with.
constexpr std::array<Verb, 11> kVerbs{{
    {"clock", ReplayOp::Clock, 1, readClockRate,
     "clock takes one whole number of counter ticks per second, above 0", "clock HZ",
     "the counter's ticks per second, before any frames (default 10^9)"},
    {"dt", ReplayOp::FrameTime, 1, readSeconds, "dt takes one number of seconds, from 0 to 3600",
     "dt SECONDS", "frame time of the frames that follow (default 1/60, at most 3600)"},
    {"keys", ReplayOp::Keys, -1, readKeys, "", "keys NAME ...",
     "the keys held from now on; keys alone releases them all"},
    {"mouse", ReplayOp::Mouse, 1, readMotion, "mouse takes one whole number of counts", "mouse DX",
     "horizontal mouse motion, read at the next poll"},
    {"button", ReplayOp::Button, 1, readButton, "button takes down or up", "button down|up",
     "the first mouse button"},
    {"frames", ReplayOp::Frames, 1, readFrameCount, "frames takes one whole number, 0 or more", "frames N",
     "run N frames"},
    {"shot", ReplayOp::Shot, 1, readShotName, "shot takes one name", "shot NAME",
     "write DIR/NAME.png of the picture (with --shots DIR)"},
    {"state", ReplayOp::State, 0, readNothing, "state takes nothing", "state", "print the game's state"},
    {"sounds", ReplayOp::Sounds, 0, readNothing, "sounds takes nothing", "sounds",
     "print the effects played since the last sounds line"},
    {"data", ReplayOp::Data, 1, readDataHash, "data takes the data's hash, 16 hex digits", "data HASH",
     "the data a recording was made on: a warning when this data differs"},
    {"final", ReplayOp::Final, -1, readFinalState, "final takes the state line the recording ended in",
     "final STATE", "the state a recording ended in: exit code 3 when the replay ends in another"},
}};

// words must hold at least the command word; parseReplayLine calls this only when it does.
bool parseWords(const Words& words, ReplayCommand& command, std::string& error) {
    const auto verb = std::find_if(kVerbs.begin(), kVerbs.end(),
                                   [&](const Verb& candidate) { return words[0] == candidate.name; });
    if (verb == kVerbs.end()) {
        error = "unknown command '" + words[0] + "'";
        return false;
    }
    command.op = verb->op;
    // The reader runs only when the count fits, so a reader with arity 1 may use words[1]
    // unchecked. A negative arity skips the count.
    const bool fits = verb->arity < 0 || words.size() - 1 == static_cast<std::size_t>(verb->arity);
    if (fits && verb->read(words, command, error)) {
        return true;
    }
    if (error.empty()) {
        error = verb->usage;
    }
    return false;
}

} // namespace

std::string replayCommandLines() {
    constexpr std::size_t kHelpColumn = 18;
    std::string lines;
    for (const Verb& verb : kVerbs) {
        std::string head = std::string("  ") + verb.synopsis;
        // Pads to column 18, or by one blank when the synopsis reaches that far: "  dt SECONDS" is
        // 12 characters and gets 6 blanks.
        head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
        lines += head + verb.help + "\n";
    }
    return lines;
}

bool parseReplayLine(const std::string& text, std::int32_t lineNumber, ReplayCommand& command,
                     bool& isCommand, std::string& error) {
    // The readers for keys and final append to what the command holds, so it has to start empty
    // even when the caller passes a used one.
    command = ReplayCommand{};
    command.line = lineNumber;
    // Text ends at a NUL for the number parsers, so that "frames 1\0junk" would read as "frames 1".
    if (text.find('\0') != std::string::npos) {
        isCommand = true;
        error = "a NUL byte in the line";
        return false;
    }
    const std::vector<std::string> words = splitWords(text);
    isCommand = !words.empty();
    return !isCommand || parseWords(words, command, error);
}

bool parseReplayScript(const std::string& text, const std::string& scriptName,
                       std::vector<ReplayCommand>& commands, std::string& error) {
    // loadReplayScript may parse twice into the same list, so the commands of the first pass must
    // go. After an error the list holds the commands before the bad line.
    commands.clear();
    std::istringstream lines(text);
    std::string line;
    std::int32_t lineNumber = 0;
    bool clockMayCome = true;
    while (std::getline(lines, line)) {
        ++lineNumber;
        ReplayCommand command;
        bool isCommand = false;
        std::string message;
        if (!parseReplayLine(line, lineNumber, command, isCommand, message)) {
            error = scriptName + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        // The game reads its counter's rate once, as it starts.
        if (command.op == ReplayOp::Clock && !clockMayCome) {
            error =
                scriptName + ":" + std::to_string(lineNumber) + ": clock comes once, before the first frames";
            return false;
        }
        // A clock line closes the door behind itself, so a second one is refused. "frames 0"
        // closes it too, while dt, keys and the rest may come before the clock.
        if (isCommand && (command.op == ReplayOp::Clock || command.op == ReplayOp::Frames)) {
            clockMayCome = false;
        }
        if (isCommand) {
            commands.push_back(std::move(command));
        }
    }
    return true;
}

// A parsed script has at most one clock line, so the first found is the one.
std::int64_t scriptClockRate(const std::vector<ReplayCommand>& commands) {
    for (const ReplayCommand& command : commands) {
        if (command.op == ReplayOp::Clock) {
            return command.rate;
        }
    }
    return HeadlessPlatform::kFrequency;
}

const ReplayCommand* findReplayCommand(const std::vector<ReplayCommand>& commands, ReplayOp op) {
    // Searches from the end, so the last command of a kind wins. The pointer goes into the
    // caller's vector and holds only until that vector changes.
    const auto found = std::find_if(commands.rbegin(), commands.rend(),
                                    [op](const ReplayCommand& command) { return command.op == op; });
    return found == commands.rend() ? nullptr : &*found;
}

bool endsAsRecorded(const std::vector<ReplayCommand>& commands, const std::string& replayed,
                    std::string& said) {
    said.clear();
    const ReplayCommand* recorded = findReplayCommand(commands, ReplayOp::Final);
    if (recorded == nullptr) {
        return true;
    }
    const std::string line = "(line " + std::to_string(recorded->line) + ")";
    // With no final line there was nothing to compare; from here on said is filled in either way.
    if (recorded->name != replayed) {
        said = "the replay ends in another state than the recording " + line +
               ":\n  recorded: " + recorded->name + "\n  replayed: " + replayed;
        return false;
    }
    said = "the replay ends in the recorded state " + line;
    return true;
}

std::string otherDataWarning(const std::vector<ReplayCommand>& commands, const std::string& dataHash) {
    const ReplayCommand* data = findReplayCommand(commands, ReplayOp::Data);
    if (data == nullptr || data->name == dataHash) {
        return std::string();
    }
    return std::to_string(data->line) + ": recorded on other data (" + data->name + ") than this (" +
           dataHash + "); the replay may go another way";
}

bool loadReplayScript(const std::string& path, std::vector<ReplayCommand>& commands, std::string& error,
                      std::vector<std::string>& warnings) {
    std::vector<std::uint8_t> bytes;
    // One byte past the bound tells a script that is too long from one that just fits.
    if (!readFileStart(path, bytes, kMaxReplayScriptBytes + 1, error)) {
        return false;
    }
    if (bytes.size() > kMaxReplayScriptBytes) {
        error = path + ": longer than " + std::to_string(kMaxReplayScriptBytes >> 20) +
                " MB, the most a script may be";
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    // A recording killed or cut short may end inside a line: only whole lines count.
    const std::size_t wholeLines = text.rfind('\n') + 1;
    // The full text is parsed when it ends in a newline, when its whole lines hold an error, or
    // when they hold no data line. The last case lets a script written by hand end without a
    // newline. Otherwise commands already holds the whole lines, and the cut one stays out: after
    // a data line, a tail "keys W SP" is dropped, not reported as an unknown key.
    if (wholeLines == text.size() || !parseReplayScript(text.substr(0, wholeLines), path, commands, error) ||
        findReplayCommand(commands, ReplayOp::Data) == nullptr) {
        if (!parseReplayScript(text, path, commands, error)) {
            return false;
        }
    } else {
        const std::int32_t cutLine =
            static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        warnings.push_back(path + ":" + std::to_string(cutLine) +
                           ": the last line has no end, the file was cut there: that line is left out");
    }
    // A recording cut inside its final line gets both warnings, since that line was left out
    // above.
    if (findReplayCommand(commands, ReplayOp::Data) != nullptr &&
        findReplayCommand(commands, ReplayOp::Final) == nullptr) {
        warnings.push_back(path + ": the recording ends without its final line: it was cut short, and is "
                                  "replayed as far as it goes");
    }
    return true;
}

// For callers with no use for the warnings: they are dropped, and the result is the same.
bool loadReplayScript(const std::string& path, std::vector<ReplayCommand>& commands, std::string& error) {
    std::vector<std::string> warnings;
    return loadReplayScript(path, commands, error, warnings);
}

} // namespace failsafe

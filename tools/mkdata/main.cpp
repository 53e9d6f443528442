// failsafe-mkdata [OUT]          regenerates the data folder (default "data")
// failsafe-mkdata --sheet FILE   writes a PNG contact sheet of every texture
// failsafe-mkdata --sounds-sheet FILE   writes a PNG of every sound's waveform
// failsafe-mkdata --icons DIR    writes the desktop icon at every size (assets/icons)
// All read the sources from assets/ in the working directory.
#include "mkdata/mkdata.h"
#include "options/arguments.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What the command line asked for. An empty string means that the option was not given, which is
// how main picks its task.
struct MkdataLine {
    bool help = false;
    std::string sheet;
    std::string soundsSheet;
    std::string icons;
};

using MkdataOption = failsafe::Field<MkdataLine>;

// One table serves both readArguments and the option list in usageText, and the member pointers
// tie each option to its field in MkdataLine. A new option also needs its own branch in main, a
// place in the task count and a mention in the hand-written usage line.
const std::array<MkdataOption, 4> kMkdataOptions{{
    {.name = "--help",
     .kind = failsafe::FieldKind::Flag,
     .help = "print this and exit",
     .flag = &MkdataLine::help,
     .shortName = "-h"},
    {.name = "--sheet",
     .kind = failsafe::FieldKind::Text,
     .help = "write a PNG contact sheet of every texture",
     .valueName = "FILE",
     .text = &MkdataLine::sheet},
    {.name = "--sounds-sheet",
     .kind = failsafe::FieldKind::Text,
     .help = "write a PNG of every sound's waveform",
     .valueName = "FILE",
     .text = &MkdataLine::soundsSheet},
    {.name = "--icons",
     .kind = failsafe::FieldKind::Text,
     .help = "write the desktop icon at every size",
     .valueName = "DIR",
     .text = &MkdataLine::icons},
}};

std::string usageText() {
    return "usage: failsafe-mkdata [OUT] | --sheet FILE | --sounds-sheet FILE | --icons DIR\n"
           "Regenerates the data folder OUT (default data) from the sources in ./assets,\n"
           "or writes one of the pictures of them.\n"
           "\n" +
           failsafe::optionLines<MkdataLine>(kMkdataOptions);
}

// Prints the reason and then the usage to stderr, and returns the exit status for main to pass on.
int refuse(const std::string& why) {
    std::fprintf(stderr, "failsafe-mkdata: %s\n%s", why.c_str(), usageText().c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    MkdataLine line;
    std::vector<std::string> folders;
    std::string error;
    if (!failsafe::readArguments<MkdataLine>(kMkdataOptions, argc, argv, line, folders, error)) {
        return refuse(error);
    }
    // Help is answered before the tasks are counted, so it wins over a conflicting request. It
    // goes to stdout with status 0, unlike the usage printed by refuse.
    if (line.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    // Each folder counts as a task, so two folders are refused just as a folder together with
    // --icons is. A count of 0 is allowed and falls through to the default folder at the end.
    const std::size_t tasks = folders.size() + (line.sheet.empty() ? 0 : 1) +
                              (line.soundsSheet.empty() ? 0 : 1) + (line.icons.empty() ? 0 : 1);
    if (tasks > 1) {
        return refuse("one thing at a time: a data folder, --sheet, --sounds-sheet or --icons");
    }
    const std::filesystem::path assets = "assets";
    if (!line.sheet.empty()) {
        return failsafe::mkdata::writeTextureSheet(assets, line.sheet) ? 0 : 1;
    }
    if (!line.soundsSheet.empty()) {
        return failsafe::mkdata::writeSoundSheet(assets, line.soundsSheet) ? 0 : 1;
    }
    if (!line.icons.empty()) {
        return failsafe::mkdata::writeIcons(assets, line.icons) ? 0 : 1;
    }
    // At most one folder can be left here, so front() is the only one. The result becomes the exit
    // status, 0 for success and 1 for failure.
    return failsafe::mkdata::generateDataFolder(assets, folders.empty() ? "data" : folders.front()) ? 0 : 1;
}

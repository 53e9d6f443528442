#pragma once

namespace failsafe {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed. Started with one
// closed (`failsafe 2>&-`), the next file opened would take its number: the window
// system's connection or a demo would then receive the program's messages.
void openMissingStandardStreams();

} // namespace failsafe

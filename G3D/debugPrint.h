#pragma once

#include <string>

namespace G3D {

// Progress and result lines of the system: written to standard error and flushed at once,
// so that they interleave correctly with Ogre's output and survive a crash.
void debugPrint(const std::string& message);
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace G3D

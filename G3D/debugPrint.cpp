/*
 * Writes text to stderr without adding a newline.
 */
#include "G3D/debugPrint.h"

#include <cstdarg>
#include <cstdio>

namespace G3D {

void debugPrint(const std::string& message) {
    // Not used as a format string, so a '%' prints literally.
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
}

void debugPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

} // namespace G3D

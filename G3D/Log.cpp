/*
 * Writes text to a C stream that the constructor opens and the destructor closes; while the stream
 * is null, each write does nothing.
 */
#include "G3D/Log.h"

#include <cstdarg>
#include <ctime>

namespace G3D {

Log::Log(const std::string& filename) {
    file_ = std::fopen(filename.c_str(), "w");
    filename_ = filename;
    if (file_ == nullptr) {
        // The directory part is dropped: "logs/run.txt" falls back to "/tmp/run.txt".
        const std::size_t slash = filename.find_last_of('/');
        const std::string fallback =
            "/tmp/" + (slash == std::string::npos ? filename : filename.substr(slash + 1));
        file_ = std::fopen(fallback.c_str(), "w");
        filename_ = file_ != nullptr ? fallback : std::string();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &local);
    // The header uses the ordinary writers, so it is skipped when neither open succeeded.
    print("Application Log\n");
    printf("Start: %s\n", stamp);
}

Log::~Log() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void Log::printf(const char* format, ...) {
    if (file_ == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
    std::fflush(file_);
}

void Log::print(const std::string& text) {
    if (file_ == nullptr) {
        return;
    }
    // The text is not a format string, so percent signs come out unchanged; output stops at an
    // embedded null character.
    std::fputs(text.c_str(), file_);
    std::fflush(file_);
}

void Log::println(const std::string& text) {
    print(text + "\n");
}

} // namespace G3D

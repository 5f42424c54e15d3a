#pragma once

#include <cstdio>
#include <string>

namespace G3D {

// A text log file. Opening writes the header lines "Application Log" and "Start: " with the local
// time (as "Mon Dec 21 05:12:01 2026"). Every write is flushed at once, so the log survives a crash.
class Log {
public:
    // Opens `filename` for writing; when that fails, "/tmp/" plus its base name; when that fails too,
    // the log writes nothing (filename() then is empty).
    explicit Log(const std::string& filename = "log.txt");
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void print(const std::string& text);
    // `text` and a newline.
    void println(const std::string& text);

    // The path actually opened, "" when none could be.
    const std::string& filename() const { return filename_; }

private:
    std::FILE* file_ = nullptr;
    std::string filename_;
};

} // namespace G3D

/*
 * Checks that a log writes its header before the caller's lines and moves to /tmp when its own
 * path cannot be opened. Each log lives in an inner scope, so it is destroyed before its file is
 * read back and removed.
 */
#include "G3D/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(Log, WritesTheHeaderThenTheCallersLines) {
    // The process id keeps test runs at the same time from sharing a file.
    const std::string path =
        std::string(ORVANE_BINARY_DIR) + "/g3d_log_test_" + std::to_string(getpid()) + ".txt";
    {
        G3D::Log log(path);
        EXPECT_EQ(log.filename(), path);
        log.printf("value %d\n", 7);
        log.println("done");
    }
    const std::string text = readFile(path);
    // rfind from position 0 tests for a prefix; the start time after it varies.
    EXPECT_EQ(text.rfind("Application Log\nStart: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nvalue 7\ndone\n"), std::string::npos) << text;
    std::remove(path.c_str());
}

TEST(Log, FallsBackToTmpWithTheBaseName) {
    const std::string base = "g3d_log_fallback_" + std::to_string(getpid()) + ".txt";
    {
        G3D::Log log("/nonexistent-directory-of-orvane/" + base);
        EXPECT_EQ(log.filename(), "/tmp/" + base);
    }
    EXPECT_EQ(readFile("/tmp/" + base).rfind("Application Log\n", 0), 0u);
    std::remove(("/tmp/" + base).c_str());
}

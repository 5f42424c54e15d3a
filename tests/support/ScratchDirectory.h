#pragma once

// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes. For tests that need files on disk (XML documents, meshes, resource locations).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvane_test {

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a scratch directory from " << pattern;
        path = pattern;
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    const std::string& Path() const { return path; }

    // Writes `text` to `relativePath` below the directory (folders are made as needed) and returns
    // the full path.
    std::string WriteFile(const std::string& relativePath, const std::string& text) const {
        const std::filesystem::path full = std::filesystem::path(path) / relativePath;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out << text;
        if (!out)
            ADD_FAILURE() << "cannot write " << full;
        return full.string();
    }

private:
    std::string path;
};

} // namespace orvane_test

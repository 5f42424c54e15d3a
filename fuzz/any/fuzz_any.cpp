// Feeds arbitrary text to the Any reader. Every input must end in a value or a ParseError; a value
// must survive being written and read back unchanged, and every typed read of it must either
// succeed or fail with a ParseError.
#include "G3D/Any.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void readEverything(const G3D::Any& value, int depth) {
    auto attempt = [](auto&& read) {
        try {
            read();
        } catch (const G3D::ParseError&) {
        }
    };
    attempt([&] { (void)value.number(); });
    attempt([&] { (void)value.string(); });
    attempt([&] { (void)value.boolean(); });
    attempt([&] { (void)value.size(); });
    attempt([&] { (void)value.nameEquals("AABox"); });
    attempt([&] { (void)value[0]; });
    attempt([&] { (void)value["name"]; });
    attempt([&] { (void)value.get("target", G3D::Any(0)).string(); });
    if (depth > 8) {
        return;
    }
    if (value.type() == G3D::Any::ARRAY) {
        for (const G3D::Any& item : value.array()) {
            readEverything(item, depth + 1);
        }
    } else if (value.type() == G3D::Any::TABLE) {
        for (const G3D::AnyEntry& e : value.table()) {
            readEverything(e.value, depth + 1);
        }
    }
}

} // namespace

// Includes resolve against the working directory: give them a folder with a few small files.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-fuzz-any-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.any") << "AABox(Vector3(1, 2, 3), Point3{x = 4, y = 5, z = 6})";
    std::ofstream(folder / "b.any") << "{ box = #include(\"a.any\"), n = (1, 2) }";
    std::ofstream(folder / "self.any") << "(#include(\"self.any\"))";
    if (chdir(folder.c_str()) != 0) {
        std::perror("chdir");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    G3D::Any value;
    try {
        value.parse(text, "fuzz.any");
    } catch (const G3D::ParseError&) {
        return 0;
    }
    const std::string written = value.unparse();
    G3D::Any again;
    try {
        again.parse(written);
    } catch (const G3D::ParseError& e) {
        std::fprintf(stderr, "written value does not read back: %s\n%s\n", e.what(), written.c_str());
        std::abort();
    }
    if (again != value) {
        std::fprintf(stderr, "written value reads back different:\n%s\n", written.c_str());
        std::abort();
    }
    readEverything(value, 0);
    return 0;
}

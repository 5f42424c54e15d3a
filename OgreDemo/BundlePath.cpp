/*
 * Finds the bundle folder by reading the executable's path from the system and trimming it one
 * folder at a time. The path logic is pure string work and never touches the disk.
 */
#include "BundlePath.h"

#include <climits>
#include <unistd.h>

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::string bundlePathForExecutable(const std::string& executablePath) {
    if (executablePath.empty() || executablePath[0] != '/')
        return ".";
    std::string::size_type slash = executablePath.rfind('/');
    std::string folder = executablePath.substr(0, slash);
    // For "/demo" the folder is empty, which stands for the root.
    std::string executableFolder = folder.empty() ? "/" : folder;
    // Walk up to the innermost "*.app" folder; "/x.app" itself is a folder name, a bare ".app" is not.
    while (!folder.empty()) {
        std::string::size_type cut = folder.rfind('/');
        std::string name = folder.substr(cut + 1);
        if (name.size() > 4 && endsWith(name, ".app"))
            return folder;
        // "/a/Demo.app/Contents/MacOS" shrinks to "/a/Demo.app". The leading slash guarantees a
        // cut, so the loop ends.
        folder = folder.substr(0, cut);
    }
    return executableFolder;
}

std::string executablePath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    // readlink adds no terminating null, so the length is passed explicitly.
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string bundlePath() {
    return bundlePathForExecutable(executablePath());
}

#pragma once

#include <string>

// Where the program finds its bundle on a platform without application bundles.
//
// The program is laid out like a macOS bundle: "<name>.app/Contents/MacOS/<program>" with its data in
// "<name>.app/Contents/Resources/". The bundle path is the innermost folder named "*.app" that holds the
// executable; an executable that lies in no such folder takes its own folder as the bundle path, so the
// "/Contents/Resources/" and "/../" suffixes keep their meaning relative to it.

// Bundle path for an absolute executable path, without a trailing "/". An empty or relative path gives ".".
std::string bundlePathForExecutable(const std::string& executablePath);

// Absolute path of the running executable (from /proc/self/exe); empty when the system cannot tell.
std::string executablePath();

// The running program's bundle path: bundlePathForExecutable(executablePath()).
std::string bundlePath();

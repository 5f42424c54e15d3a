// Feeds arbitrary text through the whole problem reading road: the Any reader, then the camera's
// load. Every input must end in a loaded camera or a ParseError.
#include "Camera.h"

#include "G3D/Any.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    G3D::Any problem;
    try {
        problem.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.pb.any");
    } catch (const G3D::ParseError&) {
        return 0;
    }
    // One camera for the whole run, as the program keeps one: a failed load must leave it usable.
    static const std::shared_ptr<Orvane::Camera> camera = std::make_shared<Orvane::Camera>();
    try {
        camera->load(problem);
    } catch (const G3D::ParseError&) {
    }
    return 0;
}

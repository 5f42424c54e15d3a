#pragma once

namespace Orvane {

// One particle of the search: camera parameter vectors of 8 floats (position x, y, z; look-at x, y, z;
// roll in degrees; vertical field of view in degrees). Copied by value.
struct Candidate {
    float position[8] = {};
    float velocity[8] = {};
    // The best vector this candidate has visited, and its satisfaction; −1 until the candidate first
    // improves.
    float bestPosition[8] = {};
    float bestSatisfaction = -1.0f;
};

} // namespace Orvane

#pragma once

namespace Orvane {

// Silhouette of an axis-aligned box seen from outside it. The eye's region code has one bit per
// box face plane that the eye lies strictly beyond:
//   1: x < low x, 2: x > high x, 4: y < low y, 8: y > high y, 16: z < low z, 32: z > high z.
// Each valid code (0..42) selects the 4 or 6 box vertices that outline the box in that view, listed
// counter-clockwise as seen from the eye, so a visible silhouette has a positive area in
// normalised screen space (y up). Box vertices are numbered by low (L) / high (H) per axis x, y, z:
// 0 LLL, 1 HLL, 2 HHL, 3 LHL, 4 LLH, 5 HLH, 6 HHH, 7 LHH.
class BBUtils {
public:
    // Number of silhouette vertices (0, 4 or 6) for a region code; 0 for codes outside 0..42
    // (the eye inside or on the box, or an impossible code).
    static int Number(int code);

    // Silhouette vertex `index` (0..5) for a region code, as a box vertex number 0..7;
    // 0 for codes outside 0..42 and for indices outside 0..5.
    static int Vertex(int index, int code);

    // Maps a box vertex number of the silhouette table to the G3D::AABox corner number;
    // 0 for any value outside 0..7.
    static int ConvertVertex(int vertex);
};

} // namespace Orvane

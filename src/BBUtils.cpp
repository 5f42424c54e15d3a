#include "BBUtils.h"

namespace Orvane {

namespace {

// Indexed by region code: six box vertex numbers in outline order, then the count. The comment names
// the sides of the box the eye lies beyond. Codes that combine both bits of one axis cannot occur for
// a non-empty box; they and code 0 (eye inside) have no silhouette.
constexpr int kSilhouetteCodes = 43;
constexpr int kCountColumn = 6;
constexpr int kSilhouette[kSilhouetteCodes][7] = {
    {0, 0, 0, 0, 0, 0, 0}, // 0 eye inside
    {0, 4, 7, 3, 0, 0, 4}, // 1 -x
    {1, 2, 6, 5, 0, 0, 4}, // 2 +x
    {0, 0, 0, 0, 0, 0, 0}, // 3
    {0, 1, 5, 4, 0, 0, 4}, // 4 -y
    {0, 1, 5, 4, 7, 3, 6}, // 5 -x -y
    {0, 1, 2, 6, 5, 4, 6}, // 6 +x -y
    {0, 0, 0, 0, 0, 0, 0}, // 7
    {2, 3, 7, 6, 0, 0, 4}, // 8 +y
    {4, 7, 6, 2, 3, 0, 6}, // 9 -x +y
    {2, 3, 7, 6, 5, 1, 6}, // 10 +x +y
    {0, 0, 0, 0, 0, 0, 0}, // 11
    {0, 0, 0, 0, 0, 0, 0}, // 12
    {0, 0, 0, 0, 0, 0, 0}, // 13
    {0, 0, 0, 0, 0, 0, 0}, // 14
    {0, 0, 0, 0, 0, 0, 0}, // 15
    {0, 3, 2, 1, 0, 0, 4}, // 16 -z
    {0, 4, 7, 3, 2, 1, 6}, // 17 -x -z
    {0, 3, 2, 6, 5, 1, 6}, // 18 +x -z
    {0, 0, 0, 0, 0, 0, 0}, // 19
    {0, 3, 2, 1, 5, 4, 6}, // 20 -y -z
    {2, 1, 5, 4, 7, 3, 6}, // 21 -x -y -z
    {0, 3, 2, 6, 5, 4, 6}, // 22 +x -y -z
    {0, 0, 0, 0, 0, 0, 0}, // 23
    {0, 3, 7, 6, 2, 1, 6}, // 24 +y -z
    {0, 4, 7, 6, 2, 1, 6}, // 25 -x +y -z
    {0, 3, 7, 6, 5, 1, 6}, // 26 +x +y -z
    {0, 0, 0, 0, 0, 0, 0}, // 27
    {0, 0, 0, 0, 0, 0, 0}, // 28
    {0, 0, 0, 0, 0, 0, 0}, // 29
    {0, 0, 0, 0, 0, 0, 0}, // 30
    {0, 0, 0, 0, 0, 0, 0}, // 31
    {4, 5, 6, 7, 0, 0, 4}, // 32 +z
    {4, 5, 6, 7, 3, 0, 6}, // 33 -x +z
    {1, 2, 6, 7, 4, 5, 6}, // 34 +x +z
    {0, 0, 0, 0, 0, 0, 0}, // 35
    {0, 1, 5, 6, 7, 4, 6}, // 36 -y +z
    {0, 1, 5, 6, 7, 3, 6}, // 37 -x -y +z
    {0, 1, 2, 6, 7, 4, 6}, // 38 +x -y +z
    {0, 0, 0, 0, 0, 0, 0}, // 39
    {2, 3, 7, 4, 5, 6, 6}, // 40 +y +z
    {0, 4, 5, 6, 2, 3, 6}, // 41 -x +y +z
    {1, 2, 3, 7, 4, 5, 6}, // 42 +x +y +z
};

bool validCode(int code) {
    return code >= 0 && code < kSilhouetteCodes;
}

} // namespace

int BBUtils::Number(int code) {
    return validCode(code) ? kSilhouette[code][kCountColumn] : 0;
}

int BBUtils::Vertex(int index, int code) {
    if (!validCode(code) || index < 0 || index >= kCountColumn) {
        return 0;
    }
    return kSilhouette[code][index];
}

int BBUtils::ConvertVertex(int vertex) {
    // The table numbers the low-z face first; G3D numbers its high-z face first.
    static constexpr int kToG3DCorner[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    return vertex >= 0 && vertex < 8 ? kToG3DCorner[vertex] : 0;
}

} // namespace Orvane

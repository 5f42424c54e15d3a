#include "BBUtils.h"

#include "G3D/AABox.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Orvane::BBUtils;

// A code is reachable from outside a non-empty box when it is not 0 and sets at most one bit per axis.
bool reachable(int code) {
    return code != 0 && (code & 3) != 3 && (code & 12) != 12 && (code & 48) != 48;
}

int axesBeyond(int code) {
    return ((code & 3) != 0) + ((code & 12) != 0) + ((code & 48) != 0);
}

TEST(BBUtilsTable, HasASilhouetteExactlyForReachableCodes) {
    for (int code = 0; code < 64; ++code) {
        SCOPED_TRACE(code);
        if (!reachable(code) || code > 42) {
            EXPECT_EQ(BBUtils::Number(code), 0);
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(BBUtils::Vertex(i, code), 0);
            }
            continue;
        }
        // One face seen: 4 vertices; two or three faces: the hexagonal outline.
        const int count = BBUtils::Number(code);
        EXPECT_EQ(count, axesBeyond(code) == 1 ? 4 : 6);
        std::set<int> vertices;
        for (int i = 0; i < count; ++i) {
            vertices.insert(BBUtils::Vertex(i, code));
        }
        EXPECT_EQ(static_cast<int>(vertices.size()), count);
        EXPECT_LE(*vertices.rbegin(), 7);
        for (int i = count; i < 6; ++i) {
            EXPECT_EQ(BBUtils::Vertex(i, code), 0);
        }
    }
}

TEST(BBUtilsTable, OutOfRangeInputsGiveZero) {
    EXPECT_EQ(BBUtils::Number(43), 0);
    EXPECT_EQ(BBUtils::Vertex(0, 43), 0);
    EXPECT_EQ(BBUtils::Vertex(1, 43), 0);
    EXPECT_EQ(BBUtils::Number(-1), 0);
    EXPECT_EQ(BBUtils::Vertex(6, 42), 0);
    EXPECT_EQ(BBUtils::Vertex(-1, 42), 0);
    EXPECT_EQ(BBUtils::ConvertVertex(8), 0);
    EXPECT_EQ(BBUtils::ConvertVertex(-1), 0);
}

// Table vertex v is (x high for 1, 2, 5, 6; y high for 2, 3, 6, 7; z high for 4..7); ConvertVertex
// must pick the G3D corner with those coordinates.
TEST(BBUtilsTable, ConvertVertexPicksTheSameBoxCorner) {
    const G3D::AABox box(G3D::Vector3(-1, -2, -3), G3D::Vector3(4, 5, 6));
    for (int v = 0; v < 8; ++v) {
        SCOPED_TRACE(v);
        const bool xHigh = v == 1 || v == 2 || v == 5 || v == 6;
        const bool yHigh = v == 2 || v == 3 || v == 6 || v == 7;
        const bool zHigh = v >= 4;
        const G3D::Vector3 expected(xHigh ? 4.0f : -1.0f, yHigh ? 5.0f : -2.0f, zHigh ? 6.0f : -3.0f);
        EXPECT_EQ(box.corner(BBUtils::ConvertVertex(v)), expected);
    }
}

} // namespace

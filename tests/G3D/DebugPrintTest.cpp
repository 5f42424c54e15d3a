/*
 * Captures standard error around both calls and compares the whole text, so order and line ends
 * count.
 */
#include "G3D/debugPrint.h"

#include <gtest/gtest.h>

TEST(DebugPrint, FormatsToStandardError) {
    testing::internal::CaptureStderr();
    G3D::debugPrintf("Problem solved in %d msecs with sat %f\n", 12, 0.5);
    G3D::debugPrint("done\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Problem solved in 12 msecs with sat 0.500000\ndone\n");
}

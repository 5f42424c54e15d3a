/*
 * Checks how progress is counted in leaves and combined in a tree. A leaf needs a positive range
 * before Update has any effect; each update then adds its amount divided by the range. A
 * calculator with children computes its progress from them on each call, so a change in a leaf
 * shows at the root at once. AddCalculator returns a pointer to a child that the tests do not
 * delete.
 */
#include "ProgressCalculator.h"

#include <gtest/gtest.h>

using Diorama::ProgressCalculator;

TEST(ProgressCalculator, LeafWithoutRangeIgnoresUpdates) {
    ProgressCalculator leaf("leaf");
    EXPECT_EQ(leaf.GetName(), "leaf");
    leaf.Update(3);
    leaf.Update(-1);
    EXPECT_EQ(leaf.GetProgress(), 0);
    leaf.SetRange(-2);
    leaf.Update(1);
    EXPECT_EQ(leaf.GetProgress(), 0);
}

TEST(ProgressCalculator, UpdatesAdvanceByTheRangeAndClamp) {
    ProgressCalculator leaf;
    leaf.SetRange(4);
    EXPECT_EQ(leaf.GetRange(), 4);
    // Each update adds 1/4; the fifth would reach 1.25 and is held at 1.
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
        leaf.Update(1);
        EXPECT_FLOAT_EQ(leaf.GetProgress(), expected);
    }
    // The lower end is clamped as well: 1 - 10/4 would be -1.5.
    leaf.Update(-10);
    EXPECT_EQ(leaf.GetProgress(), 0);
}

TEST(ProgressCalculator, SetProgressIsUnclampedUntilTheNextUpdate) {
    ProgressCalculator leaf;
    leaf.SetRange(10);
    leaf.SetProgress(1.5f);
    EXPECT_FLOAT_EQ(leaf.GetProgress(), 1.5f);
    // 1.5 + 1/10 is 1.6, which the update cuts to 1.
    leaf.Update(1);
    EXPECT_FLOAT_EQ(leaf.GetProgress(), 1.0f);
}

TEST(ProgressCalculator, SetRangeRestartsEvenWithTheSameRange) {
    ProgressCalculator leaf;
    leaf.SetRange(2);
    leaf.Update(1);
    leaf.SetRange(2);
    EXPECT_EQ(leaf.GetProgress(), 0);
}

TEST(ProgressCalculator, ParentAveragesItsChildrenOnEveryCall) {
    ProgressCalculator root;
    ProgressCalculator* nodes = root.AddCalculator("nodes");
    ProgressCalculator* externals = root.AddCalculator("externals");
    EXPECT_EQ(nodes->GetName(), "nodes");
    nodes->SetProgress(1);
    EXPECT_FLOAT_EQ(root.GetProgress(), 0.5f);
    // The parent's own value does not stick: the next call averages again.
    root.SetProgress(0.9f);
    externals->SetProgress(1);
    EXPECT_FLOAT_EQ(root.GetProgress(), 1.0f);

    ProgressCalculator three;
    three.AddCalculator("a")->SetProgress(1);
    three.AddCalculator("b");
    three.AddCalculator("c");
    EXPECT_FLOAT_EQ(three.GetProgress(), 1.0f / 3.0f);
}

TEST(ProgressCalculator, NestedCalculatorsAverageLevelByLevel) {
    ProgressCalculator root;
    ProgressCalculator* inner = root.AddCalculator("inner");
    root.AddCalculator("idle");
    inner->AddCalculator("done")->SetProgress(1);
    inner->AddCalculator("half")->SetProgress(0.5f);
    // The inner node is (1 + 0.5) / 2 = 0.75 and the idle one 0, so the root is 0.75 / 2 = 0.375;
    // a flat average of the three leaves would give 0.5.
    EXPECT_FLOAT_EQ(root.GetProgress(), 0.375f);
}

/*
 * Checks the array and hash table containers, mainly how they treat new, repeated and missing
 * elements and whether iteration reaches each entry once.
 */
#include "G3D/Array.h"
#include "G3D/Table.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

TEST(Array, AppendIndexLastResizeAndIterate) {
    G3D::Array<int> a;
    a.append(1);
    // Appends two elements, 2 and then 3, not three copies of 2.
    a.append(2, 3);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a.last(), 3);
    a.resize(5);
    EXPECT_EQ(a[4], 0);
    int sum = 0;
    for (int v : a) {
        sum += v;
    }
    EXPECT_EQ(sum, 6);
    a.clear();
    EXPECT_EQ(a.size(), 0);
}

TEST(Table, SetGetContainsRemove) {
    G3D::Table<std::string, int> t;
    t.set("a", 1);
    t.set("b", 2);
    // Setting an existing key replaces its value, so the size stays 2.
    t.set("a", 3);
    EXPECT_EQ(t.size(), 2);
    EXPECT_EQ(t.get("a"), 3);
    EXPECT_TRUE(t.containsKey("b"));
    int out = -1;
    // This form reports a missing key by returning false and leaves the output alone; the one
    // without an output throws.
    EXPECT_FALSE(t.get("c", out));
    EXPECT_EQ(out, -1);
    EXPECT_THROW(t.get("c"), std::out_of_range);
    EXPECT_TRUE(t.remove("b"));
    EXPECT_FALSE(t.remove("b"));
    EXPECT_FALSE(t.containsKey("b"));
    EXPECT_EQ(t["new"], 0); // inserts a value-initialised entry
    EXPECT_EQ(t.size(), 2);
}

TEST(Table, IteratesEveryEntryOnceAfterGrowing) {
    G3D::Table<int, int> t;
    for (int i = 0; i < 100; ++i) {
        t.set(i, i * i);
    }
    std::set<int> seen;
    for (const auto& e : t) {
        EXPECT_EQ(e.value, e.key * e.key);
        seen.insert(e.key);
    }
    EXPECT_EQ(seen.size(), 100u);
    // The set above would hide an entry visited twice, so the visits are counted here, through the
    // iterator's own hasMore().
    int count = 0;
    for (auto it = t.begin(); it.hasMore(); ++it) {
        ++count;
    }
    EXPECT_EQ(count, 100);
}

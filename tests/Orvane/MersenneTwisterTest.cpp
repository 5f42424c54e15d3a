#include "MersenneTwister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Inverse of the generator's tempering, so that tests can read the raw state words behind outputs
// and place chosen outputs in the state.
std::uint32_t undoRightShiftXor(std::uint32_t y, int shift) {
    std::uint32_t x = y;
    for (int i = 0; i < 32 / shift + 1; ++i) {
        x = y ^ (x >> shift);
    }
    return x;
}

std::uint32_t undoLeftShiftXorMask(std::uint32_t y, int shift, std::uint32_t mask) {
    std::uint32_t x = y;
    for (int i = 0; i < 32 / shift + 1; ++i) {
        x = y ^ ((x << shift) & mask);
    }
    return x;
}

std::uint32_t untemper(std::uint32_t y) {
    y = undoRightShiftXor(y, 18);
    y = undoLeftShiftXorMask(y, 15, 0xefc60000u);
    y = undoLeftShiftXorMask(y, 7, 0x9d2c5680u);
    return undoRightShiftXor(y, 11);
}

std::vector<std::uint32_t> draws(MTRand& g, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(g.randInt());
    }
    return out;
}

} // namespace

TEST(MTRand, UnitIntervalIncludesBothEnds) {
    MTRand g(1u);
    g.next = g.state;
    g.left = 3;
    g.state[0] = untemper(0u);
    g.state[1] = untemper(0xffffffffu);
    g.state[2] = untemper(0x80000000u);
    EXPECT_EQ(g(), 0.0);
    EXPECT_EQ(g(), 1.0);
    EXPECT_DOUBLE_EQ(g(), 2147483648.0 / 4294967295.0);
}

// The raw words behind successive outputs obey the twist recurrence with a 1500-word state:
// x[k + 1500] = x[k + 397] ^ (upper(x[k]) | lower(x[k + 1])) >> 1 ^ (odd x[k + 1] ? 0x9908b0df : 0).
// 4500 outputs span three regenerations, so the 1501st output must come from the second one.
TEST(MTRand, OutputsFollowTheTwistRecurrenceOfA1500WordState) {
    unsigned long key[3] = {0x123, 0x234, 0x345};
    MTRand g(key, 3);
    std::vector<std::uint32_t> x;
    for (std::uint32_t y : draws(g, 4500)) {
        x.push_back(untemper(y));
    }
    for (int k = 0; k + 1500 < 4500; ++k) {
        const std::uint32_t mixed = (x[k] & 0x80000000u) | (x[k + 1] & 0x7fffffffu);
        const std::uint32_t expected = x[k + 397] ^ (mixed >> 1) ^ ((x[k + 1] & 1u) ? 0x9908b0dfu : 0u);
        ASSERT_EQ(x[k + 1500], expected) << "word " << k + 1500;
    }
}

// Known answers. Seeded from one value, the first 227 outputs only read state words that a 624-word
// MT19937 state holds too, so they are MT19937's own (3499211612, 581869302 for 5489). The array
// seeding's answers, including the first output of the second regeneration, come from a separate
// transcription of the seeding procedure; they pin its constants and loop bounds.
TEST(MTRand, SeedingsGiveTheReferenceOutputs) {
    MTRand one(5489u);
    EXPECT_EQ(one.randInt(), 3499211612u);
    EXPECT_EQ(one.randInt(), 581869302u);

    unsigned long key[4] = {0x123, 0x234, 0x345, 0x456};
    MTRand g(key, 4);
    const std::vector<std::uint32_t> out = draws(g, 1501);
    EXPECT_EQ(out[0], 71596108u);
    EXPECT_EQ(out[1], 560751271u);
    EXPECT_EQ(out[2], 2837665611u);
    EXPECT_EQ(out[1500], 3016774113u);
}

TEST(MTRand, ShortKeyIsReusedWithAConstantIndexOffset) {
    // A one-word key adds key[0] + 0 in all 1500 steps of the first loop; a 1500-word key adds
    // key[j] + j. Both fill the state identically when key[j] = k − j.
    const std::uint32_t k = 0xdeadbeefu;
    unsigned long one[1] = {k};
    std::vector<unsigned long> full(1500);
    for (int j = 0; j < 1500; ++j) {
        full[j] = static_cast<std::uint32_t>(k - static_cast<std::uint32_t>(j));
    }
    MTRand a(one, 1);
    MTRand b(full.data(), 1500);
    EXPECT_EQ(draws(a, 3000), draws(b, 3000));
}

TEST(MTRand, EveryWordOfALongKeyMatters) {
    std::vector<unsigned long> key(1600, 7);
    MTRand a(key.data(), 1600);
    key[1599] = 8;
    MTRand b(key.data(), 1600);
    EXPECT_NE(draws(a, 10), draws(b, 10));
}

TEST(MTRand, SeedingsAreDeterministicAndCopiesContinueTheSameSequence) {
    MTRand a(42u), b(42u), c(43u);
    EXPECT_EQ(draws(a, 100), draws(b, 100));
    EXPECT_NE(draws(a, 100), draws(c, 100));
    MTRand copy(a);
    EXPECT_EQ(draws(a, 2000), draws(copy, 2000));
}

TEST(MTRand, EntropySeedingGivesDifferentSequences) {
    MTRand a, b;
    EXPECT_NE(draws(a, 8), draws(b, 8));
}

TEST(MTRand, HashMixesLowBytesAndACounter) {
    const std::uint32_t d = MTRand::hash(0, 0); // (0 + counter) ^ 0
    // h1 of bytes 04 03 02 01 and h2 of bytes 0d 0c 0b 0a, least significant first.
    const std::uint32_t h1 = ((4u * 257u + 3u) * 257u + 2u) * 257u + 1u;
    const std::uint32_t h2 = ((0x0du * 257u + 0x0cu) * 257u + 0x0bu) * 257u + 0x0au;
    EXPECT_EQ(MTRand::hash(0x01020304L, 0x0a0b0c0dUL), (h1 + d + 1u) ^ h2);
    // Two calls with equal arguments (the same second and clock reading) still differ.
    EXPECT_NE(MTRand::hash(5, 6), MTRand::hash(5, 6));
}

TEST(MTRand, ValuesSpreadOverTheUnitInterval) {
    MTRand g(2024u);
    int low = 0;
    double min = 1, max = 0;
    for (int i = 0; i < 100000; ++i) {
        const double v = g();
        low += v < 0.5;
        min = std::min(min, v);
        max = std::max(max, v);
    }
    EXPECT_NEAR(low, 50000, 1000);
    EXPECT_GE(min, 0.0);
    EXPECT_LE(max, 1.0);
}

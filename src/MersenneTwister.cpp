/*
 * Fills and refreshes the generator's word array. Every seeding route ends in reload, which twists
 * the words and resets next and left; randInt then hands words out until left is 0 and reloads.
 * Seeding without arguments takes the array route after a full entropy read, otherwise the
 * single-value route.
 */
#include "MersenneTwister.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Joins the top bit of s0 to the low 31 bits of s1. The bit tested in s1 is the one the shift
// drops from the joined word.
inline std::uint32_t twist(std::uint32_t m, std::uint32_t s0, std::uint32_t s1) {
    const std::uint32_t mixed = (s0 & 0x80000000u) | (s1 & 0x7fffffffu);
    return m ^ (mixed >> 1) ^ ((s1 & 1u) ? 0x9908b0dfu : 0u);
}

} // namespace

MTRand::MTRand(const MTRand& other) {
    *this = other;
}

MTRand& MTRand::operator=(const MTRand& other) {
    std::copy(other.state, other.state + N, state);
    // `next` points into the copied state at the same offset, never into the source's.
    next = state + (other.next - other.state);
    left = other.left;
    return *this;
}

// Leaves next and left untouched, so a caller must reload before output is drawn.
void MTRand::initialize(std::uint32_t s) {
    state[0] = s;
    for (int i = 1; i < N; ++i) {
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
}

void MTRand::reload() {
    // In place and in index order, so later words read already regenerated ones, as in MT19937.
    int k = 0;
    // The last k here is 1102, which reads word 1499; from 1103 on, the middle offset wraps round
    // to word 0, already regenerated.
    for (; k < N - M; ++k) {
        state[k] = twist(state[k + M], state[k], state[k + 1]);
    }
    for (; k < N - 1; ++k) {
        state[k] = twist(state[k + M - N], state[k], state[k + 1]);
    }
    state[N - 1] = twist(state[M - 1], state[N - 1], state[0]);
    left = N;
    next = state;
}

void MTRand::seed(std::uint32_t oneSeed) {
    initialize(oneSeed);
    reload();
}

void MTRand::seed(unsigned long* key, unsigned long length) {
    unsigned long zero = 0;
    if (length == 0) {
        key = &zero;
        length = 1;
    }
    initialize(19650218u);
    int i = 1;
    unsigned long j = 0;
    // At least N turns, so that every word from 1 up is mixed, and more for a longer key, so that
    // each key entry is used; a shorter key repeats.
    for (unsigned long k = std::max<unsigned long>(N, length); k > 0; --k) {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1664525u)) +
                   static_cast<std::uint32_t>(key[j]) + static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            // Word 1 mixes in its predecessor, so word 0 has to carry the last word across the
            // wrap.
            state[0] = state[N - 1];
            i = 1;
        }
        if (j >= length) {
            j = 0;
        }
    }
    // Continues from where i stopped and visits each word except word 0 once.
    for (int k = N - 1; k > 0; --k) {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1566083941u)) -
                   static_cast<std::uint32_t>(i);
        ++i;
        if (i >= N) {
            state[0] = state[N - 1];
            i = 1;
        }
    }
    state[0] = 0x80000000u; // the most significant bit assures a non-zero initial state
    reload();
}

void MTRand::seed() {
    if (std::FILE* urandom = std::fopen("/dev/urandom", "rb")) {
        unsigned long words[N];
        int count = 0;
        std::uint32_t word;
        while (count < N && std::fread(&word, sizeof word, 1, urandom) == 1) {
            words[count++] = word;
        }
        std::fclose(urandom);
        // A short read is discarded whole.
        if (count == N) {
            seed(words, N);
            return;
        }
    }
    seed(hash(static_cast<long>(std::time(nullptr)), static_cast<unsigned long>(std::clock())));
}

std::uint32_t MTRand::hash(long t, unsigned long c) {
    static std::uint32_t differ = 0;
    // Byte-wise mixing of the low four bytes, least significant first, as on the 32-bit platform.
    std::uint32_t h1 = 0;
    for (int b = 0; b < 4; ++b) {
        // For t = 513 the bytes are 1, 2, 0, 0, and h1 goes 1, 259, 66563, 17106691.
        h1 = h1 * 257u + static_cast<std::uint32_t>((static_cast<unsigned long>(t) >> (8 * b)) & 0xffu);
    }
    std::uint32_t h2 = 0;
    for (int b = 0; b < 4; ++b) {
        h2 = h2 * 257u + static_cast<std::uint32_t>((c >> (8 * b)) & 0xffu);
    }
    return (h1 + differ++) ^ h2;
}

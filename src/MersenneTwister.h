#pragma once

#include <cstdint>

// Pseudo-random generator: a Mersenne Twister (the MT19937 recurrence, tempering and seeding
// procedures of Matsumoto and Nishimura) with a state of 1500 words instead of 624. Values are doubles
// uniform in [0, 1], both ends possible. Not thread-safe: the `hash` counter is shared by all
// generators. A default-constructed generator is seeded from the entropy source, like `seed()`.
class MTRand {
public:
    static constexpr int N = 1500; // state length in words
    static constexpr int M = 397;  // middle offset of the recurrence

    std::uint32_t state[N];
    std::uint32_t* next;
    int left;

    MTRand() { seed(); }
    explicit MTRand(std::uint32_t oneSeed) { seed(oneSeed); }
    MTRand(unsigned long* key, unsigned long length) { seed(key, length); }
    MTRand(const MTRand& other);
    MTRand& operator=(const MTRand& other);

    // Seeds from 1500 words of "/dev/urandom"; when that cannot be opened or delivers fewer words,
    // from `hash` of the current time and processor clock.
    void seed();
    // MT19937 seeding from a single 32-bit value.
    void seed(std::uint32_t oneSeed);
    // MT19937 seeding from an array of 32-bit words (only the low 32 bits of each entry are used).
    // A length of 0 is treated as an array of one word 0 rather than read out of bounds.
    void seed(unsigned long* key, unsigned long length);

    // The next 32-bit output.
    std::uint32_t randInt() {
        if (left == 0) {
            reload();
        }
        --left;
        std::uint32_t y = *next++;
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

    // The next value in [0, 1]: the 32-bit output × 1 / 4294967295.
    double operator()() { return randInt() * (1.0 / 4294967295.0); }

    // Mixes a time value and a processor-clock value (their low 4 bytes each) into one seed; a counter
    // shared by all generators makes two calls with equal arguments differ.
    static std::uint32_t hash(long t, unsigned long c);

    // Regenerates the whole state in place (the twist) and restarts the output at its first word.
    void reload();

private:
    void initialize(std::uint32_t oneSeed);
};

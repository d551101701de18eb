// The random generator against a separate transcription of its algorithm.
#include "platform/util/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The generator written out on its own: seed both tables, throw away 31 steps, then step.
std::vector<uint32_t> reference_outputs(uint32_t s, int count) {
    // A and B are two 17-entry tables filled from one linear congruential recurrence that wraps
    // modulo 2^32 through unsigned overflow; each index takes two steps, B first and then A, so
    // swapping the two would give a different sequence.
    uint32_t A[17], B[17];
    for (int k = 0; k < 17; ++k) {
        s = s * 0xAC564B05u + 1;
        B[k] = s;
        s = s * 0xAC564B05u + 1;
        A[k] = s;
    }
    // The indices stay 10 apart modulo 17, and adding 16 modulo 17 moves each down by one, so p1
    // runs 0, 16, 15 and so on.
    int p1 = 0, p2 = 10;
    std::vector<uint32_t> out;
    for (int n = 0; n < 31 + count; ++n) {
        // Both old entries at p1 are saved first because each new entry is built from the other
        // table's old value: B rotated left by 19 plus B[p2], and A rotated left by 27 plus A[p2].
        uint32_t a = A[p1], b = B[p1];
        A[p1] = ((b << 19) | (b >> 13)) + B[p2];
        B[p1] = ((a << 27) | (a >> 5)) + A[p2];
        // The first 31 steps are thrown away, so output i is the new A[p1] from step 31+i.
        if (n >= 31) out.push_back(A[p1]);
        p1 = (p1 + 16) % 17;
        p2 = (p2 + 16) % 17;
    }
    return out;
}

} // namespace

TEST(Random, FixedSeedGivesTheAlgorithmsSequence) {
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        std::vector<uint32_t> expected = reference_outputs(seed, 100);
        // A bound of -1 must return the raw 32-bit output unscaled, as the assertion below
        // requires.
        seed_random(seed);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(random_upto(-1), int64_t(expected[i])) << "seed " << seed << " step " << i;
    }
}

TEST(Random, BoundsScaleOneOutput) {
    std::vector<uint32_t> expected = reference_outputs(77, 6);
    seed_random(77);
    const int64_t bounds[] = {0, 1, 6, 47, 4294967295LL, 1000};
    for (int i = 0; i < 6; ++i) {
        // Output x with bound n maps to (x*(n+1))>>32, which lies in 0..n; for example
        // x=0x80000000 with n=6 gives 7*2^31>>32 = 3, bound 0 always gives 0, and bound 4294967295
        // returns x itself.
        uint64_t scaled = (uint64_t(expected[i]) * uint64_t(bounds[i] + 1)) >> 32;
        EXPECT_EQ(random_upto(bounds[i]), int64_t(scaled)) << bounds[i];
    }
    // Bounds outside the 32-bit range give 0 but still use a step.
    seed_random(5);
    // These two calls return 0 but consume outputs 0 and 1, which is why the third call must match
    // output 2.
    EXPECT_EQ(random_upto(-7), 0);
    EXPECT_EQ(random_upto(int64_t(1) << 40), 0);
    EXPECT_EQ(random_upto(-1), int64_t(reference_outputs(5, 3)[2]));
}

TEST(Random, DrawsStayInRangeAndCoverIt) {
    seed_random(2024);
    int ones = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ones += int(random_upto(1));
    // 20000 draws of 0 or 1 must give between 9600 and 10400 ones, which is 50% plus or minus 2%.
    EXPECT_GT(ones, draws * 48 / 100);
    EXPECT_LT(ones, draws * 52 / 100);

    std::vector<int> counts(48, 0);
    for (int i = 0; i < 48000; ++i) {
        int64_t value = random_upto(47);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 47);
        ++counts[value];
    }
    for (int count : counts) {
        // 48000 draws over 48 values average 1000 per value, so 800 to 1200 allows 20% either way.
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
}

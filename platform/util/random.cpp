// The random generator: two tables of 17 words mixed by rotations and additions, stepped with
// two indices that run down from 0 and 10 and wrap to 16. random_upto scales one 32-bit output
// to the wanted range with a 64-bit product, which keeps every value equally likely within the
// resolution of 2^-32.
#include "platform/util/random.h"

#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int table_size = 17;
constexpr uint32_t seed_multiplier = 2891336453u;
constexpr int discarded_steps = 31;

struct RandomState {
    uint32_t a[table_size];
    uint32_t b[table_size];
    int p1;
    int p2;
    bool seeded;
};

RandomState generator{};

uint32_t rotl(uint32_t x, int r) {
    return (x << r) | (x >> (32 - r));
}

uint32_t step() {
    RandomState& g = generator;
    uint32_t a = g.a[g.p1];
    uint32_t b = g.b[g.p1];
    g.a[g.p1] = rotl(b, 19) + g.b[g.p2];
    g.b[g.p1] = rotl(a, 27) + g.a[g.p2];
    uint32_t x = g.a[g.p1];
    g.p1 = g.p1 == 0 ? table_size - 1 : g.p1 - 1;
    g.p2 = g.p2 == 0 ? table_size - 1 : g.p2 - 1;
    return x;
}

// The thread's id XOR the milliseconds since boot (suspend included), so two runs started in
// the same second still differ.
uint32_t self_seed() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    uint64_t milliseconds = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    uint32_t thread = uint32_t(syscall(SYS_gettid));
    return thread ^ uint32_t(milliseconds);
}

} // namespace

void seed_random(uint32_t seed) {
    RandomState& g = generator;
    for (int k = 0; k < table_size; ++k) {
        seed = seed * seed_multiplier + 1;
        g.b[k] = seed;
        seed = seed * seed_multiplier + 1;
        g.a[k] = seed;
    }
    g.p1 = 0;
    g.p2 = 10;
    for (int i = 0; i < discarded_steps; ++i) step();
    g.seeded = true;
}

int64_t random_upto(int64_t n) {
    if (!generator.seeded) seed_random(self_seed());
    uint32_t x = step();
    if (n == -1) return x;
    if (n < 0 || n > int64_t(UINT32_MAX)) return 0;
    return int64_t((uint64_t(x) * uint64_t(n + 1)) >> 32);
}

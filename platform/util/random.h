// Random numbers: a lagged two-table generator of 32-bit words. It seeds itself at its first use
// from the calling thread's id XOR the milliseconds since the system started, so the game never
// seeds it. Single-threaded, like the rest of the game's platform calls.
#pragma once

#include <cstdint>

// For n = -1 the raw 32-bit output; for 0 <= n <= 2^32 - 1 a uniform integer from 0 to n;
// 0 for any other n (which still advances the generator).
int64_t random_upto(int64_t n);
// Seeds the generator with a fixed value; for tests only, the game never calls it.
void seed_random(uint32_t seed);

#pragma once
#include <cstdlib>

namespace engine {

// "r mod n" with r a non-negative value of the C library's generator. n <= 0 gives 0.
inline int randomMod(int n) { return n > 0 ? std::rand() % n : 0; }

// Seeds the C library's generator; only tests and the driver's --seed do this.
inline void seedRandom(unsigned seed) { std::srand(seed); }

// Puts the generator back where a new process finds it (as if seeded with 1), so that a new
// run in the same process draws what the first run of a process would.
inline void restartRandom() { std::srand(1); }

}  // namespace engine

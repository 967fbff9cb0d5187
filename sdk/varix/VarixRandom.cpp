/*
 * Steps a per-thread state in wrapping unsigned arithmetic; from state 1 the first draw is 41.
 */
#include "sdk/varix/VarixRandom.h"

namespace {

thread_local std::uint32_t t_state = 1;

} // namespace

int VarixRandomDraw() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7fffu);
}

void VarixRandomSeed(std::uint32_t seed) {
  t_state = seed;
}

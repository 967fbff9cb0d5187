#pragma once
// The random source of varix.Rand, one linear congruential generator per thread, starting
// from state 1 on every thread: state = state * 214013 + 2531011 (mod 2^32), each draw the bits
// 16 to 30 of the new state. The script engine's math.random and math.randomseed are meant to
// draw from and seed this same generator, so a seeded script repeats its values.
#include <cstdint>

inline constexpr int kVarixRandomMax = 32767;

// The next draw of the calling thread, 0 to kVarixRandomMax.
int VarixRandomDraw();
// Sets the calling thread's state.
void VarixRandomSeed(std::uint32_t seed);

#pragma once
// Writes a short PCM WAV file (16-bit mono, a 440 Hz tone) for the sound tests, and the bounds
// those tests give GStreamer, which plays them in real time.
#include "platform/Sound.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

// A sound that is still playing at every check of a test, also on a loaded machine.
constexpr int kLongSoundMilliseconds = 120000;
// How long a state check waits for a change in progress: only a hang takes that long.
constexpr std::uint32_t kSoundSettleMilliseconds = 30000;

// Waits until the player's stream has ended; false when it still plays after the bound.
template <typename Player>
bool AwaitSoundEnd(Player &player, std::chrono::seconds bound = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (player.GetState(kSoundSettleMilliseconds) != qm::SoundPlayer::State::Stopped) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline void WriteWavFile(const std::filesystem::path &path, int milliseconds) {
  constexpr std::uint32_t kRate = 8000;
  const std::uint32_t samples = kRate * static_cast<std::uint32_t>(milliseconds) / 1000;
  std::vector<std::int16_t> pcm(samples);
  for (std::uint32_t i = 0; i < samples; ++i)
    pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440 * i / kRate));
  const std::uint32_t dataSize = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char *>(&v), 4); };
  auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char *>(&v), 2); };
  out.write("RIFF", 4);
  put32(36 + dataSize);
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(1); // PCM
  put16(1); // mono
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  out.write("data", 4);
  put32(dataSize);
  out.write(reinterpret_cast<const char *>(pcm.data()), dataSize);
}

} // namespace qm::test

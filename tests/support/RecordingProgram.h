#pragma once
// Test helper: a program that records how it was started (its working folder, then each
// argument, one a line) in a file beside itself named after it with ".txt", and a wait for
// that record.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

// Writes the program at path and makes it executable; returns the path.
inline std::filesystem::path WriteRecordingProgram(const std::filesystem::path &path) {
  std::ofstream(path) << "#!/bin/sh\n"
                         "out=\"$0.txt\"\n"
                         "pwd > \"$out.part\"\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                         "mv \"$out.part\" \"$out\"\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// The lines the program at path recorded, waiting for them up to a bound only a hang reaches
// (a loaded machine can be slow to start a process); empty when none came.
inline std::vector<std::string> WaitForRecord(const std::filesystem::path &program) {
  const std::filesystem::path record = program.string() + ".txt";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<std::string> lines;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

} // namespace qm::test

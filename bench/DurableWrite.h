#pragma once
// The floor of a page save: the same bytes written to a partial file, flushed to the disk,
// renamed over the target and the folder flushed, with nothing but the system calls.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

inline bool DurableWrite(const std::filesystem::path &target, const std::vector<char> &bytes) {
  const std::filesystem::path partial = target.string() + ".partial";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    done += ok ? static_cast<std::size_t>(n) : 0;
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(partial.c_str(), target.c_str()) == 0;
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = folder >= 0 && ::fsync(folder) == 0 && ok;
  if (folder >= 0)
    ::close(folder);
  benchmark::DoNotOptimize(ok);
  return ok;
}

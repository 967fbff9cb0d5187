#pragma once
// The files of a project that the built-in web server may send: the project folder's
// "index.html" and what lies in its "www" and "web" folders. A request path is percent-decoded
// once and split at either separator; a "." or ".." segment, a NUL, a file outside those
// folders once links are followed, a database (".db", ".ic" or SQLite's header) or a folder
// counts as no file. Safe on any thread.
#include "platform/String.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class CQMRProject;

// The text of a web page ("/" reads the project's "picture\index.svg"): UTF-16 after a byte
// order mark, else UTF-8. "Coult not find page." when there is no such file, "Could not read
// data." when it cannot be read.
CString LoadWebPageText(CQMRProject *project, const CString &path);
// The bytes of a file, two zero bytes longer than its size; size receives the file's size.
// Null, with size untouched, when there is no such file, it cannot be read or it is larger
// than an int can count.
std::unique_ptr<std::uint8_t[]> LoadWebFileData(CQMRProject *project, const CString &path,
                                                int *size);
// The native path of the file a request names, for reading it in pieces; empty when there is
// no such file.
CString ResolveWebFilePath(CQMRProject *project, const CString &path);
// The size of a file; -1 when there is no such file.
std::int64_t GetWebFileSize(CQMRProject *project, const CString &path);

// The bytes LoadWebFileData read.
struct WebFileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  int size = 0;
};

// LoadWebFileData for a server's requests: the bytes of a file are kept and handed out again
// while the path leads to the same file with the same size, modification and change time, so
// a file that changes, moves or is replaced is read and checked anew. File times move in
// steps of a clock tick, so a file changed less than settled ago is not kept: a second change
// within the same tick would not show. Files up to kMaxFileBytes are kept, kMaxBytes in all.
// Safe on any thread.
class WebFileCache {
public:
  static constexpr std::size_t kMaxFileBytes = 1 << 20;
  static constexpr std::size_t kMaxBytes = 64 << 20;

  explicit WebFileCache(std::chrono::nanoseconds settled = std::chrono::seconds(1));
  ~WebFileCache();
  WebFileCache(const WebFileCache &) = delete;
  WebFileCache &operator=(const WebFileCache &) = delete;

  // Null when LoadWebFileData finds nothing.
  std::shared_ptr<const WebFileBytes> Load(CQMRProject *project, const CString &path);

private:
  // What stat tells of the file a path leads to, links followed: the same file, unchanged
  // since, gives the same stamp. Every change to a file's bytes, names, links or rights moves
  // its change time, which no call can set back.
  struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const Stamp &) const = default;
  };
  struct Kept {
    Stamp stamp;
    std::shared_ptr<const WebFileBytes> bytes;
  };
  // None for no regular file.
  static std::optional<Stamp> StampOf(const std::filesystem::path &path);

  const std::chrono::nanoseconds m_settled;
  std::mutex m_mutex;
  std::unordered_map<std::string, Kept> m_files; // by the path asked for
  std::size_t m_bytes = 0;
  // The kept files that requests (after the project folder) named as asked; at most
  // kMaxNames. Under the mutex.
  static constexpr std::size_t kMaxNames = 4096;
  std::unordered_map<std::u16string, std::string> m_named;
  void Remember(const std::u16string &request, const std::string &file);
};

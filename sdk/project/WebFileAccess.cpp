#include "sdk/project/WebFileAccess.h"

#include "platform/File.h"
#include "platform/Utf.h"
#include "sdk/core/PercentDecode.h"
#include "sdk/project/QMRProject.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The non-empty segments between "\" and "/"; none when one is "." or ".." or holds a NUL.
std::optional<std::vector<CString>> Segments(const CString &path) {
  std::vector<CString> segments;
  CString segment;
  const auto finish = [&] {
    if (!segment.IsEmpty())
      segments.push_back(segment);
    segment = CString();
  };
  for (const char16_t c : path.View()) {
    if (c == u'\\' || c == u'/')
      finish();
    else
      segment += c;
  }
  finish();
  for (const CString &s : segments)
    if (s == u"." || s == u".." || s.Find(u'\0') >= 0)
      return std::nullopt;
  return segments;
}

bool Within(const fs::path &path, const fs::path &root) {
  const auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

bool IsDatabaseName(const fs::path &name) {
  std::string extension = name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".db" || extension == ".ic";
}

bool HasSqliteHeader(const qm::FoundFile &file) {
  static constexpr char kHeader[] = "SQLite format 3"; // with its terminating NUL: 16 bytes
  char head[sizeof kHeader] = {};
  return file.ReadAt(head, sizeof head, 0) == sizeof head &&
         std::memcmp(head, kHeader, sizeof head) == 0;
}

// The file a request names, before any link is followed: its path, the served folder it must
// lie in, and the name it was asked by. None for a path outside the served folders' rules.
struct WebFileName {
  fs::path file;
  // The file was there by the name asked for, without a search for another case: the same
  // request names it again while it is there.
  bool asAsked = false;
  // As the project names it: made a path of this system only where it is checked, which the
  // file cache does not need.
  CString root;
  CString name;
};

std::optional<WebFileName> NameWebFile(CQMRProject *project, const CString &request,
                                       bool pageRoot) {
  if (project == nullptr)
    return std::nullopt;
  const CString folder = project->GetProjectPath();
  if (folder.IsEmpty())
    return std::nullopt;
  std::vector<CString> segments;
  if (pageRoot) {
    segments = {u"picture", u"index.svg"};
  } else {
    const auto parts = Segments(PercentDecode(request));
    if (!parts || parts->empty())
      return std::nullopt;
    segments = *parts;
  }
  CString root = folder;
  if (pageRoot || (segments.size() == 1 && segments[0].CompareNoCase(u"index.html") == 0)) {
    // The project folder itself, for these single files only.
  } else if (segments.size() >= 2 &&
             (segments[0].CompareNoCase(u"www") == 0 || segments[0].CompareNoCase(u"web") == 0)) {
    root += segments[0] + u"\\";
  } else {
    return std::nullopt;
  }
  CString relative;
  for (const CString &segment : segments)
    relative += (relative.IsEmpty() ? CString() : CString(u"\\")) + segment;
  std::string asked = qm::ToUtf8(folder + relative);
  std::replace(asked.begin(), asked.end(), '\\', '/');
  fs::path file = qm::NativePath(folder + relative);
  const bool asAsked = file.native() == asked;
  return WebFileName{std::move(file), asAsked, root, segments.back()};
}

// The real file a request names, found and open for reading, or none. pageRoot allows the one
// page "/" stands for.
std::unique_ptr<qm::FoundFile> ResolveWebFile(CQMRProject *project, const CString &request,
                                              bool pageRoot) {
  const std::optional<WebFileName> name = NameWebFile(project, request, pageRoot);
  if (!name)
    return nullptr;
  auto file = std::make_unique<qm::FoundFile>();
  if (!file->Find(name->file) || !file->IsRegular())
    return nullptr;
  qm::FoundFile base;
  if (!base.Find(qm::NativePath(name->root)) || !base.IsFolder() ||
      !Within(file->RealPath(), base.RealPath()))
    return nullptr;
  if (IsDatabaseName(fs::path(qm::Utf16ToUtf8(name->name.View()))) ||
      IsDatabaseName(file->RealPath().filename()) || HasSqliteHeader(*file))
    return nullptr;
  return file;
}

CString PathText(const fs::path &path) {
  return CString(qm::Utf8ToUtf16(path.string()));
}

// Every byte of a found file; none when it cannot be read.
std::optional<std::string> ReadWhole(const qm::FoundFile &file) {
  if (!file.CanRead())
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0)), '\0');
  bytes.resize(file.ReadAt(bytes.data(), bytes.size(), 0));
  return bytes;
}

} // namespace

CString LoadWebPageText(CQMRProject *project, const CString &path) {
  const std::unique_ptr<qm::FoundFile> file = ResolveWebFile(project, path, path == u"/");
  if (!file)
    return u"Coult not find page.";
  const std::optional<std::string> read = ReadWhole(*file);
  if (!read)
    return u"Could not read data.";
  const std::string &bytes = *read;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8));
    return CString(text);
  }
  return CString(qm::Utf8ToUtf16(bytes));
}

std::unique_ptr<std::uint8_t[]> LoadWebFileData(CQMRProject *project, const CString &path,
                                                int *size) {
  const std::unique_ptr<qm::FoundFile> file = ResolveWebFile(project, path, false);
  if (!file || !file->CanRead())
    return nullptr;
  const std::int64_t length = file->Size();
  if (length < 0 || length > std::numeric_limits<int>::max())
    return nullptr;
  auto data = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length) + 2);
  file->ReadAt(data.get(), static_cast<std::size_t>(length), 0);
  if (size != nullptr)
    *size = static_cast<int>(length);
  return data;
}

CString ResolveWebFilePath(CQMRProject *project, const CString &path) {
  const std::unique_ptr<qm::FoundFile> file = ResolveWebFile(project, path, false);
  return file ? PathText(file->RealPath()) : CString();
}

std::int64_t GetWebFileSize(CQMRProject *project, const CString &path) {
  const std::unique_ptr<qm::FoundFile> file = ResolveWebFile(project, path, false);
  return file ? file->Size() : -1;
}

WebFileCache::WebFileCache(std::chrono::nanoseconds settled) : m_settled(settled) {}
WebFileCache::~WebFileCache() = default;

std::optional<WebFileCache::Stamp> WebFileCache::StampOf(const std::filesystem::path &path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  const auto nanoseconds = [](const timespec &at) {
    return static_cast<std::int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
  };
  return Stamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
               static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
               nanoseconds(info.st_ctim)};
}

std::shared_ptr<const WebFileBytes> WebFileCache::Load(CQMRProject *project, const CString &path) {
  // A request named a kept file as asked before: one stat tells whether it is still that file.
  const std::u16string request =
      project != nullptr
          ? std::u16string(project->GetProjectPath().View()) + u'\n' + std::u16string(path.View())
          : std::u16string();
  std::string named;
  if (project != nullptr) {
    std::lock_guard lock(m_mutex);
    if (const auto found = m_named.find(request); found != m_named.end())
      named = found->second;
  }
  if (!named.empty())
    if (const std::optional<Stamp> stamp = StampOf(named)) {
      std::lock_guard lock(m_mutex);
      const auto found = m_files.find(named);
      if (found != m_files.end() && found->second.stamp == *stamp)
        return found->second.bytes;
    }
  const std::optional<WebFileName> name = NameWebFile(project, path, false);
  if (!name)
    return nullptr;
  const std::optional<Stamp> before = StampOf(name->file);
  if (before) {
    std::lock_guard lock(m_mutex);
    const auto found = m_files.find(name->file.native());
    if (found != m_files.end() && found->second.stamp == *before) {
      if (name->asAsked)
        Remember(request, name->file.native());
      return found->second.bytes;
    }
  }
  auto bytes = std::make_shared<WebFileBytes>();
  bytes->data = LoadWebFileData(project, path, &bytes->size);
  if (bytes->data == nullptr)
    return nullptr;
  const auto size = static_cast<std::size_t>(bytes->size);
  // Kept only when the file did not change while it was read, nor just before.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  if (before && size <= kMaxFileBytes && now - before->changed >= m_settled.count() &&
      StampOf(name->file) == before) {
    std::lock_guard lock(m_mutex);
    if (const auto old = m_files.find(name->file.native()); old != m_files.end()) {
      m_bytes -= static_cast<std::size_t>(old->second.bytes->size);
      m_files.erase(old);
    }
    if (m_bytes + size > kMaxBytes) {
      // Full: the files asked for from here on fill it again.
      m_files.clear();
      m_bytes = 0;
    }
    m_files.emplace(name->file.native(), Kept{*before, bytes});
    m_bytes += size;
    if (name->asAsked)
      Remember(request, name->file.native());
  }
  return bytes;
}

void WebFileCache::Remember(const std::u16string &request, const std::string &file) {
  if (m_named.size() >= kMaxNames)
    m_named.clear();
  m_named.insert_or_assign(request, file);
}

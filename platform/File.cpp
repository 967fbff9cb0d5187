/*
 * Turns Windows-style paths into paths of this system and does the disk work: streamed writing,
 * reading at positions, wildcard searches, deletion and durable replacement. The disk calls that
 * take a CString go through NativePath, which tries the name as written before it searches folders
 * for one that differs in case. Those searches share this thread's sorted listings while a
 * FolderListingScope lives, so a call that creates, renames or removes an entry has to report it
 * through NoteAdded, NoteRemoved or ForgetListings, or later look-ups answer from a stale listing.
 * FoundFile instead takes a native path and keeps a descriptor.
 */
#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

namespace qm {
namespace fs = std::filesystem;

namespace {

// WriteText hands its char16_t memory to WriteBytes unswapped, so a big-endian build would put 'A'
// out as 00 41, not 41 00.
static_assert(std::endian::native == std::endian::little,
              "UTF-16LE text is written as it lies in memory");

constexpr std::size_t kWriteBuffer = 64 * 1024;

bool IsSeparator(char16_t ch) {
  return ch == u'\\' || ch == u'/';
}

// Takes the reason from errno, so it must run before any other call can overwrite that; SyncPath
// builds its text ahead of closing for this reason.
std::string SystemError(const std::string &what, const fs::path &path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

CString NameOf(const fs::path &path) {
  return FromUtf8(path.filename().string());
}

// Wildcard match of whole UTF-16 texts, both already folded to one case.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
  // A mismatch goes back to the latest '*' only, so there is no recursion. "*ab" on "aab": the
  // star takes nothing, 'a' matches, 'b' fails on the second 'a'; the star then takes one
  // character and "ab" matches the rest.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::u16string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::u16string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  // Stars left over match nothing: "a*" on "a" leaves the loop with p at the star.
  while (p < pattern.size() && pattern[p] == u'*') {
    ++p;
  }
  return p == pattern.size();
}

// Folds the entry name to lower case into folded, in place for the common plain-ASCII name;
// false for any other name, which the caller folds through a text. A folder is scanned whole
// for each name looked up in it, so its entries must cost little each.
bool FoldAsciiName(std::string_view name, std::u16string &folded) {
  folded.clear();
  for (const char c : name) {
    // Where char is signed, the byte C3 is -61 and would pass for ASCII without the cast.
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
    folded.push_back(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
  }
  return true;
}

// Whether the entry name of folder equals wanted (folded to lower case) but for case.
bool SameNoCase(std::string_view name, const CString &wanted, std::u16string &folded) {
  return FoldAsciiName(name, folded) ? folded == wanted.View()
                                     : FromUtf8(name).CompareNoCase(wanted) == 0;
}

// What a folder entry is, following a link as the file calls do.
enum class EntryKind { File, Folder, Other };

EntryKind KindOf(DIR *folder, const dirent &entry) {
  if (entry.d_type == DT_REG) {
    return EntryKind::File;
  }
  if (entry.d_type == DT_DIR) {
    return EntryKind::Folder;
  }
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
    return EntryKind::Other;
  }
  // Only links and entries whose type the file system does not report cost this extra call. Flag 0
  // follows the link; one that leads nowhere fails here and counts as Other, which the wildcard
  // searches leave out.
  struct stat status {};
  if (::fstatat(::dirfd(folder), entry.d_name, &status, 0) != 0) {
    return EntryKind::Other;
  }
  return S_ISREG(status.st_mode)   ? EntryKind::File
         : S_ISDIR(status.st_mode) ? EntryKind::Folder
                                   : EntryKind::Other;
}

// Visits the entries of folder but "." and "..", in folder order, until visit returns true.
// The system's own listing: a path object made for every entry cost more than the look-up.
template <typename Visit> void ForEachEntry(const fs::path &folder, Visit visit) {
  // A relative path has its first component looked up in an empty folder path, which opendir would
  // refuse.
  DIR *listing = ::opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened counts as empty, and within a scope that empty listing is kept
  // too.
  if (listing == nullptr) {
    return;
  }
  while (const dirent *entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") {
      continue;
    }
    // The entry and its name last only until the next readdir, so visit has to copy what it keeps.
    if (visit(listing, *entry, name)) {
      break;
    }
  }
  ::closedir(listing);
}

// The name folded to lower case as the look-ups by case compare it.
std::u16string Folded(std::string_view name) {
  std::u16string folded;
  if (!FoldAsciiName(name, folded)) {
    CString text = FromUtf8(name);
    text.MakeLower();
    folded.assign(text.View());
  }
  return folded;
}

// A folder entry kept for the look-ups by case.
struct ListedEntry {
  std::u16string folded;
  // The name as the disk has it, needed to build the path and to tell "A.svg" from "a.svg", whose
  // folded texts are equal.
  std::string name;
  EntryKind kind;
};

// Looks at the folded text alone, so names that differ only in case form one run in a sorted
// listing and a search key needs no name or kind.
bool ByFolded(const ListedEntry &a, const ListedEntry &b) {
  return a.folded < b.folded;
}

// The folder listings of this thread's FolderListingScope, each sorted by folded name.
struct Listings {
  int depth = 0;
  std::map<fs::path, std::vector<ListedEntry>> folders;
};
// One per thread, so no lock is needed; in return a scope does not see what other threads add or
// remove.
thread_local Listings t_listings;

// Brings spellings of a folder together by text alone, so that a look-up and a later change meet
// in one listing: an empty path and "." give ".", "a/./b" gives "a/b".
fs::path ListingKey(const fs::path &folder) {
  return folder.empty() ? fs::path(".") : folder.lexically_normal();
}

// The kept listing of folder, listed at its first look-up; null outside a scope.
std::vector<ListedEntry> *KeptListing(const fs::path &folder) {
  if (t_listings.depth == 0) {
    return nullptr;
  }
  const auto [at, listed] = t_listings.folders.try_emplace(ListingKey(folder));
  std::vector<ListedEntry> &entries = at->second;
  // True only when this call added the map entry, so a folder found empty is not scanned again at
  // each look-up.
  if (listed) {
    ForEachEntry(folder, [&entries](DIR *listing, const dirent &entry, std::string_view name) {
      entries.push_back({Folded(name), std::string(name), KindOf(listing, entry)});
      return false;
    });
    std::sort(entries.begin(), entries.end(), ByFolded);
  }
  // Stays valid until ForgetListings, since a std::map does not move its values when other folders
  // join.
  return &entries;
}

// What this layer changed on the disk, told to the kept listing of the folder if any.
void NoteRemoved(const fs::path &path) {
  if (t_listings.depth == 0) {
    return;
  }
  // A folder not listed yet needs no note: its first look-up reads the disk as it then stands.
  const auto folder = t_listings.folders.find(ListingKey(path.parent_path()));
  if (folder != t_listings.folders.end()) {
    // Compares the exact name, so removing "page1.svg" leaves an entry "Page1.SVG" in place.
    std::erase_if(folder->second, [name = path.filename().string()](const ListedEntry &entry) {
      return entry.name == name;
    });
  }
}

void NoteAdded(const fs::path &path, EntryKind kind) {
  if (t_listings.depth == 0) {
    return;
  }
  const auto folder = t_listings.folders.find(ListingKey(path.parent_path()));
  if (folder == t_listings.folders.end()) {
    return;
  }
  std::vector<ListedEntry> &entries = folder->second;
  ListedEntry added{Folded(path.filename().string()), path.filename().string(), kind};
  auto at = std::lower_bound(entries.begin(), entries.end(), added, ByFolded);
  // Walks the run of equal folded names for the exact one, so that a file opened for writing again
  // is not listed twice. A new name goes in at the head of the run, which keeps the order the
  // binary searches need.
  for (auto same = at; same != entries.end() && same->folded == added.folded; ++same) {
    if (same->name == added.name) {
      same->kind = kind;
      return;
    }
  }
  entries.insert(at, std::move(added));
}

// Changes this layer cannot follow entry by entry: listed again at the next look-up.
void ForgetListings() {
  // Drops the listings of all folders, because MakeFolderPath can add entries in several and
  // DeleteFolderTree can remove folders that are listed themselves. The depth stays, so an open
  // scope lists afresh.
  t_listings.folders.clear();
}

// The entry of folder whose name equals name but for case; empty when there is none.
fs::path FindNoCase(const fs::path &folder, const fs::path &name) {
  CString wanted = NameOf(name);
  wanted.MakeLower();
  std::vector<fs::path> matches;
  if (const std::vector<ListedEntry> *kept = KeptListing(folder)) {
    const ListedEntry key{std::u16string(wanted.View()), {}, EntryKind::Other};
    const auto [first, last] = std::equal_range(kept->begin(), kept->end(), key, ByFolded);
    for (auto entry = first; entry != last; ++entry) {
      matches.emplace_back(entry->name);
    }
  } else {
    std::u16string folded;
    ForEachEntry(folder, [&](DIR *, const dirent &, std::string_view entry) {
      if (SameNoCase(entry, wanted, folded)) {
        matches.emplace_back(entry);
      }
      return false;
    });
  }
  if (matches.empty()) {
    return {};
  }
  // Several entries may differ only in case, and a scan and a kept listing order them differently.
  // The smallest name makes both agree: for "page.svg", "PAGE.svg" wins over "Page.svg" because
  // 'A' sorts before 'a'.
  return *std::min_element(matches.begin(), matches.end());
}

std::FILE *OpenStream(const CString &path, const char *mode, std::string &error) {
  const fs::path native = NativePath(path);
  std::FILE *file = native.empty() ? nullptr : std::fopen(native.c_str(), mode);
  if (!file) {
    error = native.empty() ? std::string("empty file path") : SystemError("cannot open", native);
  } else if (mode[0] != 'r') {
    // The "w" and "a" modes may create the file; the "r" modes need an existing one and so add no
    // entry.
    NoteAdded(native, EntryKind::File);
  }
  return file;
}

// The variadic ::open does not fit the two-argument pointer, hence the wrapper, which also keeps
// the descriptor from programs started meanwhile. The table has no lock: swap it only while no
// other thread is in ReplaceFile.
FileSyscalls g_syscalls = {
    [](const char *path, int flags) { return ::open(path, flags | O_CLOEXEC); },
    ::fsync,
    ::close,
    ::rename,
};

// Flushes the data of the file or folder at path to the disk.
bool SyncPath(const fs::path &path, int flags, std::string &error) {
  const int fd = g_syscalls.open(path.c_str(), flags);
  if (fd < 0) {
    error = SystemError("cannot open", path);
    return false;
  }
  const bool synced = g_syscalls.fsync(fd) == 0;
  if (!synced)
    error = SystemError("cannot flush", path);
  g_syscalls.close(fd);
  return synced;
}

} // namespace

FileSyscalls SetFileSyscalls(const FileSyscalls &calls) {
  return std::exchange(g_syscalls, calls);
}

bool ReplaceFile(const CString &partial, const CString &target, std::string &error) {
  const fs::path from = NativePath(partial);
  const fs::path to = NativePath(target);
  // The data has to reach the disk before the rename, or a power cut could leave target naming a
  // file whose content never arrived.
  if (!SyncPath(from, O_RDONLY, error))
    return false;
  // Replaces target in one step, but only within one file system, so partial has to lie on the
  // same one.
  if (g_syscalls.rename(from.c_str(), to.c_str()) != 0) {
    error = SystemError("cannot rename to", to);
    return false;
  }
  // Noted before the folder is flushed, because the rename stands even if that flush fails.
  NoteRemoved(from);
  NoteAdded(to, EntryKind::File);
  fs::path folder = to.parent_path();
  // A bare "page.svg" has no parent path, and its folder is the working folder.
  if (folder.empty())
    folder = ".";
  return SyncPath(folder, O_RDONLY | O_DIRECTORY, error);
}

bool Writer::WriteText(std::u16string_view text) {
  return WriteBytes(text.data(), text.size() * sizeof(char16_t));
}

bool Writer::WriteText(const char16_t *text) {
  // A view must not be built from a null pointer. The empty text still goes to WriteBytes, so a
  // closed or failed writer reports itself.
  return WriteText(text ? std::u16string_view(text) : std::u16string_view());
}

// Closes without telling whether the last buffered bytes went out; only Close reports that.
FileWriter::~FileWriter() {
  if (m_file) {
    std::fclose(m_file);
  }
}

bool FileWriter::Open(const CString &path) {
  Close();
  std::string error;
  m_file = OpenStream(path, "wb", error);
  // Makes a Close after a failed Open return false as well.
  m_failed = m_file == nullptr;
  SetError(error);
  if (m_file) {
    // Has to come before the first write to the stream.
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBuffer);
  }
  return m_file != nullptr;
}

bool FileWriter::WriteBytes(const void *data, std::size_t size) {
  if (!m_file) {
    SetError("file not open");
    return false;
  }
  if (m_failed) {
    return false;
  }
  // The stream is this writer's alone: its lock would only slow the many small writes.
  if (size > 0 && fwrite_unlocked(data, 1, size, m_file) != size) {
    m_failed = true;
    SetError(std::string("write failed: ") + std::strerror(errno));
    return false;
  }
  return true;
}

bool FileWriter::Close() {
  if (!m_file) {
    // Repeats the earlier verdict: false after a failed Open, write or close, true for a writer
    // that was not opened.
    return !m_failed;
  }
  // Writes out what is still buffered, so a full disk may show only here. The stream is gone even
  // on failure, hence the null right after.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  // An earlier write error stays the reported reason.
  if (!closed && !m_failed) {
    m_failed = true;
    SetError(std::string("close failed: ") + std::strerror(errno));
  }
  return !m_failed;
}

bool MemoryWriter::WriteBytes(const void *data, std::size_t size) {
  if (m_closed) {
    SetError("writer closed");
    return false;
  }
  const auto *bytes = static_cast<const std::uint8_t *>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + size);
  return true;
}

// Ends writing only; the collected bytes stay readable.
bool MemoryWriter::Close() {
  m_closed = true;
  return true;
}

BinaryFile::~BinaryFile() {
  if (m_file) {
    std::fclose(m_file);
  }
}

bool BinaryFile::Open(const CString &path, Mode mode) {
  Close();
  // Indexed by Mode, so the order must follow the enum.
  const char *modes[] = {"rb", "wb", "r+b", "ab"};
  m_file = OpenStream(path, modes[static_cast<int>(mode)], m_error);
  if (m_file) {
    m_error.clear();
  }
  return m_file != nullptr;
}

// A C stream open for both needs a Seek between a Write and a following Read, and between a Read
// and a following Write.
std::size_t BinaryFile::Read(void *data, std::size_t size) {
  if (!m_file) {
    m_error = "file not open";
    return 0;
  }
  const std::size_t count = std::fread(data, 1, size, m_file);
  // A short count alone may just be the end of the file, which is no error and leaves m_error as
  // it was.
  if (count < size && std::ferror(m_file)) {
    m_error = std::string("read failed: ") + std::strerror(errno);
  }
  return count;
}

std::size_t BinaryFile::Write(const void *data, std::size_t size) {
  if (!m_file) {
    m_error = "file not open";
    return 0;
  }
  // Counts bytes taken into the stream's buffer; the disk may still refuse them at Close.
  const std::size_t count = std::fwrite(data, 1, size, m_file);
  if (count < size) {
    m_error = std::string("write failed: ") + std::strerror(errno);
  }
  return count;
}

bool BinaryFile::Seek(std::int64_t offset, Origin origin) {
  if (!m_file) {
    m_error = "file not open";
    return false;
  }
  const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (fseeko(m_file, static_cast<off_t>(offset), whence[static_cast<int>(origin)]) != 0) {
    m_error = std::string("seek failed: ") + std::strerror(errno);
    return false;
  }
  return true;
}

std::int64_t BinaryFile::Tell() const {
  return m_file ? ftello(m_file) : -1;
}

std::int64_t BinaryFile::Size() const {
  if (!m_file) {
    return -1;
  }
  // Written bytes may still sit in the stream's buffer.
  std::fflush(m_file);
  struct stat info {};
  return fstat(fileno(m_file), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

// Reports the outcome of fclose alone: an earlier short Write shows in its own count, not here.
// Closing when nothing is open succeeds.
bool BinaryFile::Close() {
  if (!m_file) {
    return true;
  }
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (!closed) {
    m_error = std::string("close failed: ") + std::strerror(errno);
  }
  return closed;
}

PathParts SplitPath(const CString &path) {
  const std::u16string_view text = path.View();
  PathParts parts;
  std::size_t start = 0;
  if (text.size() >= 2 && text[1] == u':') {
    parts.drive = CString(text.substr(0, 2));
    start = 2;
  }
  // For "C:\a\b.c" the separators at 2 and 4 leave nameStart at 5, so the folder is "\a\" and the
  // last component "b.c".
  std::size_t nameStart = start;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (IsSeparator(text[i])) {
      nameStart = i + 1;
    }
  }
  parts.folder = CString(text.substr(start, nameStart - start));
  const std::u16string_view last = text.substr(nameStart);
  // Sought in the last component only, so the dot in "folder.d\Makefile" starts no extension; a
  // leading dot does, which leaves ".bashrc" without a name.
  const std::size_t dot = last.rfind(u'.');
  if (dot == std::u16string_view::npos) {
    parts.name = CString(last);
  } else {
    parts.name = CString(last.substr(0, dot));
    parts.extension = CString(last.substr(dot));
  }
  return parts;
}

CString PathBelowFolder(const CString &path, const CString &folder) {
  const std::u16string_view text = path.View();
  std::u16string_view base = folder.View();
  // Lets "/tmp/proj" and "/tmp/proj/" compare alike. The folder "/" becomes empty here, and the
  // path is then returned as given.
  while (!base.empty() && IsSeparator(base.back()))
    base.remove_suffix(1);
  // The folder must end at a separator of the path: "/tmp/proj" has 9 characters and
  // "/tmp/project2" has 'e' at index 9, so it lies outside. The size test comes first to keep that
  // index in range.
  if (base.empty() || text.size() <= base.size() || !IsSeparator(text[base.size()]))
    return path;
  // Folds ASCII letters only; other letters must match exactly.
  const auto fold = [](char16_t ch) -> char16_t {
    if (IsSeparator(ch))
      return u'/';
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch;
  };
  for (std::size_t i = 0; i < base.size(); ++i)
    if (fold(text[i]) != fold(base[i]))
      return path;
  // Starts at the separator after the folder and drops any run of them: "//a.svg" becomes
  // "\\a.svg", then "a.svg".
  std::u16string below(text.substr(base.size()));
  std::replace(below.begin(), below.end(), u'/', u'\\');
  const std::size_t first = below.find_first_not_of(u'\\');
  if (first == std::u16string::npos)
    return path; // the folder itself
  return CString(std::u16string_view(below).substr(first));
}

fs::path NativePath(const CString &path) {
  std::string text = ToUtf8(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  const fs::path asked(text);
  std::error_code ec;
  // If the whole path exists, no folder is searched. The status is that of the link itself, so a
  // link that leads nowhere counts as present and keeps its name.
  if (asked.empty() || fs::exists(fs::symlink_status(asked, ec))) {
    return asked;
  }
  fs::path result = asked.root_path();
  bool searching = true;
  for (const fs::path &component : asked.relative_path()) {
    // A trailing separator gives an empty last component, which is appended unsearched so that the
    // result ends with a separator too.
    if (searching && !component.empty() && component != "." && component != ".." &&
        !fs::exists(fs::symlink_status(result / component, ec))) {
      const fs::path match = FindNoCase(result, component);
      if (!match.empty()) {
        result /= match;
        continue;
      }
      // Nothing can exist below a missing component, so the rest is appended without searching.
      searching = false;
    }
    result /= component;
  }
  return result;
}

bool PathExists(const CString &path) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  return !native.empty() && fs::exists(native, ec);
}

bool FileExists(const CString &path) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  return !native.empty() && fs::is_regular_file(native, ec);
}

bool FolderExists(const CString &path) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  return !native.empty() && fs::is_directory(native, ec);
}

bool MakeFolder(const CString &path) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  if (native.empty()) {
    return false;
  }
  if (fs::create_directory(native, ec)) {
    // "Pages/sub/" has an empty file name; its parent path "Pages/sub" ends in the name to note.
    NoteAdded(native.has_filename() ? native : native.parent_path(), EntryKind::Folder);
  }
  // Asks the disk again, so an existing folder gives true and a file of that name gives false.
  return fs::is_directory(native, ec);
}

bool MakeFolderPath(const CString &path) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  if (native.empty()) {
    return false;
  }
  if (fs::create_directories(native, ec)) {
    ForgetListings();
  }
  return fs::is_directory(native, ec);
}

namespace {

// The names in the folder of the pattern's path that match its last component, files only
// or folders too, in folder order; stops after the first when first is set.
std::vector<CString> MatchingNames(const CString &pattern, bool foldersToo, bool first) {
  // The wildcard component as a rule names no entry, so NativePath corrects the case of the
  // folders and leaves the pattern as written.
  const fs::path native = NativePath(pattern);
  CString wanted = NameOf(native);
  wanted.MakeLower();
  std::vector<CString> names;
  const fs::path folder = native.parent_path().empty() ? fs::path(".") : native.parent_path();
  const auto wantedKind = [&](EntryKind kind) {
    return kind == EntryKind::File || (foldersToo && kind == EntryKind::Folder);
  };
  if (const std::vector<ListedEntry> *kept = KeptListing(folder)) {
    // Only the names that start with the pattern's text before its first wildcard.
    const std::u16string_view pattern = wanted.View();
    // "page1*" gives "page1"; "*.svg" gives an empty prefix, so the whole listing is tried.
    // Without a wildcard the prefix is the full name.
    const std::u16string prefix(
        pattern.substr(0, std::min(pattern.find_first_of(u"*?"), pattern.size())));
    const ListedEntry key{prefix, {}, EntryKind::Other};
    // Names with one prefix stand together in the sorted listing, so the first that lacks it ends
    // the walk.
    for (auto entry = std::lower_bound(kept->begin(), kept->end(), key, ByFolded);
         entry != kept->end() && entry->folded.starts_with(prefix); ++entry) {
      if (MatchesPattern(entry->folded, pattern) && wantedKind(entry->kind)) {
        names.push_back(FromUtf8(entry->name));
        if (first) {
          break;
        }
      }
    }
    return names;
  }
  std::u16string ascii;
  ForEachEntry(folder, [&](DIR *listing, const dirent &entry, std::string_view name) {
    bool matches = false;
    if (FoldAsciiName(name, ascii)) {
      matches = MatchesPattern(ascii, wanted.View());
    } else {
      CString folded = FromUtf8(name);
      folded.MakeLower();
      matches = MatchesPattern(folded.View(), wanted.View());
    }
    // The kind is asked last because it may cost a system call.
    if (!matches || !wantedKind(KindOf(listing, entry))) {
      return false;
    }
    names.push_back(FromUtf8(name));
    return first;
  });
  return names;
}

} // namespace

std::vector<CString> FindFiles(const CString &pattern) {
  std::vector<CString> names = MatchingNames(pattern, false, false);
  // A kept listing and a folder scan give different orders; sorting makes the results the same.
  std::sort(names.begin(), names.end());
  return names;
}

bool AnyPathMatches(const CString &pattern) {
  const CString name = NameOf(NativePath(pattern));
  if (name.Find(u'*') < 0 && name.Find(u'?') < 0)
    return PathExists(pattern);
  return !MatchingNames(pattern, true, true).empty();
}

int DeleteMatchingFiles(const CString &pattern) {
  const fs::path folder = NativePath(pattern).parent_path();
  int deleted = 0;
  // The names are collected before the first removal, so neither the folder nor its kept listing
  // changes during the search.
  for (const CString &name : FindFiles(pattern)) {
    std::error_code ec;
    if (fs::remove(folder / ToUtf8(name), ec)) {
      NoteRemoved(folder / ToUtf8(name));
      ++deleted;
    }
  }
  return deleted;
}

bool RemoveFile(const CString &path) {
  const fs::path native = NativePath(path);
  std::error_code ec;
  // The check follows a link but the removal does not: a link to a file goes and its target stays,
  // while a link to a folder is refused.
  if (native.empty() || !fs::is_regular_file(native, ec) || !fs::remove(native, ec)) {
    return false;
  }
  NoteRemoved(native);
  return true;
}

FolderListingScope::FolderListingScope() {
  ++t_listings.depth;
}

FolderListingScope::~FolderListingScope() {
  // The end of a nested scope leaves the listings to the outer one.
  if (--t_listings.depth == 0) {
    ForgetListings();
  }
}

namespace {

// Without the trailing separator a link to a folder is removed, not the folder it names.
fs::path TreeRoot(const CString &folder) {
  // Resolves ".." by text, so that "/tmp/.." becomes "/" and IsDeletable sees the root folder for
  // what it is.
  fs::path native = NativePath(folder).lexically_normal();
  if (!native.has_filename()) {
    native = native.parent_path();
  }
  return native;
}

bool IsDeletable(const fs::path &native) {
  // A relative path is refused because what it names depends on the working folder; "/" has no
  // relative part.
  return !native.empty() && native.is_absolute() && !native.relative_path().empty();
}

} // namespace

bool IsDeletableTreeRoot(const CString &folder) {
  return IsDeletable(TreeRoot(folder));
}

bool DeleteFolderTree(const CString &folder) {
  const fs::path native = TreeRoot(folder);
  if (!IsDeletable(native)) {
    return false;
  }
  std::error_code ec;
  fs::remove_all(native, ec);
  // Needed after a failure too, since part of the tree may be gone. A folder that does not exist
  // counts as deleted.
  ForgetListings();
  return !ec;
}

CString ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return CString();
  }
  // Appending an empty name adds the separator: "/opt/app/run" gives "/opt/app/".
  return FromUtf8((exe.parent_path() / "").string());
}

FoundFile::~FoundFile() {
  Close();
}

void FoundFile::Close() {
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
  m_regular = false;
  m_folder = false;
  m_size = 0;
  m_realPath.clear();
}

bool FoundFile::Find(const fs::path &path) {
  Close();
  if (path.empty())
    return false;
  // A path handle opens nothing for reading: no device is touched and no pipe blocks.
  const int handle = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (handle < 0)
    return false;
  struct stat info {};
  if (::fstat(handle, &info) != 0) {
    ::close(handle);
    return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(handle);
  char real[PATH_MAX];
  // Adds no terminator, so the length is needed below; a result that fills the buffer may be cut
  // short and is not used.
  const ssize_t length = ::readlink(self.c_str(), real, sizeof real - 1);
  std::error_code error;
  if (length > 0 && length < static_cast<ssize_t>(sizeof real) - 1 && real[0] == '/') {
    m_realPath.assign(std::string(real, static_cast<std::size_t>(length)));
  } else {
    // Without /proc the links are followed again, by the name.
    m_realPath = fs::canonical(path, error);
  }
  m_regular = S_ISREG(info.st_mode);
  m_folder = S_ISDIR(info.st_mode);
  m_size = static_cast<std::int64_t>(info.st_size);
  // A file that may not be read still counts as found: m_fd stays -1 and CanRead is false.
  if (!error && S_ISREG(info.st_mode)) {
    // The same file again through its handle, not by the name that may have changed.
    m_fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0 && length <= 0)
      m_fd = ::open(m_realPath.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ::close(handle);
  // Clears the kind and size set above, so a failed Find leaves nothing behind.
  if (error) {
    Close();
    return false;
  }
  return true;
}

std::size_t FoundFile::ReadAt(void *data, std::size_t size, std::int64_t offset) const {
  std::size_t done = 0;
  while (m_fd >= 0 && done < size) {
    const ssize_t read = ::pread(m_fd, static_cast<char *>(data) + done, size - done,
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
    // Interrupted before any byte came, so the same position is read again.
    if (read < 0 && errno == EINTR)
      continue;
    if (read <= 0)
      break;
    done += static_cast<std::size_t>(read);
  }
  return done;
}

} // namespace qm

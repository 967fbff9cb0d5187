#pragma once
// Files and folders. Paths inside the system keep their Windows form (backslashes, folder
// paths ending with a separator); NativePath turns one into a path of this system where it
// touches the disk, accepting both separators and matching each missing component without
// regard to case, so projects made on Windows open here.
#include "platform/String.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// A sink of bytes and UTF-16LE text. Once a write fails every later one fails too, and
// LastError() says why.
class Writer {
public:
  virtual ~Writer() = default;

  virtual bool WriteBytes(const void *data, std::size_t size) = 0;
  // Writes the text's UTF-16 units little-endian, without a terminator.
  bool WriteText(std::u16string_view text);
  bool WriteText(const CString &text) { return WriteText(text.View()); }
  bool WriteText(const char16_t *text);
  // Finishes the output. False when it, or any write before it, failed.
  virtual bool Close() = 0;
  const std::string &LastError() const { return m_error; }

protected:
  void SetError(std::string why) { m_error = std::move(why); }

private:
  std::string m_error;
};

// Writes to a file through a buffer; the file is created or emptied by Open.
class FileWriter : public Writer {
public:
  FileWriter() = default;
  FileWriter(const FileWriter &) = delete;
  FileWriter &operator=(const FileWriter &) = delete;
  ~FileWriter() override;

  bool Open(const CString &path);
  bool IsOpen() const { return m_file != nullptr; }
  bool WriteBytes(const void *data, std::size_t size) override;
  bool Close() override;

private:
  std::FILE *m_file = nullptr;
  bool m_failed = false;
};

// Collects the output in memory.
class MemoryWriter : public Writer {
public:
  bool WriteBytes(const void *data, std::size_t size) override;
  bool Close() override;
  const std::vector<std::uint8_t> &Bytes() const { return m_bytes; }

private:
  std::vector<std::uint8_t> m_bytes;
  bool m_closed = false;
};

// A file read and written at byte positions, as a C stream in binary mode.
class BinaryFile {
public:
  enum class Mode {
    Read,      // existing file, reading
    Write,     // created or emptied, writing
    ReadWrite, // existing file, reading and writing
    Append,    // created when missing, every write at the end
  };
  enum class Origin { Begin, Current, End };

  BinaryFile() = default;
  BinaryFile(const BinaryFile &) = delete;
  BinaryFile &operator=(const BinaryFile &) = delete;
  ~BinaryFile();

  bool Open(const CString &path, Mode mode);
  bool IsOpen() const { return m_file != nullptr; }
  // Return the number of bytes transferred (short at the end of the file or on an error).
  std::size_t Read(void *data, std::size_t size);
  std::size_t Write(const void *data, std::size_t size);
  bool Seek(std::int64_t offset, Origin origin = Origin::Begin);
  // The current position, or -1 when not open.
  std::int64_t Tell() const;
  // The file's length in bytes, or -1 when not open.
  std::int64_t Size() const;
  bool Close();
  const std::string &LastError() const { return m_error; }

private:
  std::FILE *m_file = nullptr;
  std::string m_error;
};

// The parts of a path as the C runtime's _wsplitpath gives them: drive ("C:" or empty),
// folder (up to and with the last separator), name, and extension (from the last '.' of the
// last component, with the dot).
struct PathParts {
  CString drive;
  CString folder;
  CString name;
  CString extension;
};

PathParts SplitPath(const CString &path);

// The path as a name below the folder (letter case and either separator alike; the folder
// given with or without its last separator), its separators written as backslashes, as names
// stored in files are; a path outside the folder is returned as given.
CString PathBelowFolder(const CString &path, const CString &folder);

// The native form of a system path (see the file comment). Components that exist under the
// asked name are kept; a missing one takes the first entry of its folder that differs only in
// case; after the first component found neither way the rest is kept as written.
std::filesystem::path NativePath(const CString &path);

bool PathExists(const CString &path); // a file or a folder
bool FileExists(const CString &path);
bool FolderExists(const CString &path);

// Create one folder (its parent must exist) / every folder along the path. True when the
// folder exists afterwards.
bool MakeFolder(const CString &path);
bool MakeFolderPath(const CString &path);

// The names of the files (not folders) whose names match the wildcard pattern of the path's
// last component ('*' any run, '?' one character, case ignored), in name order.
std::vector<CString> FindFiles(const CString &pattern);
// Whether a file or folder matches the path, whose last component may hold '*' and '?'
// (case ignored, as FindFiles); without a wildcard, whether the path exists.
bool AnyPathMatches(const CString &pattern);
// Deletes the files FindFiles(pattern) names; returns how many were deleted.
int DeleteMatchingFiles(const CString &pattern);
// Deletes the file at the path; anything else under that name is left alone. True when a file
// was deleted.
bool RemoveFile(const CString &path);
// Deletes a folder with everything in it. Refuses (false) what IsDeletableTreeRoot refuses;
// false also when something could not be deleted.
bool DeleteFolderTree(const CString &folder);
// Whether DeleteFolderTree may act on the path: not empty, absolute, and not the root folder.
bool IsDeletableTreeRoot(const CString &folder);

// While one is alive, this thread's look-ups that match a name without regard to case (a
// missing component in NativePath, FindFiles, AnyPathMatches) list each folder once and answer
// from that listing, which the changes made through this file's calls on this thread keep up
// to date. For work that looks up many missing names in one large folder, such as saving or
// closing a project's pages, each of which would list the folder again; a change made any
// other way is seen once the outermost scope ends. Scopes nest.
class FolderListingScope {
public:
  FolderListingScope();
  FolderListingScope(const FolderListingScope &) = delete;
  FolderListingScope &operator=(const FolderListingScope &) = delete;
  ~FolderListingScope();
};

// Puts the complete file at partial in place of target: flushes its data to the disk, renames
// it over target, then flushes the folder, so that after a crash or a power cut target holds
// either its old or its new content whole. False, with the reason in error, when a step
// fails; partial is then left for the caller to remove. A failure to flush the folder comes
// after the rename: target holds the new content, not yet known to be on the disk.
bool ReplaceFile(const CString &partial, const CString &target, std::string &error);

// The system calls ReplaceFile makes, so that a test can watch their order or make one fail.
struct FileSyscalls {
  int (*open)(const char *path, int flags);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char *from, const char *to);
};
// Puts calls in place of the system's and returns the ones in place before.
FileSyscalls SetFileSyscalls(const FileSyscalls &calls);

// The folder of the running program, ending with a separator.
CString ExecutableFolder();

// A file found by a path with every link on it followed once: the real path of what the path
// names, its kind and size, and, for a regular file, reads from that very file, so that what
// was checked is what is read even when the path changes after. Anything else (a folder, a
// device, a pipe) is found without being opened for reading.
class FoundFile {
public:
  FoundFile() = default;
  FoundFile(const FoundFile &) = delete;
  FoundFile &operator=(const FoundFile &) = delete;
  ~FoundFile();

  // False when the path names nothing.
  bool Find(const std::filesystem::path &path);
  const std::filesystem::path &RealPath() const { return m_realPath; }
  bool IsRegular() const { return m_regular; }
  bool IsFolder() const { return m_folder; }
  // A regular file this process may read.
  bool CanRead() const { return m_fd >= 0; }
  std::int64_t Size() const { return m_size; }
  // Bytes of a readable file from offset; short at the end or on an error.
  std::size_t ReadAt(void *data, std::size_t size, std::int64_t offset) const;

private:
  void Close();

  std::filesystem::path m_realPath;
  int m_fd = -1;
  bool m_regular = false;
  bool m_folder = false;
  std::int64_t m_size = 0;
};

} // namespace qm

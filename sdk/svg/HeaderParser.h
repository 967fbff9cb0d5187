#pragma once
// Reader of the C header that a task module ships with: it strips the comments, follows the
// includes (inside the header's own folder only), records the defines and registers every
// "struct NAME { ... };" and "struct NAME : BASE { ... };" declaration as a packed structure
// type of the registry, under the header's key. Members are the known C types, pointers,
// define-sized arrays and other registered structs; a parameterless constructor gives initial
// values and annotations after a member ("_unit(rpm)", "_desc(\"...\")") describe it.
#include "platform/String.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <vector>

class CPageProjectServices;
class CStructRegistry;

class CHeaderParser {
public:
  // Define name to value text, one table per parsed file.
  using DefineTable = std::unordered_map<CString, CString>;

  // Largest header file read, in bytes.
  static constexpr std::int64_t kMaxHeaderBytes = std::int64_t(16) << 20;

  // project receives the messages; it is borrowed.
  explicit CHeaderParser(CPageProjectServices *project);

  // Parses the header at path into registry under key and reports the outcome. False when
  // there is no project (message box) or the header cannot be read.
  bool LoadHeaderFile(const CString &path, const CString &key, CStructRegistry &registry);
  // Parses one header, its includes first; a header parsed already during this load adds
  // nothing. False only when the file cannot be read.
  bool ParseHeaderFile(const CString &path, CStructRegistry &registry, const CString &key);
  // Parses declaration text (one declaration per line, punctuation set off by blanks) and
  // registers each struct under key. Declarations it does not take are reported and skipped.
  void ParseStructs(const CString &text, CStructRegistry &registry, const CString &key,
                    const DefineTable &defines);

private:
  void ProcessIncludes(CString &text, CStructRegistry &registry, const CString &path,
                       const CString &key);
  void IncludeHeader(const CString &name, CStructRegistry &registry, const CString &path,
                     const CString &key);
  CString ExtractStructText(const CString &text);
  void Report(const CString &message);

  CPageProjectServices *m_pProject;
  // The headers read during the current load: a header included again, or through a cycle,
  // adds nothing, so each is parsed once however often it is included.
  std::set<std::filesystem::path> m_parsedFiles;
  // How many headers are open, the outermost included.
  int m_includeDepth = 0;
};

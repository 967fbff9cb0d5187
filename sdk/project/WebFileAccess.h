#pragma once
// The files of a project that the built-in web server may send: the project folder's
// "index.html" and what lies in its "www" and "web" folders. A request path is percent-decoded
// once and split at either separator; a "." or ".." segment, a NUL, a file outside those
// folders once links are followed, a database (".db", ".ic" or SQLite's header) or a folder
// counts as no file. Safe on any thread.
#include "platform/String.h"

#include <cstdint>
#include <memory>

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

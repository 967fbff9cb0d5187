#pragma once
// Starting programs and opening documents for scripts, never through a shell: a program file
// is started with its arguments as they are, and a document (or folder) is handed to the
// desktop's opener, xdg-open, as one argument.
#include "platform/String.h"

#include <vector>

namespace qm {

// The arguments of a Windows command line: blanks and tabs separate them, double quotes group
// (a doubled quote inside quotes is one quote), and backslashes are literal except before a
// quote, where each pair gives one backslash and an odd one makes the quote literal.
std::vector<CString> SplitCommandLine(const CString &line);

// Whether the path (see File.h) names a regular file that this process may execute.
bool IsExecutableFile(const CString &path);

// Starts the program file with the arguments in folder (empty: this process's folder) and
// returns at once; a thread of its own reaps the child when it ends. False when it cannot be
// started.
bool SpawnProgram(const CString &program, const std::vector<CString> &arguments,
                  const CString &folder);

// Hands the path to xdg-open (found on PATH); false when that cannot be started.
bool OpenWithDesktop(const CString &path);

} // namespace qm

/*
 * Splits command lines by the quoting rules of Windows programs and starts other programs without
 * waiting for them. SpawnProgram and OpenWithDesktop both go through Start, which passes the
 * arguments on directly, with no shell to interpret them. Success means that the program was
 * started; its exit status is dropped.
 */
#include "platform/Spawn.h"

#include "platform/File.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

extern char **environ;

namespace qm {

std::vector<CString> SplitCommandLine(const CString &line) {
  std::vector<CString> arguments;
  const std::u16string_view text = line.View();
  std::u16string current;
  bool inArgument = false, quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if ((c == u' ' || c == u'\t') && !quoted) {
      // Only a begun argument is stored, so a run of blanks adds nothing, while a pair of quotes
      // alone gives an empty argument.
      if (inArgument)
        arguments.emplace_back(current.c_str());
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    inArgument = true;
    if (c == u'\\') {
      std::size_t slashes = 0;
      while (i < text.size() && text[i] == u'\\') {
        ++slashes;
        ++i;
      }
      // Backslashes are special only before a quote. Three and a quote give one backslash and a
      // literal quote; two and a quote give one backslash, and the quote is left for the next
      // round. In C:\dir they stay as they are.
      if (i < text.size() && text[i] == u'"') {
        current.append(slashes / 2, u'\\');
        if (slashes % 2 == 1) {
          current.push_back(u'"');
          ++i;
        }
      } else {
        current.append(slashes, u'\\');
      }
      continue;
    }
    if (c == u'"') {
      // A doubled quote inside quotes is one literal quote and the quoting goes on: "a""b c"
      // becomes a"b c.
      if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
        current.push_back(u'"');
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current.push_back(c);
    ++i;
  }
  // Stores the last argument, which no blank follows, even if its quote was never closed.
  if (inArgument)
    arguments.emplace_back(current.c_str());
  return arguments;
}

bool IsExecutableFile(const CString &path) {
  const std::string native = NativePath(path).string();
  return FileExists(path) && ::access(native.c_str(), X_OK) == 0;
}

namespace {

// Starts the file (searched on PATH when search is set) with argv and reaps it.
bool Start(const std::string &file, const std::vector<std::string> &argv, const CString &folder,
           bool search) {
  // These point into argv, which must stay unchanged until the spawn call returns.
  std::vector<char *> pointers;
  for (const std::string &argument : argv)
    pointers.push_back(const_cast<char *>(argument.c_str()));
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return false;
  const std::string directory = folder.IsEmpty() ? std::string() : NativePath(folder).string();
  // The folder changes in the child only; this process keeps its own.
  if (!directory.empty() &&
      posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  pid_t child = 0;
  // Both calls return the error number instead of setting errno.
  const int error =
      search ? posix_spawnp(&child, file.c_str(), &actions, nullptr, pointers.data(), environ)
             : posix_spawn(&child, file.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    return false;
  // Waits for the child on a thread of its own, so that it doesn't stay a zombie after it ends.
  // The id is captured by value because Start returns first.
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

} // namespace

bool SpawnProgram(const CString &program, const std::vector<CString> &arguments,
                  const CString &folder) {
  const std::string file = NativePath(program).string();
  std::vector<std::string> argv{file};
  for (const CString &argument : arguments)
    argv.push_back(ToUtf8(argument));
  return Start(file, argv, folder, false);
}

bool OpenWithDesktop(const CString &path) {
  return Start("xdg-open", {"xdg-open", NativePath(path).string()}, CString(), true);
}

} // namespace qm

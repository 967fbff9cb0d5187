/*
 * Forks and execs a program with its output sent to log files, follows its end through a pidfd,
 * and picks GLib complaints out of the stderr log. Running() is where the exit status is reaped
 * and stored, so WaitForExit() and the destructor both go through it. Stderr() rereads the log
 * file at each call, so ToolkitComplaints() sees what has been written up to then.
 */
#include "tests/roads/ProgramProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace qm::road {

ProgramProcess::ProgramProcess(const std::string &program,
                               const std::vector<std::string> &arguments,
                               const std::map<std::string, std::string> &changes,
                               const std::string &logFolder)
    : m_stderrPath(logFolder + "/stderr.txt") {
  std::map<std::string, std::string> environment;
  for (char **entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // Splits at the first '=', so a value may hold more of them: "A=b=c" gives A the value "b=c".
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos)
      environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto &[name, value] : changes)
    environment[name] = value;
  std::vector<std::string> envText;
  for (const auto &[name, value] : environment)
    envText.push_back(name + "=" + value);
  // These pointers reach into envText's strings, so envText must be complete first: a later
  // push_back could move the strings and leave the pointers dangling.
  std::vector<char *> env;
  for (std::string &text : envText)
    env.push_back(text.data());
  env.push_back(nullptr);
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  for (std::string &text : argText)
    argv.push_back(text.data());
  argv.push_back(nullptr);
  const std::string stdoutPath = logFolder + "/stdout.txt";

  // The argument and environment arrays are built before this, leaving the child only plain system
  // calls to make.
  m_pid = fork();
  if (m_pid < 0)
    throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
  if (m_pid == 0) {
    const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0)
      _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    // Its own process group, so nothing it starts outlives the road.
    setpgid(0, 0);
    execve(argv[0], argv.data(), env.data());
    // Reached only when execve fails; the parent then sees an ordinary exit with status 127, as it
    // sees 126 when a log could not be opened.
    _exit(127);
  }
  m_ended = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
  if (m_ended < 0) {
    const std::string error = std::strerror(errno);
    // The child may not have made its group yet, in which case only the kill by pid below reaches
    // it.
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    throw std::runtime_error("pidfd_open: " + error);
  }
}

ProgramProcess::~ProgramProcess() {
  if (Running()) {
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  close(m_ended);
}

bool ProgramProcess::Running() {
  // A child can be reaped only once, so later calls answer from the stored status.
  if (m_status)
    return false;
  int status = 0;
  const pid_t done = waitpid(m_pid, &status, WNOHANG);
  if (done != m_pid)
    return true;
  // A program ended by SIGKILL (9) gives 137.
  m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::optional<int> ProgramProcess::WaitForExit(std::chrono::milliseconds bound) {
  if (!Running())
    return m_status;
  const auto end = std::chrono::steady_clock::now() + bound;
  // poll may return early, on a signal for instance, so each turn works out the time left anew.
  while (Running()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      break;
    pollfd ended{m_ended, POLLIN, 0};
    poll(&ended, 1, static_cast<int>(left.count()));
  }
  return Running() ? std::nullopt : m_status;
}

std::string ProgramProcess::Stderr() const {
  std::ifstream in(m_stderrPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ToolkitComplaintsIn(const std::string &text) {
  // GLib writes "(program:pid): Domain-LEVEL **: ..." for a message of a log domain and
  // "** (program:pid): LEVEL **: ..." for one without, structured or not.
  std::vector<std::string> lines;
  std::istringstream in(text);
  // The level must follow '-' or a space and come after "): ". A line that starts with "WARNING
  // **" has it at 0 and is passed over.
  for (std::string line; std::getline(in, line);)
    for (const char *level : {"WARNING **", "CRITICAL **"})
      if (const std::size_t at = line.find(level); at != std::string::npos && at > 0 &&
                                                   (line[at - 1] == '-' || line[at - 1] == ' ') &&
                                                   line.find("): ") < at) {
        lines.push_back(line);
        // A line naming both levels is listed once.
        break;
      }
  return lines;
}

std::vector<std::string> ProgramProcess::ToolkitComplaints() const {
  return ToolkitComplaintsIn(Stderr());
}

} // namespace qm::road

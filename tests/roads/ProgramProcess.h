#pragma once
// The program under test as a process of its own: started with its own environment, its
// standard error kept in a file, waited for with a bound against a hang, killed when the road
// leaves it running.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qm::road {

// The lines of a program's standard error that GLib wrote as criticals or warnings, of a log
// domain (GTK's, GLib's own) or of none.
std::vector<std::string> ToolkitComplaintsIn(const std::string &text);

class ProgramProcess {
public:
  // Starts program with the arguments; the environment is this process's, with the entries of
  // changes set over it. stdout and stderr go to files in logFolder. Throws when it cannot
  // start.
  ProgramProcess(const std::string &program, const std::vector<std::string> &arguments,
                 const std::map<std::string, std::string> &changes, const std::string &logFolder);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess &) = delete;
  ProgramProcess &operator=(const ProgramProcess &) = delete;

  pid_t Pid() const { return m_pid; }
  // True while the process runs (it is reaped when it has ended).
  bool Running();
  // The exit status (the signal number + 128 for a killed process) once it has ended, or
  // nothing when it still runs after the bound.
  std::optional<int> WaitForExit(std::chrono::milliseconds bound);
  // A descriptor that turns readable once the process has ended (its pidfd), for a wait that
  // also watches other things.
  int EndedFd() const { return m_ended; }
  // What the program wrote to standard error so far.
  std::string Stderr() const;
  // The lines of standard error that GLib reports as criticals or warnings (GTK's among them).
  std::vector<std::string> ToolkitComplaints() const;

private:
  pid_t m_pid = -1;
  int m_ended = -1;
  std::optional<int> m_status;
  std::string m_stderrPath;
};

} // namespace qm::road

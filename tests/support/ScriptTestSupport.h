#pragma once
// Test helper: engines that record what the page document hands them (which engine, the
// operation, page, object, function and the text or arguments) before doing their own work,
// installed in a project in place of its three engines.
#include <ostream>
#include <set>
#include <string>
#include <vector>

class CQMRProject;

struct EngineCall {
  std::string engine; // "event", "task" or "js"
  std::string op;     // "register", "remove", "execute", "list", "initialize", "global", "string"
  std::string page;
  std::string object;
  std::string function;
  std::string text; // function text or argument text
  bool operator==(const EngineCall &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const EngineCall &call) {
  return out << '{' << call.engine << ' ' << call.op << " page=" << call.page
             << " object=" << call.object << " function=" << call.function << " text=" << call.text
             << '}';
}

struct EngineLog {
  std::vector<EngineCall> calls;
  // Functions whose registration the engines refuse, as if they did not compile.
  std::set<std::string> failing;

  std::vector<EngineCall> Only(const std::string &op) const {
    std::vector<EngineCall> out;
    for (const EngineCall &call : calls)
      if (call.op == op)
        out.push_back(call);
    return out;
  }
};

// Puts engines that record into log in place of the project's three engines.
void InstallRecordingEngines(CQMRProject &project, EngineLog &log);

/*
 * Wraps script engines in a subclass that appends each overridden call to one shared EngineLog
 * before anything else happens, so a test can check what was handed over and in which order. Most
 * calls then go on to the real engine, while global scripts and string execution end in the
 * recorder. The log also steers the engines: names a test puts in its failing set make
 * registration return false.
 */
#include "tests/support/ScriptTestSupport.h"

#include "platform/String.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"

#include <memory>

namespace {

// An engine of that kind that records each call into the log before doing its own work.
template <typename Engine> class RecordingEngine : public Engine {
public:
  RecordingEngine(CScriptProjectServices *project, std::string name, EngineLog *log)
      : Engine(project), m_name(std::move(name)), m_log(log) {}

  bool RegisterScript(CScriptTextNode *node, const CString &page, const CString &object,
                      const CString &function, const CString &text) override {
    Record("register", page, object, function, text);
    // The refused call is already in the log, but the real engine does not see it.
    if (m_log->failing.count(qm::ToUtf8(function)) != 0)
      return false;
    return Engine::RegisterScript(node, page, object, function, text);
  }
  void RemoveScript(const CString &page, const CString &object, const CString &function) override {
    Record("remove", page, object, function, CString());
    Engine::RemoveScript(page, object, function);
  }
  CString ExecuteFunction(const char16_t *page, const char16_t *object, const char16_t *function,
                          const CString &arguments) override {
    Record("execute", page, object, function, arguments);
    return Engine::ExecuteFunction(page, object, function, arguments);
  }
  void UpdateFunctionList(const CString &page, const CString &object, const CString &function,
                          bool add) override {
    // EngineCall has no field for the flag, so it is logged as text: true gives "add", false gives
    // "remove".
    Record("list", page, object, function, add ? u"add" : u"remove");
    Engine::UpdateFunctionList(page, object, function, add);
  }

  void Initialize(CScriptProjectServices *project) override {
    Record("initialize", CString(), CString(), CString(), CString());
    Engine::Initialize(project);
  }
  bool RegisterGlobalScript(const CString &text) override {
    Record("global", CString(), CString(), CString(), text);
    // An entry "global" in failing also refuses a script function of that name.
    return m_log->failing.count("global") == 0;
  }
  // Answers the text itself, so a test sees which engine ran it.
  CString ExecuteString(const CString &text) override {
    Record("string", CString(), CString(), CString(), text);
    return text;
  }

private:
  void Record(const char *op, const CString &page, const CString &object, const CString &function,
              const CString &text) {
    m_log->calls.push_back(
        {m_name, op, qm::ToUtf8(page), qm::ToUtf8(object), qm::ToUtf8(function), qm::ToUtf8(text)});
  }

  std::string m_name;
  // Borrowed from the installer's caller, so it must outlive the last call into the engine.
  EngineLog *m_log;
};

} // namespace

void InstallRecordingEngines(CQMRProject &project, EngineLog &log) {
  // Event and task engines share one class, so only the name separates their entries.
  project.SetScriptEngines(
      std::make_unique<RecordingEngine<CScriptParsing>>(&project, "event", &log),
      std::make_unique<RecordingEngine<CScriptParsing>>(&project, "task", &log),
      std::make_unique<RecordingEngine<CScriptParsingJS>>(&project, "js", &log));
}

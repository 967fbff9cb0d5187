/*
 * Runs a project's JavaScript in V8, with one isolate for the process and one context for each
 * host object. Initialize must come first: it starts the engine, fills the context with the shell
 * functions and the project's script functions, and runs the global script. RegisterFunction then
 * records functions and compiles them into the context, where ExecuteFunction finds them by name,
 * while ExecuteText and ExecuteJScript run plain source. A run is made under the shared engine
 * lock and is counted in m_nRunning, so Interrupt knows whether there is something to stop.
 * Exceptions and printed text become the host's message, which goes to the project.
 */
#include "sdk/script/InterfaceJS.h"

#include "sdk/script/FunctionHandler.h"
#include "sdk/script/ScriptProjectServices.h"
#include "sdk/script/ShellArrayBufferAllocator.h"

#include <libplatform/libplatform.h>
#include <v8.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Passed as the name of a function that has no page; CompileFunction then runs the text as a
// script and does not compare names.
constexpr const char16_t *kInternalFunction = u"internal_Function";
// Returned in place of a result, so it differs from the empty text that a failed run gives.
constexpr const char16_t *kNotInitialized = u"error : v8 is not initialized";

// The process-wide engine: the platform and the one isolate, made at the first start and
// disposed when the program unloads, never by a host, so later projects find it alive.
struct Engine {
  // Recursive because locked methods call each other: Initialize and ExecuteJScript hold it while
  // ExecuteText takes it again, and so does Entry. A function called from a script may also come
  // back into its host on the same thread.
  std::recursive_mutex lock;
  std::unique_ptr<v8::Platform> platform;
  // Atomic: Interrupt reads it from any thread without the lock.
  std::atomic<v8::Isolate *> isolate{nullptr};
  // Kept apart from started so that a failed first attempt is not repeated.
  bool tried = false;
  bool started = false;
  // The isolate keeps a pointer to it, so it must outlive the isolate; the destructor disposes of
  // the isolate before the members go.
  ShellArrayBufferAllocator allocator;

  // V8 wants this order: the isolate first, then the engine, then the platform. The platform
  // object itself is freed after this body, as a member.
  ~Engine() {
    if (v8::Isolate *current = isolate)
      current->Dispose();
    if (platform) {
      v8::V8::Dispose();
      v8::V8::DisposePlatform();
    }
  }

  // Once per process; the outcome of the first attempt holds.
  bool Start() {
    if (tried)
      return started;
    tried = true;
    // With an error code read_symlink does not throw; on failure the path is simply empty.
    std::error_code error;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // V8 looks for its ICU and startup data beside the program, so it needs the path of the
    // executable and not the working directory.
    v8::V8::InitializeICUDefaultLocation(exe.c_str());
    v8::V8::InitializeExternalStartupData(exe.c_str());
    // 0 lets V8 choose the number of worker threads from the processors. The platform has to be in
    // place before V8::Initialize.
    platform = v8::platform::NewDefaultPlatform(0);
    v8::V8::InitializePlatform(platform.get());
    if (!v8::V8::Initialize())
      return false;
    v8::Isolate::CreateParams params;
    params.array_buffer_allocator = &allocator;
    isolate = v8::Isolate::New(params);
    started = isolate != nullptr;
    return started;
  }
};

Engine &GetEngine() {
  // Made at the first call and destroyed when the program ends.
  static Engine engine;
  return engine;
}

// Conversion can run a toString written in the script and can fail, for a Symbol for example; the
// pointer is then null and the fixed text is used.
std::string Utf8Text(v8::Isolate *isolate, v8::Local<v8::Value> value) {
  v8::String::Utf8Value text(isolate, value);
  return *text != nullptr ? std::string(*text, text.length()) : "<string conversion failed>";
}

// The length is passed along, so zero bytes inside the text do not end it. ToLocalChecked ends the
// process if V8 cannot make the string, so the text must stay within V8's length limit.
v8::Local<v8::String> V8String(v8::Isolate *isolate, const std::string &text) {
  return v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal,
                                 static_cast<int>(text.size()))
      .ToLocalChecked();
}

// Works only in callbacks that Initialize registered, as it binds the host's address to them. The
// host must therefore stay at that address while its context can run.
CInterfaceJS *HostOf(const v8::FunctionCallbackInfo<v8::Value> &args) {
  return static_cast<CInterfaceJS *>(args.Data().As<v8::External>()->Value());
}

bool ReadFile(const std::string &path, std::string &content) {
  if (path.empty())
    return false;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  std::ostringstream out;
  out << file.rdbuf();
  // Only a read error counts. An empty file sets the fail state of the output stream, which is not
  // checked, so it gives true and an empty text.
  if (file.bad())
    return false;
  content = out.str();
  return true;
}

// Joins the arguments with blanks for standard output and for the host. The host's message is
// replaced, not extended; without arguments it becomes empty, while standard output still gets its
// line break.
void ShellPrint(const v8::FunctionCallbackInfo<v8::Value> &args) {
  std::string printed;
  for (int i = 0; i < args.Length(); ++i) {
    if (i > 0)
      printed += ' ';
    printed += Utf8Text(args.GetIsolate(), args[i]);
  }
  std::fputs(printed.c_str(), stdout);
  CInterfaceJS *host = HostOf(args);
  host->SetMessage(args.Length() > 0 ? qm::FromUtf8(printed + "\n") : CString());
  host->ReportMessageText();
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// Takes exactly one argument. On failure the script gets undefined and no exception, and the
// reason goes to the host's message.
void ShellRead(const v8::FunctionCallbackInfo<v8::Value> &args) {
  CInterfaceJS *host = HostOf(args);
  if (args.Length() != 1) {
    // Added to the text already there: after print("a") the report reads "a" and, on the next
    // line, "Bad parameters".
    host->AppendMessage(u"Bad parameters\n");
    host->ReportMessageText();
    return;
  }
  std::string content;
  if (!ReadFile(Utf8Text(args.GetIsolate(), args[0]), content)) {
    host->AppendMessage(u"Error loading file\n");
    host->ReportMessageText();
    return;
  }
  args.GetReturnValue().Set(V8String(args.GetIsolate(), content));
}

// Runs the files in order in the caller's context, so what they declare is visible to the calling
// script. The first failure ends the loop, and the files before it keep their effect.
void ShellLoad(const v8::FunctionCallbackInfo<v8::Value> &args) {
  CInterfaceJS *host = HostOf(args);
  v8::Isolate *isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  for (int i = 0; i < args.Length(); ++i) {
    const std::string name = Utf8Text(isolate, args[i]);
    std::string content;
    if (!ReadFile(name, content)) {
      host->AppendMessage(u"Error loading file\n");
      host->ReportMessageText();
      return;
    }
    // Catches the file's exception here, so it does not end the script that called load.
    v8::TryCatch tryCatch(isolate);
    v8::ScriptOrigin origin(isolate, V8String(isolate, name));
    v8::Local<v8::Script> script;
    v8::Local<v8::Value> result;
    if (!v8::Script::Compile(context, V8String(isolate, content), &origin).ToLocal(&script) ||
        !script->Run(context).ToLocal(&result)) {
      host->AppendMessage(u"Error executing file\n");
      host->ReportMessageText();
      return;
    }
  }
}

void ShellQuit(const v8::FunctionCallbackInfo<v8::Value> &args) {
  v8::Local<v8::Context> context = args.GetIsolate()->GetCurrentContext();
  const int code = args.Length() > 0 ? args[0]->Int32Value(context).FromMaybe(0) : 0;
  // _Exit does not flush the streams, so buffered output would be lost without this.
  std::fflush(stdout);
  std::fflush(stderr);
  // No static destructors: other threads may still be running.
  std::_Exit(code);
}

void ShellVersion(const v8::FunctionCallbackInfo<v8::Value> &args) {
  args.GetReturnValue().Set(V8String(args.GetIsolate(), v8::V8::GetVersion()));
}

// "a.b" becomes "a_b". Applying it twice changes nothing, so HolderName may be given a name that
// is already converted.
CString Underscored(CString name) {
  name.Replace(u'.', u'_');
  return name;
}

} // namespace

std::recursive_mutex &CInterfaceJS::GetLock() {
  return GetEngine().lock;
}

// A global handle outlives the handle scopes of single calls. It is empty until Initialize, which
// the other methods check before they enter.
struct CInterfaceJS::Context {
  v8::Global<v8::Context> context;
};

namespace {

// Everything an entry into the engine needs, in order: the engine lock, V8's locker, the
// isolate, a handle scope and the host's context.
class Entry {
public:
  Entry(v8::Isolate *isolate, const v8::Global<v8::Context> &context)
      : m_lock(GetEngine().lock), m_locker(isolate), m_isolateScope(isolate), m_handles(isolate),
        m_context(context.Get(isolate)), m_contextScope(m_context) {}
  // The handle is valid only while this Entry lives.
  v8::Local<v8::Context> Get() const { return m_context; }

private:
  // Members are built in the order declared here and torn down in reverse. The context handle
  // needs an entered isolate and an open handle scope, so moving a member changes what is valid
  // when.
  std::lock_guard<std::recursive_mutex> m_lock;
  v8::Locker m_locker;
  v8::Isolate::Scope m_isolateScope;
  v8::HandleScope m_handles;
  v8::Local<v8::Context> m_context;
  v8::Context::Scope m_contextScope;
};

// Writes the exception as the three report forms have it; the message text of the host
// becomes the report.
void ReportException(CInterfaceJS &host, v8::Isolate *isolate, v8::TryCatch &tryCatch) {
  const std::string exception = Utf8Text(isolate, tryCatch.Exception());
  v8::Local<v8::Message> message = tryCatch.Message();
  std::string text;
  if (message.IsEmpty()) {
    std::fprintf(stderr, "%s\n", exception.c_str());
    text = exception + "\n";
  } else {
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    const std::string name = Utf8Text(isolate, message->GetScriptOrigin().ResourceName());
    // A script without a name has undefined as its origin. This form has no line or source and
    // goes to the host alone, while the other two are also written to stderr.
    if (name == "undefined") {
      text = name + ": " + exception + "\n";
    } else {
      const int line = message->GetLineNumber(context).FromMaybe(0);
      text = name + ":" + std::to_string(line) + ": " + exception + "\n";
      std::string source = "<string conversion failed>";
      v8::Local<v8::String> sourceLine;
      if (message->GetSourceLine(context).ToLocal(&sourceLine))
        source = Utf8Text(isolate, sourceLine);
      text += source + "\n";
      const int start = message->GetStartColumn(context).FromMaybe(0);
      const int end = message->GetEndColumn(context).FromMaybe(0);
      // Marks the columns under the source line: start 4 and end 7 give four blanks and three
      // carets. With an end that is not beyond the start no caret is drawn.
      text += std::string(start, ' ');
      if (end > start)
        text += std::string(end - start, '^');
      text += "\n";
      v8::Local<v8::Value> stack;
      // A thrown plain value such as 1 has no stack, so the report ends with the carets.
      if (tryCatch.StackTrace(context).ToLocal(&stack) && stack->IsString() &&
          stack.As<v8::String>()->Length() > 0)
        text += Utf8Text(isolate, stack) + "\n";
      std::fputs(text.c_str(), stderr);
    }
  }
  host.SetMessage(qm::FromUtf8(text));
  host.ReportMessageText();
}

// The value's text, or none (undefined, or an exception that was reported).
std::optional<std::string> Finish(CInterfaceJS &host, v8::Isolate *isolate, v8::TryCatch &tryCatch,
                                  v8::MaybeLocal<v8::Value> run) {
  // Callers tell the two cases without text apart by the run itself: an empty handle is a failure
  // and becomes an empty result, a value of undefined becomes "OK".
  v8::Local<v8::Value> value;
  if (!run.ToLocal(&value)) {
    if (tryCatch.HasTerminated()) {
      // Lifts the stop, as the isolate is shared and has to be able to run scripts again.
      isolate->CancelTerminateExecution();
      host.SetMessage(u"error : the script was stopped\n");
      host.ReportMessageText();
    } else {
      ReportException(host, isolate, tryCatch);
    }
    return std::nullopt;
  }
  if (value->IsUndefined())
    return std::nullopt;
  return Utf8Text(isolate, value);
}

} // namespace

CInterfaceJS::CInterfaceJS() : m_pContext(std::make_unique<Context>()) {}

CInterfaceJS::~CInterfaceJS() {
  Engine &engine = GetEngine();
  // Waits until a run on another thread has left the engine.
  std::lock_guard lock(engine.lock);
  if (v8::Isolate *isolate = engine.isolate; isolate != nullptr && !m_pContext->context.IsEmpty()) {
    v8::Locker locker(isolate);
    // Reset here and not left to the member's destructor, which would run only after the lock and
    // the locker are gone.
    m_pContext->context.Reset();
  }
}

// Page "P", object "a.b" and function "f" give "P_a_b_f"; without an object it is "P_f". The
// function is part of the name, so each one has a holder object of its own. The result is used as
// a property key and need not be a valid identifier.
CString CInterfaceJS::HolderName(const CString &page, const CString &object,
                                 const CString &function) {
  CString name = page + u"_";
  if (!object.IsEmpty())
    name += Underscored(object) + u"_";
  return name + function;
}

// Calling it again builds a fresh context in place of the old one. Functions compiled before are
// not carried over, although their records remain.
void CInterfaceJS::Initialize(CScriptProjectServices *project) {
  Engine &engine = GetEngine();
  std::lock_guard lock(engine.lock);
  m_pProject = project;
  if (!engine.Start()) {
    if (m_pProject != nullptr)
      m_pProject->ReportMessage(u"error : v8 is not initialized.", CString());
    return;
  }
  v8::Isolate *isolate = engine.isolate;
  {
    v8::Locker locker(isolate);
    v8::Isolate::Scope isolateScope(isolate);
    v8::HandleScope handles(isolate);
    // Bound to each function below, which is how HostOf finds its way back to this object.
    v8::Local<v8::External> self = v8::External::New(isolate, this);
    v8::Local<v8::ObjectTemplate> global = v8::ObjectTemplate::New(isolate);
    const auto add = [&](const std::string &name, v8::FunctionCallback callback) {
      global->Set(isolate, name.c_str(), v8::FunctionTemplate::New(isolate, callback, self));
    };
    add("print", ShellPrint);
    add("read", ShellRead);
    add("load", ShellLoad);
    add("quit", ShellQuit);
    add("version", ShellVersion);
    if (m_pProject != nullptr) {
      const CFunctionHandler &handler = m_pProject->GetFunctionHandler();
      // The lists are read only here, while the context is being built, so a record added later is
      // not visible to its scripts.
      for (const auto *list : {&handler.GetJsSystemFunctions(), &handler.GetJsUserFunctions()})
        for (const CFunctionHandler::JsFunctionRecord &record : *list)
          add(qm::ToUtf8(record.name), record.function);
    }
    v8::Local<v8::Context> context = v8::Context::New(isolate, nullptr, global);
    m_pContext->context.Reset(isolate, context);
  }
  // Runs after the inner block has closed its scopes, since ExecuteText enters the engine by
  // itself. The result is dropped; an exception reaches the project as a message.
  ExecuteText(m_strGlobalScript);
}

// Gives the value of the last expression as text: "1+2" gives "3", "var a = 1" has no value and
// gives "OK", and a script that throws gives an empty text.
CString CInterfaceJS::ExecuteText(const CString &text) {
  Engine &engine = GetEngine();
  std::lock_guard lock(engine.lock);
  if (!engine.started || m_pContext->context.IsEmpty())
    return kNotInitialized;
  if (text.IsEmpty())
    return CString();
  const std::string source = qm::ToUtf8(text);
  // Whatever the message holds afterwards belongs to this run.
  m_strMessage.Empty();
  v8::Isolate *isolate = engine.isolate;
  Entry entry(isolate, m_pContext->context);
  BeginRun();
  v8::TryCatch tryCatch(isolate);
  v8::ScriptOrigin origin(isolate, V8String(isolate, "(shell)"));
  v8::Local<v8::Script> script;
  v8::MaybeLocal<v8::Value> run;
  // If compiling fails, run stays empty and Finish reports the syntax error like any other
  // exception.
  if (v8::Script::Compile(entry.Get(), V8String(isolate, source), &origin).ToLocal(&script))
    run = script->Run(entry.Get());
  const std::optional<std::string> result = Finish(*this, isolate, tryCatch, run);
  // Lowered only after Finish, which may still run script code to turn the value into text. The
  // early returns above lie before BeginRun, so the count stays balanced.
  --m_nRunning;
  if (result)
    return qm::FromUtf8(*result);
  return run.IsEmpty() ? CString() : CString(u"OK");
}

CString CInterfaceJS::ExecuteJScript(const CString &text) {
  // Held to the end: a host that goes meanwhile waits until this call has reported.
  std::lock_guard lock(GetEngine().lock);
  // A rough check that only warns; the text is run in any case. It looks at each piece between
  // commas and reports a "(" that has no ")" anywhere after it. In "f(1,2" the first piece ends at
  // 3 and holds the "(" at 1, so one report is made; the second piece has none. Texts with "=" are
  // not checked.
  if (text.Find(u'=') < 0) {
    int start = 0;
    while (start <= text.GetLength()) {
      int comma = text.Find(u',', start);
      if (comma < 0)
        comma = text.GetLength();
      const int open = text.Find(u'(', start);
      if (open >= 0 && open < comma && text.Find(u')', open) < 0 && m_pProject != nullptr)
        m_pProject->ReportMessage(u"Function call is not pair ')'", CString());
      // After the last piece comma equals the length, so start passes it and the loop ends.
      start = comma + 1;
    }
  }
  const CString result = ExecuteText(text);
  // Empty means failure here, and empty input ends up here too. A run without a value gives "OK"
  // and passes.
  if (result.IsEmpty()) {
    CString report;
    report.Format(u"error : ExecuteJScript : %s", GetMessageText().GetString());
    if (m_pProject != nullptr)
      m_pProject->ReportMessage(report, CString());
    return CString();
  }
  return result;
}

// A kind other than "function" records only the name and returns 1. Otherwise the text is stored
// before it is compiled, so it stays in the record even if compiling fails, and the outcome is
// CompileFunction's.
int CInterfaceJS::RegisterFunction(const CString &page, const CString &object,
                                   const CString &function, const CString &kind,
                                   const CString &text) {
  Engine &engine = GetEngine();
  std::lock_guard lock(engine.lock);
  // Records are kept under the converted name, which RemoveFunctions must use as well to find
  // them.
  const CString objectName = Underscored(object);
  script_funcvar *record = nullptr;
  if (page.IsEmpty()) {
    // Creates the record or reuses the one of the same name, so registering again overwrites it.
    record = &m_InternalFunctions[function];
  } else {
    script_pagevar &pageRecord = m_Pages[page];
    pageRecord.name = page;
    if (objectName.IsEmpty()) {
      record = &pageRecord.functions[function];
    } else {
      script_objectvar &objectRecord = pageRecord.objects[objectName];
      objectRecord.name = objectName;
      record = &objectRecord.functions[function];
    }
  }
  record->name = function;
  if (kind != u"function")
    return 1;
  record->text = text;
  return CompileFunction(page, objectName, page.IsEmpty() ? CString(kInternalFunction) : function,
                         text);
}

// Returns 0 on success and 1 on failure. For "function add(a) {}" the blank is at 8 and the
// parenthesis at 12, so the declared name is "add" and the expression becomes "(function (a) {}"
// with the closing parenthesis on a line of its own. That line break keeps a comment at the end of
// the text from swallowing it.
int CInterfaceJS::CompileFunction(const CString &page, const CString &object,
                                  const CString &function, const CString &text) {
  int blank = text.Find(u' ');
  CString word = blank < 0 ? text : text.Left(blank);
  word.Trim();
  // Text that does not begin with this word, in any letter case, is left uncompiled and does not
  // count as an error.
  if (word.MakeLower() != u"function")
    return 0;
  if (page.IsEmpty()) {
    // Run as a plain script, its declaration becomes a global function, which is where
    // ExecuteFunction looks when the page is empty.
    ExecuteText(text);
    return 0;
  }
  int paren = text.Find(u'(', blank + 1);
  if (paren < 0)
    paren = text.GetLength();
  CString declared = text.Mid(blank + 1, paren - blank - 1);
  declared.Trim();
  // The blanks around the declared name are trimmed, so "add (a)" still matches "add". The message
  // is only stored here, for GetMessageText, and not reported.
  if (declared != function) {
    m_strMessage.Format(u"function name %s is not mismatch with script function %s. \n",
                        function.GetString(), declared.GetString());
    return 1;
  }
  // The anonymous function is compiled on its own and stored through the API, so neither
  // the page nor the object name ever becomes code.
  const CString expression = u"(" + text.Left(blank + 1) + text.Mid(paren) + u"\n)";
  Engine &engine = GetEngine();
  v8::Isolate *isolate = engine.isolate;
  if (!engine.started || m_pContext->context.IsEmpty())
    return 1;
  m_strMessage.Empty();
  Entry entry(isolate, m_pContext->context);
  v8::Local<v8::Context> context = entry.Get();
  BeginRun();
  v8::TryCatch tryCatch(isolate);
  // The holder name serves as the script name, so an exception names page, object and function.
  v8::ScriptOrigin origin(isolate,
                          V8String(isolate, qm::ToUtf8(HolderName(page, object, function))));
  v8::Local<v8::Script> script;
  v8::MaybeLocal<v8::Value> run;
  if (v8::Script::Compile(context, V8String(isolate, qm::ToUtf8(expression)), &origin)
          .ToLocal(&script))
    run = script->Run(context);
  v8::Local<v8::Value> value;
  // Stays 1 unless the text gave a function and storing it succeeded.
  int outcome = 1;
  if (run.ToLocal(&value) && value->IsFunction()) {
    v8::Local<v8::String> holderName =
        V8String(isolate, qm::ToUtf8(HolderName(page, object, function)));
    v8::Local<v8::Object> global = context->Global();
    v8::Local<v8::Value> holder;
    // An existing holder is reused, so registering again replaces the function inside the same
    // object.
    if (!global->Get(context, holderName).ToLocal(&holder) || !holder->IsObject()) {
      holder = v8::Object::New(isolate);
      // If the holder cannot be stored, undefined makes the next check fail and the outcome stays
      // 1.
      if (!global->Set(context, holderName, holder).FromMaybe(false))
        holder = v8::Undefined(isolate);
    }
    if (holder->IsObject() && holder.As<v8::Object>()
                                  ->Set(context, V8String(isolate, qm::ToUtf8(function)), value)
                                  .FromMaybe(false))
      outcome = 0;
  } else {
    Finish(*this, isolate, tryCatch, run);
  }
  // No path returns between BeginRun and this line, which keeps the count right.
  --m_nRunning;
  return outcome;
}

// Returns the text of the result, "OK" for undefined, and an empty text if the function is not
// found or throws. Only the throw leaves a message.
CString CInterfaceJS::ExecuteFunction(const CString &page, const CString &object,
                                      const CString &function,
                                      const std::vector<ScriptValue> &values) {
  Engine &engine = GetEngine();
  std::lock_guard lock(engine.lock);
  if (!engine.started || m_pContext->context.IsEmpty())
    return kNotInitialized;
  v8::Isolate *isolate = engine.isolate;
  m_strMessage.Empty();
  Entry entry(isolate, m_pContext->context);
  v8::Local<v8::Context> context = entry.Get();
  // Also becomes "this" in the called function: the global object for functions without a page,
  // the holder object for the others.
  v8::Local<v8::Object> receiver = context->Global();
  if (!page.IsEmpty()) {
    v8::Local<v8::Value> holder;
    if (!receiver->Get(context, V8String(isolate, qm::ToUtf8(HolderName(page, object, function))))
             .ToLocal(&holder) ||
        !holder->IsObject())
      return CString();
    receiver = holder.As<v8::Object>();
  }
  v8::Local<v8::Value> member;
  if (!receiver->Get(context, V8String(isolate, qm::ToUtf8(function))).ToLocal(&member) ||
      !member->IsFunction())
    return CString();
  std::vector<v8::Local<v8::Value>> args;
  for (const ScriptValue &value : values) {
    switch (value.kind) {
    case ScriptValue::Kind::Nil:
      // Nil arrives as null and not as undefined, so default parameters do not take effect for it.
      args.push_back(v8::Null(isolate));
      break;
    case ScriptValue::Kind::Boolean:
      args.push_back(v8::Boolean::New(isolate, value.boolean));
      break;
    case ScriptValue::Kind::Number:
      args.push_back(v8::Number::New(isolate, value.number));
      break;
    case ScriptValue::Kind::String:
      args.push_back(V8String(isolate, qm::ToUtf8(value.text)));
      break;
    }
  }
  BeginRun();
  v8::TryCatch tryCatch(isolate);
  v8::MaybeLocal<v8::Value> run = member.As<v8::Function>()->Call(
      context, receiver, static_cast<int>(args.size()), args.data());
  const std::optional<std::string> result = Finish(*this, isolate, tryCatch, run);
  --m_nRunning;
  if (result)
    return qm::FromUtf8(*result);
  return run.IsEmpty() ? CString() : CString(u"OK");
}

// Works on the records alone and does not touch the context. With an object and no function name
// the whole object record goes; names that are not found are ignored.
void CInterfaceJS::RemoveFunctions(const CString &page, const CString &object,
                                   const CString &function) {
  std::lock_guard lock(GetEngine().lock);
  auto pageRecord = m_Pages.find(page);
  if (pageRecord == m_Pages.end())
    return;
  const CString objectName = Underscored(object);
  if (!objectName.IsEmpty()) {
    auto objectRecord = pageRecord->second.objects.find(objectName);
    if (objectRecord == pageRecord->second.objects.end())
      return;
    if (function.IsEmpty())
      pageRecord->second.objects.erase(objectRecord);
    else
      objectRecord->second.functions.erase(function);
  } else if (function.IsEmpty()) {
    // Only the page's own functions go; its objects keep theirs.
    pageRecord->second.functions.clear();
  } else {
    pageRecord->second.functions.erase(function);
  }
}

void CInterfaceJS::RemoveInternalFunction(const CString &function) {
  std::lock_guard lock(GetEngine().lock);
  m_InternalFunctions.erase(function);
}

void CInterfaceJS::RemoveAllInternalFunctions() {
  std::lock_guard lock(GetEngine().lock);
  m_InternalFunctions.clear();
}

void CInterfaceJS::RemovePage(const CString &page) {
  std::lock_guard lock(GetEngine().lock);
  m_Pages.erase(page);
}

void CInterfaceJS::RemoveAllPages() {
  std::lock_guard lock(GetEngine().lock);
  m_Pages.clear();
}

// Needs the engine lock and a started engine, and each call must be matched by a decrement. A
// script can call a function that runs another script, so runs nest; only the outermost one lifts
// an old stop, which lets a stop meant for the outer run outlast an inner one.
void CInterfaceJS::BeginRun() {
  // A stop that came after the last run of this host ended must not hit this one.
  if (m_nRunning == 0)
    GetEngine().isolate.load()->CancelTerminateExecution();
  ++m_nRunning;
}

// Takes no lock on purpose: the running script holds it to its end, so waiting for it would mean
// waiting for the script. V8 allows TerminateExecution from any thread, and Finish then reports
// the stop.
void CInterfaceJS::Interrupt() {
  // Only while this host runs a script: the isolate is shared with other projects.
  v8::Isolate *isolate = GetEngine().isolate;
  if (m_nRunning > 0 && isolate != nullptr)
    isolate->TerminateExecution();
}

// Hands out a copy made under the lock, so from another thread it waits for a run to end.
CString CInterfaceJS::GetMessageText() const {
  std::lock_guard lock(GetEngine().lock);
  return m_strMessage;
}

void CInterfaceJS::ClearMessageText() {
  std::lock_guard lock(GetEngine().lock);
  m_strMessage.Empty();
}

// Takes no lock itself; the shell functions call it from inside a run, which already holds it.
void CInterfaceJS::AppendMessage(const CString &text) {
  m_strMessage += text;
}

void CInterfaceJS::SetMessage(const CString &text) {
  m_strMessage = text;
}

// The text is kept after it is reported, so a later AppendMessage adds to it. Without a project it
// is only stored.
void CInterfaceJS::ReportMessageText() {
  if (m_pProject != nullptr)
    m_pProject->ReportMessage(m_strMessage, CString());
}

// The command syntax of pages by name, and the project's own run of a command.
#include "sdk/project/ScriptCommand.h"

#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/LuaText.h"
#include "sdk/script/ScriptArguments.h"
#include "sdk/svg/SvgHandler.h"

namespace {

// "[object id.]function(arguments)": a function name, and arguments that either engine reads
// as literal values (the page's script decides which engine runs it).
bool IsSafeCall(const CString &text) {
  // Trimming changes the string, so it works on a copy and the caller's text keeps its blanks.
  CString call = text;
  call.Trim();
  const int open = call.Find(u'(');
  // This also protects the index of the last character: an empty string has no "(" and leaves
  // before it is read. " (1)" reaches this point but trims to "(1)", where "(" is at 0, and is
  // turned down.
  if (open <= 0 || call[call.GetLength() - 1] != u')')
    return false;
  const CString target = call.Left(open);
  // Without a dot ReverseFind gives -1, so Mid starts at 0 and takes the whole target.
  // "pump.start" has its dot at 4 and yields "start".
  const CString function = target.Mid(target.ReverseFind(u'.') + 1);
  // The 2 stands for both parentheses: "pump.start(1, 2)" has length 16 and "(" at 10, so 4
  // characters from 11 give "1, 2".
  const CString arguments = call.Mid(open + 1, call.GetLength() - open - 2);
  return IsLuaName(function) &&
         (ParseScriptArguments(arguments, false) || ParseScriptArguments(arguments, true));
}

} // namespace

ScriptCommand ParseScriptCommand(const CString &text) {
  ScriptCommand command;
  // The parenthesis is tested first, so "level=(5)" is handled as a call and its name and value
  // stay empty.
  if (text.Find(u'(') > 0) {
    command.kind = IsSafeCall(text) ? ScriptCommand::Kind::Call : ScriptCommand::Kind::Refused;
    return command;
  }
  const int equals = text.Find(u'=');
  // The first "=" splits the text: "level=5=6" gives "level" and "5=6". "=5" has it at 0 and stays
  // Unknown.
  if (equals > 0) {
    command.kind = ScriptCommand::Kind::Assignment;
    command.name = text.Left(equals);
    command.value = text.Mid(equals + 1);
  }
  return command;
}

CSvgHandler *FindCommandPage(CQMRProject &project, const CString &page, const CString &text) {
  CSvgHandler *handler = project.GetPageHandler().GetPageClass(page);
  if (handler == nullptr) {
    CString message;
    message.Format(u"error : ExecuteString - Could not get svg handle (%s, %s)", page.GetString(),
                   text.GetString());
    project.ReportMessage(message, CString());
  }
  return handler;
}

void ReportCommand(CQMRProject &project, const ScriptCommand &command, const CString &page,
                   const CString &text) {
  const char16_t *format = nullptr;
  if (command.kind == ScriptCommand::Kind::Unknown)
    format = u"error : ExecuteString - Unknown command (%s, %s)";
  else if (command.kind == ScriptCommand::Kind::Refused)
    format = u"error : ExecuteString - A call needs a function name and literal argument values "
             u"(%s, %s)";
  // Calls and assignments leave the format null. Both formats take the page first, then the text.
  if (format == nullptr)
    return;
  CString message;
  message.Format(format, page.GetString(), text.GetString());
  project.ReportMessage(message, CString());
}

void CQMRProject::ExecuteString(const CString &page, const CString &text) {
  // The page is looked up before the text is parsed, so with a missing page that is the one error
  // reported, even for a malformed command.
  CSvgHandler *handler = FindCommandPage(*this, page, text);
  if (handler == nullptr)
    return;
  const ScriptCommand command = ParseScriptCommand(text);
  if (command.kind == ScriptCommand::Kind::Call)
    handler->ExecuteFunction(text);
  else if (command.kind == ScriptCommand::Kind::Assignment)
    handler->SetVariableValue(command.name, command.value);
  else
    ReportCommand(*this, command, page, text);
}

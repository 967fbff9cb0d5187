#pragma once
// The command texts that hosts and scripts hand a page by name: a function call
// "[object id.]function(arguments)" or an assignment "name=value". A call must name its
// function with a name and give its arguments as literal values, so that nothing is compiled
// from a command.
#include "platform/String.h"

class CQMRProject;
class CSvgHandler;

struct ScriptCommand {
  enum class Kind {
    Call,       // the whole text goes to the page's ExecuteFunction
    Assignment, // name and value go to the page's SetVariableValue
    Unknown,    // neither "(" nor "=" after the first character
    Refused,    // a call whose function is no name or whose arguments are no literal values
  };
  Kind kind = Kind::Unknown;
  // Of an assignment: the text before the first "=" and the text after it, untrimmed.
  CString name;
  CString value;
};

// Reads the text as it is: "(" after the first character makes a call (even inside an
// assignment's value), else "=" after the first character an assignment.
ScriptCommand ParseScriptCommand(const CString &text);

// The project's page of that name; null, with "Could not get svg handle" reported, when none.
CSvgHandler *FindCommandPage(CQMRProject &project, const CString &page, const CString &text);
// Reports an unknown or a refused command through the project; nothing for the others.
void ReportCommand(CQMRProject &project, const ScriptCommand &command, const CString &page,
                   const CString &text);

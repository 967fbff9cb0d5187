#pragma once
// The program text of a script element's character data, as 2D and 3D pages keep it: the text
// as read or set, split into its functions (event handlers apart from the others), the object
// name under which the project last registered them, and the browser form of the functions.
#include "platform/String.h"
#include "sdk/page/ScriptFunctionList.h"

#include <functional>
#include <optional>

class CPageProjectServices;
struct VariableStruct;

enum class ScriptLanguage { None, Lua, JavaScript };

class CScriptText {
public:
  // Splits the text into the function list by the script type ("text/lua" or
  // "text/javascript"), reporting parse errors to project (none when null); the stored text is
  // left as it is. False, parsing nothing, for another type.
  bool ParseScriptText(const CString &type, const CString &text, CPageProjectServices *project);
  // Rebuilds the stored text from the function list and returns it; valid until the next
  // GetScriptText or Set_text.
  const char16_t *GetScriptText();
  // A null text stores the empty text.
  void Set_text(const char16_t *text);
  // Null until a text is set or rebuilt.
  const char16_t *Get_text() const;

  const char16_t *GetFunctionScript(const char16_t *name) const;
  // Sets, replaces or (empty text) removes one function; on success the text is rebuilt.
  bool SetFunctionScript(const char16_t *name, const CString &text);
  bool IsExistFunction(const char16_t *name) const;
  CScriptFunctionList::FunctionList *GetSystemFunctionList();
  CScriptFunctionList::FunctionList *GetUserFunctionList();

  CString GetScriptname() const { return m_strScriptName; }
  void SetScriptname(const CString &name) { m_strScriptName = name; }

protected:
  // The functions in the browser's order: its event handlers, the other functions, then
  // "_ontaskview"; true when there is "_ontaskview".
  bool ForEachWebFunction(const std::function<void(const CString &, const char16_t *)> &write);
  // Takes the stored text of another node, leaving functions and script name.
  void CopyStoredText(const CScriptText &source) { m_text = source.m_text; }

private:
  CScriptFunctionList m_functionList;
  std::optional<CString> m_text;
  CString m_strScriptName;
};

// A script text node of either page kind, as the project and its engines see it: its text, the
// language its script element gives it and the names resolved through its own document.
class CScriptTextNode : public CScriptText {
public:
  virtual ~CScriptTextNode() = default;
  // "text/javascript" exactly is JavaScript, any other type Lua; None for a node outside a
  // script element.
  virtual ScriptLanguage GetScriptLanguage() const = 0;
  // Whether the node belongs to a document that names resolve through.
  virtual bool HasScriptDocument() const = 0;
  // Resolves a name a function of the object uses into var (its value address set on success),
  // as the document resolves names seen from a script; nothing without a document.
  virtual void ResolveScriptVariable(const CString &object, const CString &name,
                                     VariableStruct *var) = 0;
  // The same, answering the dotted name of the object that owns the variable (empty for none).
  virtual CString GetScriptVariablePath(const CString &object, const CString &name,
                                        VariableStruct *var) = 0;
};

#pragma once
// The script text of a 3D page's script element (a CDATA section): the text as read or set,
// split into its functions (event handlers apart from the others), and the object name under
// which the project last registered its functions.
#include "sdk/svg/ScriptFunctionList.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

#include <optional>

class QM_EXPORT CX3D_Cdata : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_CDATA; }

  CX3D_Cdata();
  CX3D_Cdata(const CX3D_Cdata &) = default;
  CX3D_Cdata &operator=(const CX3D_Cdata &) = default;
  ~CX3D_Cdata() override;

  // One line: indent, a tab, the script text rebuilt from the functions in a CDATA section
  // ("]]>" inside it split across two sections), a line feed.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;
  // The browser form of the script (nothing for a Lua script): event handlers in a fixed
  // order, the other functions, then "_ontaskview". True when it has "_ontaskview" and was
  // written; a node of no document shows a box and writes nothing.
  bool SaveAttributeWeb(qm::Writer *file, const CString &indent, bool unused);

  void Set_text(const char16_t *text);
  // Null until a text is set or rebuilt.
  const char16_t *Get_text() const;
  // Splits the text into the function list by the script type; another type is reported as
  // "Unknown Script Type" and parses nothing.
  void SetScriptText(CString text, CString type);
  // Sets, replaces or (empty text) removes one function; on success the text is rebuilt.
  bool SetFunctionScript(const char16_t *name, const CString &text);
  const char16_t *GetFunctionScript(const char16_t *name) const;
  // Rebuilds the text from the functions and answers it; valid until the next change.
  const char16_t *GetScriptText();
  bool IsExistFunction(const char16_t *name) const;
  CScriptFunctionList::FunctionList *GetSystemFunctionList();
  CScriptFunctionList::FunctionList *GetUserFunctionList();

  CString GetScriptname() const { return m_strScriptName; }
  void SetScriptname(const CString &name) { m_strScriptName = name; }

private:
  CScriptFunctionList m_functionList;
  std::optional<CString> m_text;
  CString m_strScriptName;
};

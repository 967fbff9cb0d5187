#pragma once
// The character-data section of a "script" element: the script's program text, held as its
// functions (event handlers apart from other functions) and rebuilt from them when saved.
#include "sdk/svg/ScriptFunctionList.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <optional>

class QM_EXPORT CSvgNodeCdata : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_CDATA; }
  CSvgNodeCdata();
  CSvgNodeCdata(const CSvgNodeCdata &) = default;
  CSvgNodeCdata &operator=(const CSvgNodeCdata &) = default;
  ~CSvgNodeCdata() override;

  // The base's data and the source's stored script text; functions and script name stay.
  void Clone(CSvgNodeBase *source) override;
  // The whole element: prefix, a line break and the rebuilt script in one CDATA section.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;
  // Writes a JavaScript script for the page's web export: event handlers in a fixed order,
  // the other functions, then "_ontaskview". True when the script has "_ontaskview"; false,
  // writing nothing, for a Lua script or a node of no page. Functions are written as they are.
  bool SaveAttributeWeb(qm::Writer *file, const char16_t *unused);

  // Splits the text into the function list by the script type ("text/lua" or
  // "text/javascript"); the stored script text is left as it is.
  void SetScriptText(CString scriptType, CString scriptText);
  // Rebuilds the stored script text from the function list and returns it; valid until the
  // next GetScriptText or Set_text.
  const char16_t *GetScriptText();
  void Set_text(const char16_t *text);
  // Null until a text is set or rebuilt.
  const char16_t *Get_text() const;

  const char16_t *GetFunctionScript(const char16_t *name) const;
  // Changes one function; on success the stored script text is rebuilt.
  bool SetFunctionScript(const char16_t *name, const CString &text);
  bool IsExistFunction(const char16_t *name) const;
  CScriptFunctionList::FunctionList *GetSystemFunctionList();
  CScriptFunctionList::FunctionList *GetUserFunctionList();
  // The text from its first "{" on; the whole text when it has none.
  static CString ExtractFunctionScript(CString text);

  CString GetScriptname() const { return m_strScriptName; }
  void SetScriptname(CString name) { m_strScriptName = name; }

private:
  CScriptFunctionList m_functionList;
  std::optional<CString> m_scriptText;
  CString m_strScriptName;
};

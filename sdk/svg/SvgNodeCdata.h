#pragma once
// The character-data section of a "script" element: the script's program text (CScriptText),
// rebuilt from its functions when saved.
#include "sdk/page/ScriptText.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeCdata : public CSvgNodeBase, public CScriptTextNode {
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
  // "text/javascript"); another type is reported as "Unknown Script Type". The stored script
  // text is left as it is.
  void SetScriptText(const CString &scriptType, const CString &scriptText);

  // The type of the script element above; resolution through the page (its globals too).
  ScriptLanguage GetScriptLanguage() const override;
  bool HasScriptDocument() const override { return GetSvgHandler() != nullptr; }
  void ResolveScriptVariable(const CString &object, const CString &name,
                             VariableStruct *var) override;
  CString GetScriptVariablePath(const CString &object, const CString &name,
                                VariableStruct *var) override;
  // The text from its first "{" on; the whole text when it has none.
  static CString ExtractFunctionScript(CString text);
};

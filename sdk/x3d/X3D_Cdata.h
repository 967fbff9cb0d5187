#pragma once
// The script text of a 3D page's script element (a CDATA section), as CScriptText keeps it.
#include "sdk/page/ScriptText.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

class QM_EXPORT CX3D_Cdata : public CX3DNodeBase, public CScriptTextNode {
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

  // Splits the text into the function list by the script type ("text/lua" or
  // "text/javascript"); another type is reported as "Unknown Script Type" and parses nothing.
  void SetScriptText(const CString &type, const CString &text);

  // The type of the X3D script element above; resolution through the 3D page.
  ScriptLanguage GetScriptLanguage() const override;
  bool HasScriptDocument() const override { return GetX3DHandler() != nullptr; }
  void ResolveScriptVariable(const CString &object, const CString &name,
                             VariableStruct *var) override;
  CString GetScriptVariablePath(const CString &object, const CString &name,
                                VariableStruct *var) override;
};

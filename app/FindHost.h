#pragma once
// What the find dialog asks of the frame that owns it: the active editor view, and opening a
// hit's page, symbol, global variable, struct or style class.
#include "platform/String.h"

class CQuillmarView;

class IFindHost {
public:
  virtual ~IFindHost() = default;

  // The view of the active tab, or null.
  virtual CQuillmarView *GetActiveEditorView() const = 0;
  // Opens (or activates) the picture page; false when it cannot be shown.
  virtual bool OpenPageFile(CString fileName) = 0;
  // Opens (or activates) the library's view of the symbol; false when it cannot be shown.
  virtual bool OpenLogicSymbol(const CString &fileName, const CString &symbol) = 0;
  virtual bool OpenHmiSymbol(const CString &fileName, const CString &symbol) = 0;
  // declaration: the variable's type, a blank and its name.
  virtual void ShowVariableProperties(const CString &fileName, const CString &declaration) = 0;
  virtual void ShowStructProperties(const CString &fileName, const CString &structName,
                                    int fileKind) = 0;
  // selector: "element.class" of the style file's rule.
  virtual void ShowResourceClassProperties(const CString &fileName, const CString &selector) = 0;
};

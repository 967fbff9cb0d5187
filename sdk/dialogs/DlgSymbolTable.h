#pragma once
// The variable table of one symbol instance (use) or one link of a 2D page: a modeless window
// over a CSymbolTableCtrl whose rows are the node's structure value, pins and attributes with
// their current values and descriptive columns. The values refresh while the runtime runs,
// the value column is edited in place or in bulk, and a context menu offers the commands
// (monitor, trend, value text, bulk set, CSV, hidden transfer, math scripts).
//
// Node values are read and written on the project's worker; the window lives on the
// user-interface thread.
#include "platform/String.h"
#include "sdk/dialogs/SymbolTableCtrl.h"
#include "sdk/project/ViewWindows.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <map>
#include <memory>
#include <vector>

class CQMRProject;
class CSvgNodeBase;
class CSvgNodePgAttribute;
class CSvgNodePgPin;
class wxMenu;
struct StructItem;

class CDlgSymbolTable : public wxDialog {
public:
  static constexpr int kDialogId = 1124;
  static constexpr int kValueColumn = 1;
  static constexpr int kRefreshMs = 500;

  // The context menu's commands.
  enum Command : int {
    kAddMonitorParameter = 32801,
    kShowFlowTrend = 32802,
    kSetHiddenTransfer = 32806,
    kRemoveHiddenTransfer = 32807,
    kDisplayValueOnTextbox = 32808,
    kSaveCsv = 32809,
    kMathMin = 32811,
    kMathMax = 32812,
    kMathMean = 32813,
    kEquationEditor = 32814,
    kMathSum = 32815,
    kMathAbs = 32816,
    kMathCos = 32817,
    kMathSin = 32818,
    kMathTan = 32819,
    kMathExp = 32820,
    kMathLn = 32821,
    kMathLog10 = 32822,
    kMathPow = 32823,
    kMathSquare = 32824,
    kSetValue = 32825,
  };

  // wx keeps menu ids below 0x7FFF: the menu carries each command as its id less this.
  static constexpr int kMenuIdBase = 32000;
  static constexpr int MenuItemId(int command) { return command - kMenuIdBase; }

  // Where a value row's value lives.
  struct HTreeStruct {
    CSvgNodeBase *node = nullptr; // the pin, attribute, symbol instance or link
    int offset = 0;
    int type = 0;
    int count = 1; // element count of a char or wchar_t array
  };

  // owner may be null (no page window); kind is 24 (use) or 35 (link).
  CDlgSymbolTable(wxWindow *parent, IDrawScrollView *owner, CSvgNodeBase *node, int kind);
  ~CDlgSymbolTable() override;

  CSymbolTableCtrl *GetTable() const { return m_pTable; }
  CSvgNodeBase *GetNode() const;
  int GetNodeKind() const { return m_nNodeKind; }
  void ClearNode();
  // The page window's record of this table, handed back when the window closes.
  void SetHolder(ISymbolTable *holder) { m_pHolder = holder; }
  // The record goes with its page window: the refresh stops and the page window is forgotten
  // before the window's deferred destruction, during which timer events may still arrive.
  void ReleaseHolder();
  const std::map<const void *, HTreeStruct> &GetRowMap() const { return m_rowMap; }
  bool IsCurrent() const { return m_bIsCurrent; }
  wxTreeListItem GetCommandRow() const { return m_commandRow; }

  // One timer tick: the values while scripts run or tasks run or step, then the frame.
  void OnTimerTick();
  // Reads every value row again (one pass on the worker).
  void RefreshItemValues();
  // Writes a typed value by the row's name; false (after the error box) when refused.
  bool SetVariableValue(const CString &typeText, const CString &name, const CString &value);

  // The context menu of the row (greyed and labelled for the checked rows), also setting the
  // command row; null when the row is invalid.
  std::unique_ptr<wxMenu> BuildContextMenu(wxTreeListItem row);
  // Runs a menu command as the menu would.
  void RunCommand(int id);

  // Command work, also reached by tests.
  CString FlowTrendText() const;
  CString BuildVariableList() const;
  static CString ConvertDimsToRanges(const CString &dimensions);
  static CString FormatPatternForType(int code);
  // The math script of a command (the power template for 32823) over the checked rows.
  CString MathScript(int id) const;
  // Writes the command row and its rows below as CSV; false when the file cannot be opened.
  bool WriteCsv(const CString &path) const;

private:
  void BuildTable();
  void AddStructMembers(const StructItem *item, CSvgNodeBase *node, wxTreeListItem parent,
                        const CString &prefix, int offset, bool visible);
  void AddValueNodeRows(CSvgNodeBase *node, wxTreeListItem group, bool pin);
  wxTreeListItem AddRow(wxTreeListItem parent, const CString &label,
                        CSymbolTableCtrl::Colour colour, const CString (&cells)[6]);
  void MapRow(wxTreeListItem row, CSvgNodeBase *node, int offset, int type, int count);
  void CollectValueRows(wxTreeListItem row, std::vector<wxTreeListItem> &rows) const;
  void UpdateHighlightFrame();
  void PlaceAtCursor();
  void OnItemTextChanged(CSymbolTableEvent &event);
  void OnTableClick();
  void OnTableContextMenu(CSymbolTableEvent &event);
  void OnClose(wxCloseEvent &event);
  void OnSize(wxSizeEvent &event);
  void OnPaint(wxPaintEvent &event);
  void OnCharHook(wxKeyEvent &event);

  void OnAddMonitorParameter();
  void OnShowFlowTrend();
  void OnDisplayValueOnTextbox();
  void OnSetValue();
  void OnSaveCsv();
  void OnSetHiddenTransfer();
  void OnRemoveHiddenTransfer();
  void OnEquationEditor();
  void RunMathCommand(int id);
  CSvgNodePgPin *CommandPin() const;
  std::vector<wxTreeListItem> CheckedRows() const;
  void CollectTrendVariables(wxTreeListItem row, const CString &prefix, CString &list) const;
  void WriteCsvRows(wxTreeListItem row, std::vector<char> &out) const;

  IDrawScrollView *m_pOwnerView;
  int m_nNodeKind;
  CSvgNodeBase *m_pUseNode = nullptr;
  CSvgNodeBase *m_pLinkNode = nullptr;
  CQMRProject *m_pProject;
  ISymbolTable *m_pHolder = nullptr;
  CSymbolTableCtrl *m_pTable;
  std::vector<CSvgNodePgPin *> m_pinList;
  std::vector<CSvgNodePgAttribute *> m_attributeList;
  std::map<const void *, HTreeStruct> m_rowMap;
  wxTreeListItem m_commandRow;
  bool m_bIsCurrent = true;
  bool m_bDrawnCurrent = true;
  wxTimer m_timer;
};

// The table window as the page window keeps it: destroying it destroys the window.
class CSymbolTableWindow : public ISymbolTable {
public:
  CSymbolTableWindow(IDrawScrollView *owner, wxWindow *parent, CSvgNodeBase *node, int kind);
  ~CSymbolTableWindow() override;
  CSvgNodeBase *GetNode() const override;
  void ClearNode() override;
  void Activate() override;
  void ShowWindows(bool show) override;
  CDlgSymbolTable *GetDialog() const { return m_pDialog.get(); }

private:
  // The page window's destruction may take the window first.
  wxWeakRef<CDlgSymbolTable> m_pDialog;
};

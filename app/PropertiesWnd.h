#pragma once
// The properties pane: a tab selector, a small toolbar and a property grid showing the node the
// user selected. It keeps what it shows (target kind, mode, tab), builds the rows of the shown
// tab from the node's current values and routes each edited row to the updater that writes it
// back. Everything runs on the user-interface thread.
#include "app/ParkedWork.h"
#include "app/PropertiesHost.h"
#include "app/PropertiesToolBar.h"
#include "app/PropertyRowTable.h"
#include "app/UserMFCPropertyGridCtrl.h"

#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <cstdint>
#include <list>
#include <span>
#include <utility>
#include <vector>

class ChoiceTextProperty;
class CSvgHandler;
class CSvgNodeBase;
class CSvgNodeResource;
class CX3DHandler;
class CX3DNodeBase;
struct ScriptFunction;
struct StructItem;
struct X3DListRow;
struct X3DRowSpec;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;

// The tab selector's control id and the grid's.
inline constexpr int ID_PROPERTIES_TAB_SELECTOR = 1;
inline constexpr int ID_PROPERTIES_GRID = 2;
inline constexpr int ID_PROPERTIES_TIMER = 1;
// "Delete Variable" of the variable tab's right-click menu.

// The five texts that identify an edited row: its name, its value text, the names of its
// ancestors (or itself) at depth 1 and 2, and its group's name.
struct EditedRow {
  CString name;
  CString value;
  CString level1;
  CString level2;
  CString group;
};

class CPropertiesWnd : public wxPanel {
public:
  enum TargetKind { kTargetPageNode = 0, kTarget3DNode = 1 };
  enum Mode { kModeNode = 0, kModeStruct = 1, kModeGlobal = 2, kModeResource = 3, kModeTask = 4 };
  enum Tab { kTabProperties = 0, kTabEvents = 1, kTabVariables = 2 };

  // host: the frame the pane reaches for the ribbon, script editors and the project's state.
  CPropertiesWnd(wxWindow *parent, wxWindowID id, IPropertiesHost *host);
  ~CPropertiesWnd() override;

  // ---- Entry points of the frame.
  // Null empties the grid and forgets the node; target kind and mode stay.
  void ShowSvgNode(CSvgNodeBase *node);
  // The symbol of an HMI or logic library; another kind changes nothing.
  void ShowSymbol(const CString &library, const CString &symbol, ProjectFileKind kind);
  void ShowX3DNode(CX3DNodeBase *node);
  // Empties the pane when it shows a node of the page, whose view is closing.
  void ForgetX3DPage(const CX3DHandler *page);
  // Mode 1: a struct of a global header (kind 4) or a task module's header (kind 5); another
  // kind shows only the struct's greyed group.
  void ShowStructDeclaration(const CString &file, const CString &structName, int kind);
  // Mode 2: the variable of a global file named by its explorer text ("type name[dims]").
  void ShowGlobalVariable(const CString &file, const CString &declaration);
  // Mode 3: the style class of a style file named by its selector ("rect.warning").
  void ShowResourceClass(const CString &file, const CString &className);
  // Mode 4: a task of the project by its name.
  void ShowTask(const CString &task);
  // A page (null: every page) is closing: a node of it is forgotten and the grid emptied.
  void OnPageClosed(CSvgHandler *page);
  // Shows nothing: the nodes are forgotten and the grid is emptied.
  void Reset();

  // ---- Rebuilds of the current tab.
  void ShowSvgNodeProperties(CSvgNodeBase *node);
  void ShowSvgNodeEvents(CSvgNodeBase *node);
  void ShowSvgNodeVariables(CSvgNodeBase *node);
  // Empties the grid, keeps the node and, while the worker is parked, adds that tab's groups.
  void ShowNodeTab(CSvgNodeBase *node, void (CPropertiesWnd::*addGroups)(CSvgNodeBase *));
  void SetPropListFont();

  // ---- Commands and the selector (as their events call them).
  void OnSortProperties();
  void OnShowPropertiesTab();
  void OnShowEventTab();
  void OnShowVariableTab();
  void OnSelectTab();
  // The one-second refresh of the variable tab while scripts run.
  void OnTimer();
  // Dispatch of one edit, by target kind, mode and tab.
  void OnPropertyChanged(const EditedRow &row);

  // ---- The node property tab (builders and its updater).
  void AddNodePropertyGroups(CSvgNodeBase *node);
  void UpdateNodeProperty(CSvgNodeBase *node, const EditedRow &row);
  // The style row's choices that add, modify or delete the node's own style; false for a value.
  bool EditStyleChoice(CSvgNodeBase *node, CSvgHandler &page, const EditedRow &row);
  // A gradient row's node (the tree's gradient element or one of its stops, else the shape's
  // copy) and the value in the form it keeps; false, with the error shown, when there is none.
  bool FindGradientTarget(CSvgNodeBase *node, const EditedRow &row, CString &value,
                          CSvgNodeBase *&target, bool &rebuild);
  // Writes the row's value to the target node, reporting a refusal; a new id renames what
  // refers to the old one.
  void WriteNodeAttribute(CSvgHandler &page, CSvgNodeBase *target, const EditedRow &row,
                          const CString &value, bool rebuild);
  // "<Add> style" and "<Modify> style": the style dialog, and on Accept its style stored into
  // the node and shown in the row.
  void EditLocalStyle(CSvgNodeBase *node, const EditedRow &row);
  // The link drawn by the node (its first child) and the pin the node draws (its parent).
  void AddLinkGroup(CSvgNodeBase *firstChild);
  void AddPinGroup(CSvgNodeBase *pin);
  void AddGeneralGroup(CSvgNodeBase *node);
  // The fill of a filled shape or an edit box; a gradient with a sub-group per stop.
  void AddBrushGroup(CSvgNodeBase *node);
  void AddPenGroup(CSvgNodeBase *node);
  void AddArrowGroup(CSvgNodeBase *node);
  // A text node's text or variable and its font.
  void AddFontGroup(CSvgNodeBase *node);
  void AddLayoutGroup(CSvgNodeBase *node);
  // The inner text of a polygon, circle, ellipse, rect or path.
  void AddTextGroup(CSvgNodeBase *node);
  void AddTransformGroup(CSvgNodeBase *node);
  void AddStyleClassGroup(CSvgNodeBase *node);
  // A trend chart's four groups, with its colours and its graph area's on the ribbon.
  void AddTrendGroup(CSvgNodeBase *node);
  void AddTrendSeriesGroup(CSvgNodeBase *node);
  void AddTrendTitleGroup(CSvgNodeBase *node);
  void AddTrendLegendGroup(CSvgNodeBase *node);
  void AddTrendXaxisGroup(CSvgNodeBase *node);
  void AddTrendYaxisGroup(CSvgNodeBase *node);
  void AddTrendGraphGroup(CSvgNodeBase *node);
  // An edit box's group, with its font and text colour on the ribbon.
  void AddEditBoxGroup(CSvgNodeBase *node);
  void AddContourGroup(CSvgNodeBase *node);
  // Whether the contour chart's "contour" draw type is offered; tests set the answer.
  static bool IsWindows8OrLater();
  static void SetWindows8OrLater(bool answer);

  // ---- The 3D property tab and its write-back.
  void AddX3DNodeGroups(CX3DNodeBase *node);
  void AddX3DGeometryGroups(CX3DNodeBase *shape);
  void AddX3DShapeGroup(CX3DNodeBase *shape);
  void AddX3DMaterialGroup(CX3DNodeBase *shape);
  // The group of the node's parent transform; none when the parent is no transform.
  void AddX3DTransformGroup(CX3DNodeBase *node);
  void AddX3DBoxGroup(CX3DNodeBase *box);
  void AddX3DConeGroup(CX3DNodeBase *cone);
  void AddX3DSphereGroup(CX3DNodeBase *sphere);
  void AddX3DCylinderGroup(CX3DNodeBase *cylinder);
  void AddX3DLineSetGroup(CX3DNodeBase *lineSet);
  void AddX3DFaceSetGroup(CX3DNodeBase *faceSet);
  void AddX3DInlineGroup(CX3DNodeBase *inlineNode);
  void AddX3DTextGroup(CX3DNodeBase *text);
  // The three groups of a chart geometry: size, visibility flags, elevation or axis ranges.
  void AddX3DTerrainGroup(CX3DNodeBase *terrain);
  void AddX3DContourGroup(CX3DNodeBase *contour);
  void AddX3DScatterChartGroup(CX3DNodeBase *chart);
  // Offers the row to the nodes around the shown shape or inline in turn until one takes it;
  // tells the user when none does.
  void UpdateX3DNodeProperty(CX3DNodeBase *node, const EditedRow &row);
  // The nodes a row of the shown node is offered to, in order: an id only to the node itself.
  static std::vector<CX3DNodeBase *> X3DWriteRoute(CX3DNodeBase &node, const CString &name);

  // ---- The 3D event tab.
  // Empties the grid, keeps the node and adds its event groups while the worker is parked.
  void ShowX3DNodeEvents(CX3DNodeBase *node);
  void AddX3DEventTabGroups(CX3DNodeBase *node);
  void UpdateX3DEventScript(CX3DNodeBase *node, const EditedRow &row);
  // An event row after its handler was deleted: no value and "<Add> _" and its name as the only
  // choice; a user function's deletion rebuilds the tab.
  void AddX3DEventAddList(const EditedRow &row, const CString &name);

  // ---- What the 2D and 3D event tabs share.
  // The language row of the script type group, not yet appended: shown is "text/javascript"
  // or "text/lua".
  static ChoiceTextProperty *ScriptTypeRow(const wxString &prefix, const CString &shown);
  // A script's type text as the language row shows it: "text/javascript" for that type in any
  // case and with any surrounding space, "text/lua" for any other.
  static CString ShownScriptLanguage(const CString &type);
  // Whether name is one of the event rows ("ontask" included).
  static bool IsEventRowName(const CString &name);
  // One row per event handler in the tab's order, "ontask" only when withTask; a handler
  // system lists is shown as defined.
  void AddEventRows(wxPGProperty *group, const std::list<ScriptFunction> *system, bool withTask,
                    bool editable);
  void AddEventItems(const CString &name, const CString &function, bool defined,
                     wxPGProperty *group, bool editable);
  // The "User Function" group: a row per function, and the "New" row when editable.
  void AddUserFunctionGroup(const std::list<ScriptFunction> *functions, bool editable);
  // Leaves the event row of a deleted handler with no value and "<Add> " and the handler as
  // its only choice.
  void ShowEventHandlerRemoved(const EditedRow &row, const CString &function);

  // ---- The event tab.
  void AddEventTabGroups(CSvgNodeBase *node);
  void UpdateEventScript(CSvgNodeBase *node, const EditedRow &row);
  // An event row after its handler was deleted: no value, "<Add> " and its handler as the only
  // choice; a user function's deletion rebuilds the tab.
  void AddEventAddList(const EditedRow &row, CSvgNodeBase *node);

  // ---- The variable tab.
  void AddVariableTabGroups(CSvgNodeBase *node);
  void AddVariableValueItems(wxPGProperty *parent, CSvgNodeBase *node, const CString &text);
  // One row (or group) per visible member of a struct value under parent: prefix names the
  // value, owner holds it (null: the members' initial texts), base is its byte offset.
  void AddStructMemberItems(wxPGProperty *parent, const StructItem *item, const CString &prefix,
                            CSvgNodeBase *owner, int base, bool editable);
  void AddPinValueGroup(CSvgNodeBase *node);
  // A placed symbol: its pins, its variables (greyed) and the use node's instance values.
  void AddUseVariableGroups(CSvgNodeBase *use);
  void UpdateVariableProperty(CSvgNodeBase *node, const EditedRow &row);
  // A value row of mode 2: written into the mode file's variable.
  void UpdateGlobalVariable(const EditedRow &row);

  // ---- The struct declaration mode.
  // One row (or group) per visible member of item under parent. prefix is the member path so
  // far ("" at the top); owner, when given, holds the values at base bytes on, else the
  // members' initial values are shown. Without item only the message is shown.
  void AddStructMemberItems(wxPGProperty *parent, StructItem *item, const CString &prefix,
                            CSvgNodeBase *owner, int base, bool editable);
  // A member row of mode 1: the member's initial value in the struct registry.
  void UpdateStructProperty(const EditedRow &row);
  // The initial-value text with item index replaced by value; items are separated by "," or
  // ";" (empty ones skipped) and the result by ";". A text of fewer items is extended, the
  // gap filled with "0".
  static CString ReplaceInitialElement(const CString &text, int index, const CString &value);
  // Item index of an initial-value text; empty when there are fewer items.
  static CString GetInitialElement(const CString &text, int index);

  // ---- The task mode.
  void AddTaskGroups(TaskStruct *task);
  // Writes the row into the task's record and its database row; a refused value is told and
  // the row shows the record's value again.
  void UpdateTaskProperty(const EditedRow &row);
  // The processor count the "CPU" row offers; tests set it (0 gives the machine's own again).
  static int TaskProcessorCount();
  static void SetTaskProcessorCount(int count);

  // ---- The style class mode (worker parked for the builder).
  void AddResourceClassGroups(CSvgNodeResource *style);
  // "Add item" and "Delete item" change the class's items; other rows are written as the
  // class's attributes.
  void UpdateResourceStyle(CSvgNodeBase *node, const EditedRow &row);
  // "font-style" and "stroke-dasharray", which the class's attribute does not take.
  void UpdateResourceItem(CSvgNodeResource &style, const EditedRow &row);
  // "<Add Variable>" of "*New": the variable dialog adds one (the tab is rebuilt) or, cancelled,
  // the row offers the entry again with typing off.
  void AddVariableByDialog(CSvgNodeBase *node, const EditedRow &row);
  // "<Modify>" of a variable row: the dialog in modify mode for the variable; the tab is rebuilt.
  void ModifyVariableByDialog(CSvgNodeBase *node, const CString &path);
  // "<Modify Shape>" of an auto pin of a placed symbol: the reshape dialog, and on Accept the
  // pin's new shape and hidden transfer.
  void ReshapePinByDialog(CSvgNodeBase *node, const CString &path);
  // A text typed into any element of a char or wchar_t array is stored from the array's first
  // element: the subscripts from the first (or last) "[" of the path become those of element 0.
  static CString ApplyCharRule(const CString &type, const CString &path, bool lastBracket);
  // A right click on a row: opens the "Delete Variable" menu when KeepContextRow offers it.
  int OnPropertyContextMenu(wxPGProperty *row);
  // Keeps the row for the delete command when the menu is offered for it (a variable row of the
  // shown node's own "Attribute" group, other than "*New"); else forgets the kept row.
  bool KeepContextRow(wxPGProperty *row);
  // Deletes the whole variable of the kept row and rebuilds the tab.
  void OnDeleteVariable();

  // ---- State.
  // The current page node while it lives (checked by its serial number), else null.
  CSvgNodeBase *GetCurrentNode() const;
  // The current 3D node while it is in its page's tree (checked by its serial number), else null.
  CX3DNodeBase *GetCurrentX3DNode() const;
  TargetKind GetTargetKind() const { return m_nTargetKind; }
  Mode GetMode() const { return m_nMode; }
  int GetTab() const { return m_nTab; }
  const CString &GetScriptType() const { return m_strScriptType; }

  wxPropertyGrid *GetGrid() const;
  CUserMFCPropertyGridCtrl *GetGridCtrl() const { return m_pGrid; }
  CPropertiesToolBar *GetToolBar() const { return m_pToolBar; }
  wxChoice *GetTabSelector() const { return m_pSelector; }
  // The row of that group and path of names (group, then level-1 name, ...); null when none.
  wxPGProperty *FindRow(const EditedRow &row) const;
  // The five texts of a row of the grid.
  static EditedRow ReadRow(wxPGProperty *row);
  // The number of the row's ancestors: 0 for a group.
  static int DepthOf(const wxPGProperty *row);
  // The row's parent as the grouped view shows it, also while the rows stand in alphabetic
  // order; null for the root.
  static wxPGProperty *GroupedParent(const wxPGProperty *row);

private:
  void SetCurrentNode(CSvgNodeBase *node);
  void SetCurrentX3DNode(CX3DNodeBase *node);
  void AddX3DRows(const CString &caption, std::span<const X3DRowSpec> rows, CX3DNodeBase &node);
  void AddX3DListGroup(CX3DNodeBase &node, const X3DListRow &list, const CString &text);
  void ClearGrid();
  void ShowTabOfNode(CSvgNodeBase *node);
  void ShowTab(int tab);
  // The rows of the mode shown again (modes 1 to 4).
  void ShowModeRows();
  // A mode's entry: the grid emptied, no node shown, the mode and its texts kept.
  void EnterMode(Mode mode, const CString &file, const CString &item);
  void AddRows(wxPGProperty *parent, std::span<const PropertyRowSpec> rows, CSvgNodeBase &node);
  wxPGProperty *AppendGroup(const CString &caption);
  // A value row (or, with group, a nested group) of the variable tab under parent.
  wxPGProperty *AppendVariableRow(wxPGProperty *parent, const CString &label, const CString &value,
                                  bool group);
  void OnGridChanged(wxPropertyGridEvent &event);
  void OnCommand(wxCommandEvent &event);

  // What the grid shows: an edit is dispatched by the rows it was made in.
  struct Shown {
    TargetKind targetKind;
    Mode mode;
    int tab;
    const void *node;
    double serial;
    CString modeFile, modeItem;
    bool operator==(const Shown &) const = default;
  };
  Shown WhatIsShown() const;
  // The edits sent by the grid and not yet dispatched, in their order.
  void ApplyPendingEdits();

  IPropertiesHost *m_pHost = nullptr;
  wxChoice *m_pSelector = nullptr;
  CPropertiesToolBar *m_pToolBar = nullptr;
  CUserMFCPropertyGridCtrl *m_pGrid = nullptr;
  wxTimer m_timer;

  CSvgNodeBase *m_pNode = nullptr;
  // The generation the node had when it was taken: no field of the node is read to check it.
  std::uint64_t m_nNodeGeneration = 0;
  CX3DNodeBase *m_pX3DNode = nullptr;
  double m_dX3DSerial = 0;
  CX3DHandler *m_pX3DHandler = nullptr;
  TargetKind m_nTargetKind = kTargetPageNode;
  Mode m_nMode = kModeNode;
  int m_nTab = kTabProperties;
  // The file of what a mode other than the node mode shows.
  CString m_strModeFile;
  // What a mode other than the node mode shows within its file: the struct name (looked up
  // again at every edit, as the registry may have been refilled since), the declaration, the
  // class selector or the task name; and the struct's item kind.
  CString m_strModeItem;
  int m_nModeKind = 0;
  RowContext m_rowContext;
  // The right-clicked row by its names: a rebuild since deletes the grid's rows, not this.
  EditedRow m_contextRow;
  bool m_bContextRow = false;
  CString m_strScriptType = u"text/lua";
  std::vector<std::pair<EditedRow, Shown>> m_pendingEdits;
  // Set while ClearGrid empties the grid: what the closing editor hands in is no edit.
  bool m_bClearing = false;
};

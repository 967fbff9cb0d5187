// The project explorer: the tree of a project's task, global, HMI, logic, picture and style
// branches, the modified marks, the pop-up menus and renaming in place. The branches' own
// commands are in the other FileView files.
#include "app/FileView.h"
#include "app/CommandIds.h"

#include "app/ObjectToolBar.h"
#include "app/PagePaths.h"
#include "app/PropertiesWnd.h"
#include "app/TaskState.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/core/StructItem.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Shapes of the explorer's images, drawn in code.
enum class Glyph {
  Project,
  Folder,
  Page,
  Sheet,
  Book,
  Node,
  Link,
  Symbol,
  Block,
  Dot,
  Cog,
  Header
};

// The colour fills the shape, and DrawImage derives the darker outline from it. It may not be pure
// magenta (255, 0, 255), which becomes transparent.
struct ImageRow {
  Glyph glyph;
  unsigned char r, g, b;
  bool failed; // crossed out: the file did not load
};

// One row per image index of the tree.
constexpr ImageRow kImages[] = {
    {Glyph::Project, 90, 160, 230, false}, // 0 project
    {Glyph::Folder, 230, 190, 80, false},  // 1 branch folder
    {Glyph::Page, 240, 240, 240, false},   // 2 2D page
    {Glyph::Sheet, 120, 200, 120, false},  // 3 global file
    {Glyph::Book, 100, 170, 250, false},   // 4 HMI library
    {Glyph::Book, 250, 150, 80, false},    // 5 logic library
    {Glyph::Sheet, 200, 130, 220, false},  // 6 style file
    {Glyph::Node, 250, 150, 80, false},    // 7 logic node symbol
    {Glyph::Link, 250, 150, 80, false},    // 8 logic link symbol
    {Glyph::Symbol, 100, 170, 250, false}, // 9 HMI symbol
    {Glyph::Block, 200, 200, 120, false},  // 10 struct, style class
    {Glyph::Dot, 120, 220, 220, false},    // 11 global variable
    {Glyph::Cog, 90, 210, 90, false},      // 12 active task
    {Glyph::Header, 220, 220, 220, false}, // 13 header file
    {Glyph::Cog, 150, 150, 150, false},    // 14 inactive task
    {Glyph::Page, 240, 240, 240, true},    // 15 2D page that failed
    {Glyph::Block, 120, 190, 250, false},  // 16 3D page
    {Glyph::Block, 120, 190, 250, true},   // 17 3D page that failed
};
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;

// Paints a glyph on a magenta ground and then masks that colour out, so what the shape does not
// cover shows the tree behind it. The coordinates are fixed for a bitmap of 16 by 15 pixels and do
// not scale with the constants above.
wxBitmap DrawImage(const ImageRow &row) {
  wxBitmap bitmap(kImageWidth, kImageHeight, 24);
  {
    // The inner block ends the memory DC's life before the mask is made: a bitmap should not be
    // worked on while it is still selected into a DC.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
    dc.Clear();
    const wxColour colour(row.r, row.g, row.b);
    dc.SetPen(wxPen(colour.ChangeLightness(60)));
    dc.SetBrush(wxBrush(colour));
    switch (row.glyph) {
    case Glyph::Project:
      dc.DrawRectangle(1, 2, 14, 11);
      dc.DrawLine(1, 5, 15, 5);
      break;
    case Glyph::Folder:
      dc.DrawRectangle(1, 4, 14, 10);
      dc.DrawRectangle(1, 2, 6, 3);
      break;
    case Glyph::Page:
    case Glyph::Sheet:
    case Glyph::Header:
      dc.DrawRectangle(3, 1, 10, 13);
      dc.DrawLine(5, 5, 11, 5);
      dc.DrawLine(5, 8, 11, 8);
      if (row.glyph == Glyph::Header)
        dc.DrawLine(5, 11, 9, 11);
      break;
    case Glyph::Book:
      dc.DrawRectangle(2, 1, 12, 13);
      dc.DrawLine(5, 1, 5, 14);
      break;
    case Glyph::Node:
      dc.DrawRectangle(3, 3, 10, 9);
      break;
    case Glyph::Link:
      dc.DrawLine(1, 7, 15, 7);
      dc.DrawCircle(3, 7, 2);
      dc.DrawCircle(12, 7, 2);
      break;
    case Glyph::Symbol:
      dc.DrawEllipse(2, 2, 12, 11);
      break;
    case Glyph::Block:
      dc.DrawRectangle(2, 4, 10, 9);
      dc.DrawLine(2, 4, 5, 1);
      dc.DrawLine(12, 4, 15, 1);
      dc.DrawLine(5, 1, 15, 1);
      break;
    case Glyph::Dot:
      dc.DrawCircle(8, 7, 4);
      break;
    case Glyph::Cog:
      dc.DrawCircle(8, 7, 6);
      dc.SetBrush(wxBrush(wxColour(80, 80, 80)));
      dc.DrawCircle(8, 7, 2);
      break;
    }
    // The cross is drawn last so that it lies over the glyph; a failed page keeps its shape and
    // stays recognisable as 2D or 3D.
    if (row.failed) {
      dc.SetPen(wxPen(wxColour(230, 40, 40), 2));
      dc.DrawLine(2, 2, 14, 13);
      dc.DrawLine(14, 2, 2, 13);
    }
  }
  bitmap.SetMask(new wxMask(bitmap, wxColour(255, 0, 255)));
  return bitmap;
}

// Carries an item's kItemData value. The tree owns the object once it is appended and deletes it
// with the item, so nothing here frees it.
class ItemData : public wxTreeItemData {
public:
  explicit ItemData(int value) : m_value(value) {}
  int Value() const { return m_value; }

private:
  int m_value;
};

// The list stores untyped pointers, so T must be the type the list really holds; nothing checks
// it. The index is not checked either and must lie below CountOf, which also covers a null list.
template <typename T> T *ItemAt(const QmrPtrList *list, int index) {
  return static_cast<T *>(list->items[index]);
}

int CountOf(const QmrPtrList *list) {
  return list != nullptr ? list->count : 0;
}

// A symbol list entry holds the symbol's type text first, then its id.
CString SymbolType(const QmrNameValueItem &entry) {
  return CString(entry.first != nullptr ? entry.first : u"");
}
CString SymbolName(const QmrNameValueItem &entry) {
  return CString(entry.second != nullptr ? entry.second : u"");
}

// The closing backslash matters to callers that compare prefixes: "task\core\" does not match a
// path in "task\coretask\", while "task\core" would.
CString TaskFolder(const CString &taskId) {
  return u"task\\" + taskId + u"\\";
}

void ShowMessage(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// One row of the rename kinds: the folder of the file and the library's query and setter.
struct RenameRow {
  // The folder ends with a backslash, since it is joined directly with the file name. The query
  // returns void * so that pages and the SVG documents fit the same column.
  RenameKind kind;
  const char16_t *folder;
  void *(*query)(const char16_t *);
  bool (*setter)(CSvgHandler *, const char16_t *, const char16_t *);
};

// Gives a typed query the signature of the table's column. A pointer to a function returning
// CSvgHandler * does not convert to one returning void *, so each query gets its own small wrapper
// through the template argument.
template <CSvgHandler *(*Query)(const char16_t *)> void *AsDocument(const char16_t *name) {
  return Query(name);
}

const RenameRow kRenameRows[] = {
    {RenameKind::Page, u"picture\\", &qmrGetPageClass, &qmrSetPageProperty},
    {RenameKind::HmiLibrary, u"library\\hmi\\", &AsDocument<qmrGetHmiClass>, &qmrSetHmiProperty},
    {RenameKind::LogicLibrary, u"library\\logic\\", &AsDocument<qmrGetLogicClass>,
     &qmrSetLogicProperty},
    {RenameKind::StyleFile, u"style\\", &AsDocument<qmrGetResourceClass>, &qmrSetResourceProperty},
    {RenameKind::GlobalFile, u"global\\", &AsDocument<qmrGetGlobalClass>, &qmrSetGlobalProperty},
};

// Null for None and the two symbol kinds, which have no file of their own. CommitRename uses the
// row unchecked, so it must turn those kinds away first, and a new file kind needs a row in the
// table.
const RenameRow *RenameRowOf(RenameKind kind) {
  for (const RenameRow &row : kRenameRows)
    if (row.kind == kind)
      return &row;
  return nullptr;
}

// The part before the first '.', when that '.' stands after the first character.
int BaseLength(const CString &text) {
  // "Main.svg" gives 4 and "a.b.svg" gives 1, as the first dot counts. "Gain" and ".svg" both give
  // -1, meaning that there is no base to split off.
  const int dot = text.Find(u'.');
  return dot > 0 ? dot : -1;
}

// A new file name may not leave the kind's folder.
bool IsPlainFileName(const CString &name) {
  return name.Find(u'\\') < 0 && name.Find(u'/') < 0 && name.Find(u"..") < 0;
}

// Renames on disk; false (and nothing changed) when the file could not be renamed or another
// file has the new name already, which a rename would replace.
bool RenameOnDisk(const CString &from, const CString &to) {
  std::error_code error;
  const std::filesystem::path target = qm::NativePath(to);
  // symlink_status looks at the link itself and not at its target, so a link that points nowhere
  // still counts as a name already taken.
  if (std::filesystem::exists(std::filesystem::symlink_status(target, error)))
    return false;
  std::filesystem::rename(qm::NativePath(from), target, error);
  return !error;
}

// The "Rename" items of the file popups.
constexpr std::pair<int, RenameKind> kRenameCommands[] = {
    {ID_RENAME_PICTURE, RenameKind::Page},
    {ID_RENAME_HMI_LIBRARY, RenameKind::HmiLibrary},
    {ID_RENAME_LOGIC_LIBRARY, RenameKind::LogicLibrary},
    {ID_RENAME_STYLE, RenameKind::StyleFile},
    {ID_RENAME_GLOBAL, RenameKind::GlobalFile},
    {ID_RENAME_HMI_SYMBOL, RenameKind::HmiSymbol},
    {ID_RENAME_LOGIC_SYMBOL, RenameKind::LogicSymbol}};

// Symbols are entries inside a library document. Renaming one changes an id and its references,
// not a file, so the two kinds leave the file path of CommitRename early.
bool IsSymbolKind(RenameKind kind) {
  return kind == RenameKind::HmiSymbol || kind == RenameKind::LogicSymbol;
}

} // namespace

// Builds the tree and its images and connects the events. The tree stays empty until
// FillProjectTree runs. The host is borrowed, and handlers check it for null before using it.
CFileView::CFileView(wxWindow *parent, wxWindowID id, IExplorerHost *host)
    : wxPanel(parent, id), m_pHost(host) {
  m_pTree = new CViewTree(this, 4);
  m_pImages = new wxImageList(kImageWidth, kImageHeight, true);
  // The images are added in table order, so row n gets index n, and the Fill methods pass these
  // indexes as plain numbers. A row inserted in the middle would shift the icons of the rows after
  // it; new ones belong at the end.
  for (const ImageRow &row : kImages)
    m_pImages->Add(DrawImage(row));
  m_pTree->SetImageList(m_pImages);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pTree, 1, wxEXPAND | wxALL, 1);
  SetSizer(sizer);
  // These are bound on the tree, because mouse and key events do not travel from a child window to
  // its parent. Handlers that call Skip let the tree do its own work as well.
  m_pTree->Bind(wxEVT_LEFT_DOWN, &CFileView::OnLeftDown, this);
  m_pTree->Bind(wxEVT_RIGHT_DOWN, &CFileView::OnRightDown, this);
  m_pTree->Bind(wxEVT_KEY_DOWN, &CFileView::OnKeyDown, this);
  m_pTree->Bind(wxEVT_CONTEXT_MENU, &CFileView::OnContextMenu, this);
  // A chosen popup item arrives here with its reduced id. OnPopupItem sends it again as the real
  // command, which then reaches the handlers bound below or the frame. The two id ranges must not
  // overlap, or the event would come back to OnPopupItem.
  Bind(wxEVT_MENU, &CFileView::OnPopupItem, this, kExplorerMenuIdFirst, kExplorerMenuIdLast);
  Bind(wxEVT_MENU, &CFileView::OnRefreshGlobalItem, this, ID_REFRESH_GLOBAL);
  for (const auto &[command, kind] : kRenameCommands)
    Bind(wxEVT_MENU, &CFileView::OnRenameCommand, this, command);
  Bind(wxEVT_MENU, &CFileView::OnDeleteVariable, this, ID_DELETE_GLOBAL_VARIABLE);
  Bind(wxEVT_MENU, &CFileView::OnDeleteStruct, this, ID_DELETE_STRUCT);
  BindFrameItemCommands();
  BindTaskCommands();
  BindGlobalDialogCommands();
  m_pTree->Bind(wxEVT_TREE_END_LABEL_EDIT, &CFileView::OnEndLabelEdit, this);
  m_pTree->Bind(wxEVT_TREE_DELETE_ITEM, &CFileView::OnItemDeleted, this);
}

// SetImageList leaves ownership with the caller, so the pane deletes the list. The tree is a child
// window and outlives this body, hence it is made to let go of the list first.
CFileView::~CFileView() {
  m_pTree->SetImageList(nullptr);
  delete m_pImages;
}

// The same image serves the normal and the selected state, so selecting an item does not change
// its icon. Data 0 stores no object, and GetItemDataValue answers 0 for such items, so the round
// trip keeps the value.
wxTreeItemId CFileView::AppendItem(const wxTreeItemId &parent, const CString &text, int image,
                                   int data) {
  return m_pTree->AppendItem(parent, ToWx(text), image, image,
                             data != 0 ? new ItemData(data) : nullptr);
}

CString CFileView::TextOf(const wxTreeItemId &item) const {
  return item.IsOk() ? FromWx(m_pTree->GetItemText(item)) : CString();
}

int CFileView::GetItemDataValue(const wxTreeItemId &item) const {
  auto *data = item.IsOk() ? dynamic_cast<ItemData *>(m_pTree->GetItemData(item)) : nullptr;
  return data != nullptr ? data->Value() : 0;
}

// Counts the steps up to the project item: the project is 0, "Picture" 1, "Main.svg" 2, a library
// symbol 4. The item must be valid, as the first parent is asked for without a check.
int CFileView::GetDepth(const wxTreeItemId &item) const {
  int depth = 0;
  for (wxTreeItemId parent = m_pTree->GetItemParent(item); parent.IsOk();
       parent = m_pTree->GetItemParent(parent))
    ++depth;
  return depth;
}

// No selection also gives 0, the depth of the project item, so a caller that must tell them apart
// has to look at the selection itself.
int CFileView::GetSelectedDepth() const {
  const wxTreeItemId selected = m_pTree->GetSelection();
  return selected.IsOk() ? GetDepth(selected) : 0;
}

// Generation 0 is the item's own text and 1 its parent's. Going past the project item gives an
// empty text, so callers can compare ancestors without checking the depth first.
CString CFileView::ParentText(const wxTreeItemId &item, int generations) const {
  wxTreeItemId ancestor = item;
  for (int i = 0; i < generations && ancestor.IsOk(); ++i)
    ancestor = m_pTree->GetItemParent(ancestor);
  return TextOf(ancestor);
}

// Searches below start for an item with this text at exactly this depth, counted from start: 0
// tests start itself, 1 its children. With the same text in several places the first in tree order
// from the top wins, which is why code that knows the way uses FindChildByText step by step.
wxTreeItemId CFileView::FindItemByText(const wxTreeItemId &start, const CString &text,
                                       int depth) const {
  // Pre-order, each level's siblings in turn: the item, its children, then its next sibling.
  struct Walker {
    const CFileView &view;
    const CString &text;
    int depth;
    wxTreeItemId Find(wxTreeItemId item, int level) const {
      for (; item.IsOk(); item = view.m_pTree->GetNextSibling(item)) {
        // A matching text on another level is passed over, and the walk goes on into that item's
        // children.
        if (level == depth && view.TextOf(item) == text)
          return item;
        wxTreeItemIdValue cookie;
        const wxTreeItemId found = Find(view.m_pTree->GetFirstChild(item, cookie), level + 1);
        if (found.IsOk())
          return found;
      }
      return wxTreeItemId();
    }
  };
  if (!start.IsOk())
    return wxTreeItemId();
  const Walker walker{*this, text, depth};
  if (depth == 0)
    return TextOf(start) == text ? start : wxTreeItemId();
  wxTreeItemIdValue cookie;
  return walker.Find(m_pTree->GetFirstChild(start, cookie), 1);
}

// Looks at direct children and takes the first match. An invalid parent gives an invalid item, so
// calls can be nested and the result checked once at the end.
wxTreeItemId CFileView::FindChildByText(const wxTreeItemId &parent, const CString &text) const {
  if (!parent.IsOk())
    return wxTreeItemId();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = m_pTree->GetFirstChild(parent, cookie); child.IsOk();
       child = m_pTree->GetNextChild(parent, cookie))
    if (TextOf(child) == text)
      return child;
  return wxTreeItemId();
}

// A branch by its path of texts below the project item ("Library" then "Hmi"); found by
// following children, so a file of the same name elsewhere is never taken for it.
wxTreeItemId CFileView::FindBranch(const char16_t *path, const char16_t *message) const {
  wxTreeItemId item = m_pTree->GetRootItem();
  const CString text(path);
  int start = 0;
  // "Library>Hmi" runs twice: the first '>' is at 7, so "Library" is looked up and start becomes
  // 8; then no '>' follows, end becomes 11 and "Hmi" is looked up; start is now 12, past the
  // length, and the loop ends. A missing step leaves the item invalid and stops it early.
  while (item.IsOk() && start <= text.GetLength()) {
    int end = text.Find(u'>', start);
    if (end < 0)
      end = text.GetLength();
    item = FindChildByText(item, text.Mid(start, end - start));
    start = end + 1;
  }
  if (!item.IsOk())
    ShowMessage(message);
  return item;
}

// Empties a branch before it is filled again and returns the texts from the branch down to the
// selection, for SelectAgain. With "int level" selected in Global.svg, the Global branch gives
// {"Global.svg", "int level"}. Texts are kept because the item ids die with the items. The result
// is empty when the branch itself or something outside it was selected.
std::vector<CString> CFileView::ClearBranch(const wxTreeItemId &branch) {
  std::vector<CString> below;
  wxTreeItemId up = m_pTree->GetSelection();
  for (; up.IsOk() && up != branch; up = m_pTree->GetItemParent(up))
    below.insert(below.begin(), TextOf(up));
  if (!up.IsOk())
    below.clear(); // the selection lies outside the branch
  // The tree forgets a deleted selection and picks its branch only when it next idles; until
  // then it has no current item and drops the letters typed to it, and its late pick replaces
  // one the letters made. The branch is picked now instead.
  if (!below.empty())
    m_pTree->SelectItem(branch);
  m_pTree->DeleteChildren(branch);
  return below;
}

// Follows the remembered texts through the new items and selects the deepest one that still
// exists. After "int level" was deleted the walk stops at "Global.svg", so the user stays in that
// file. If nothing matches, the selection stays on the branch, where ClearBranch put it.
void CFileView::SelectAgain(const wxTreeItemId &branch, const std::vector<CString> &below) {
  wxTreeItemId item = branch;
  for (const CString &text : below) {
    const wxTreeItemId child = FindChildByText(item, text);
    if (!child.IsOk())
      break;
    item = child;
  }
  if (item != branch)
    m_pTree->SelectItem(item);
}

// The current item is reset as well, since its id would refer to a deleted item and its text would
// describe the closed project.
void CFileView::DeleteAllItems() {
  m_pTree->DeleteAllItems();
  m_currentItem = wxTreeItemId();
  m_strCurrentText = CString();
}

// Runs for items the tree deletes, also during a refill. Without it m_currentItem could keep the
// id of a freed item, and the next click or F2 would compare with it or use it. The tree is told
// too, as it remembers a hot item of its own.
void CFileView::OnItemDeleted(wxTreeEvent &event) {
  if (event.GetItem() == m_currentItem)
    m_currentItem = wxTreeItemId();
  m_pTree->ForgetItem(event.GetItem());
}

// Builds the whole tree. It expects an empty one, because a tree takes a single root; callers run
// DeleteAllItems first. The Fill methods freeze the tree again, which is harmless, as freezes are
// counted and the outer one ends last.
void CFileView::FillProjectTree(CQMRProject *project) {
  if (project == nullptr)
    return;
  // Frozen, the tree lays its items out once at the end instead of at every expand.
  const wxWindowUpdateLocker layoutOnce(m_pTree);
  const wxTreeItemId root = m_pTree->AddRoot(ToWx(CString(qmrGetProjectName())), 0, 0);
  // A branch item must exist before its Fill method runs: that method looks it up by text and
  // shows a message if it is missing. These texts are also what the menus and clicks compare with,
  // so they are not free to change.
  AppendItem(root, u"Task", 1);
  FillTaskBranch(project);
  AppendItem(root, u"Global", 1);
  FillGlobalBranch(project);
  const wxTreeItemId library = AppendItem(root, u"Library", 1);
  AppendItem(library, u"Hmi", 1);
  FillHmiBranch(project);
  AppendItem(library, u"Logic", 1);
  FillLogicBranch(project);
  AppendItem(root, u"Picture", 1);
  FillPictureBranch(project);
  AppendItem(root, u"Style", 1);
  FillStyleBranch(project);
  // Expanding comes last, since an item without children has nothing to open.
  m_pTree->Expand(root);
  m_pTree->Expand(library);
}

// Lists each known task with its header files, their structs, and the logic libraries that lie in
// the task's folder. Like the other Fill methods it can be called alone to refresh its branch, and
// it puts the selection back by text.
void CFileView::FillTaskBranch(CQMRProject *project) {
  if (project == nullptr)
    return;
  const wxWindowUpdateLocker layoutOnce(m_pTree);
  const wxTreeItemId branch = FindBranch(u"Task", u"Task 관련 노드를 검색하지 못하였습니다.");
  if (!branch.IsOk())
    return;
  const std::vector<CString> kept = ClearBranch(branch);
  const CString ids(qmrGetTaskList());
  int position = 0;
  // The list is split at spaces and commas; Tokenize sets the position to -1 once no token is
  // left, which ends the loop.
  for (CString id = ids.Tokenize(u" ,", position); position >= 0;
       id = ids.Tokenize(u" ,", position)) {
    id.Trim();
    if (id.IsEmpty())
      continue;
    // A negative state skips the task altogether. State 1 gets the active cog, another one the
    // grey cog.
    const int state = TaskActiveState(id);
    if (state < 0)
      continue;
    const wxTreeItemId taskItem = AppendItem(branch, id, state == 1 ? 12 : 14);
    m_pTree->Expand(taskItem);
    const CString folder = TaskFolder(id);
    // The registry keeps header folders without their closing backslash.
    const QmrPtrList *headers = qmrGetHeaderFileListByPath(folder.Left(folder.GetLength() - 1));
    for (int i = 0; i < CountOf(headers); ++i) {
      const CString header(ItemAt<QmrHeaderFile>(headers, i)->fileName);
      const wxTreeItemId headerItem = AppendItem(taskItem, header, 13);
      const QmrPtrList *structs = qmrGetStructListByFile(folder + header);
      for (int j = 0; j < CountOf(structs); ++j)
        AppendItem(headerItem, ItemAt<StructItem>(structs, j)->name, 10, kItemDataStruct);
      m_pTree->SortChildren(headerItem);
    }
    // A task's libraries lie in its folder; the id may be of any length.
    const QmrPtrList *logic = qmrGetLogicList();
    // The registry has one list of logic libraries for tasks and project together, so a task's are
    // picked by prefix: "task\coretask\a.svg" belongs to "coretask" and is shown as "a.svg". The
    // length test drops a path that is no longer than the folder itself.
    for (int i = 0; i < CountOf(logic); ++i) {
      const CString path(ItemAt<QmrSvgFileStruct>(logic, i)->szFileName);
      if (path.GetLength() <= folder.GetLength() || path.Left(folder.GetLength()) != folder)
        continue;
      const wxTreeItemId libraryItem = AppendItem(taskItem, path.Mid(folder.GetLength()), 5);
      const QmrPtrList *symbols = qmrGetLogicSymbolList(path);
      for (int j = 0; j < CountOf(symbols); ++j) {
        const auto *entry = ItemAt<QmrNameValueItem>(symbols, j);
        // The icon follows the type stored with the symbol: "node" gets the box and another type
        // the link.
        AppendItem(libraryItem, SymbolName(*entry), SymbolType(*entry) == CString(u"node") ? 7 : 8);
      }
      m_pTree->SortChildren(libraryItem);
    }
  }
  m_pTree->Expand(branch);
  SelectAgain(branch, kept);
}

// Rebuilds the global files with their structs and variables. It runs after a variable or struct
// was deleted and on the refresh command, so besides the selection it must also keep which files
// were open. That is noted by text before ClearBranch deletes the items.
void CFileView::FillGlobalBranch(CQMRProject *project) {
  if (project == nullptr)
    return;
  const wxWindowUpdateLocker layoutOnce(m_pTree);
  const wxTreeItemId branch = FindBranch(u"Global", u"Global 관련 노드를 검색하지 못하였습니다.");
  if (!branch.IsOk())
    return;
  // The files shown open stay open, and so does the one a command just worked on (the
  // selection's), so that what it added or changed shows in place.
  std::vector<CString> open;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId file = m_pTree->GetFirstChild(branch, cookie); file.IsOk();
       file = m_pTree->GetNextChild(branch, cookie))
    if (m_pTree->IsExpanded(file))
      open.push_back(TextOf(file));
  const std::vector<CString> kept = ClearBranch(branch);
  // The first text below the branch is the selected file, or the file that holds the selected
  // variable or struct.
  if (!kept.empty())
    open.push_back(kept.front());
  const QmrPtrList *files = qmrGetGlobalList();
  for (int i = 0; i < CountOf(files); ++i) {
    const CString path(ItemAt<QmrSvgFileStruct>(files, i)->szFileName);
    const wxTreeItemId fileItem = AppendItem(branch, WithoutFolder(u"global\\", path), 3);
    const QmrPtrList *structs = qmrGetStructListByFile(path);
    for (int j = 0; j < CountOf(structs); ++j)
      AppendItem(fileItem, ItemAt<StructItem>(structs, j)->name, 10, kItemDataStruct);
    const QmrPtrList *variables = qmrGetGlobalVariableList(path);
    for (int j = 0; j < CountOf(variables); ++j) {
      // The list holds CSvgNodeBase pointers, so the untyped pointer is first read as that type
      // and only then cast down; going straight to the derived type would be wrong if the base
      // does not lie at its start. Nodes of another class are left out.
      auto *node = dynamic_cast<CSvgNodePgAttribute *>(ItemAt<CSvgNodeBase>(variables, j));
      if (node == nullptr)
        continue;
      CString text;
      // Gives texts such as "int level[4]": type, one space, then the name with its dimensions.
      // OnDeleteVariable takes this text apart again, so the format must change in both places.
      text.Format(u"%s %s%s", CString(node->Get_type()), CString(node->Get_variable()),
                  node->GetArrayDimension());
      AppendItem(fileItem, text, 11, kItemDataVariable);
    }
    if (std::find(open.begin(), open.end(), TextOf(fileItem)) != open.end())
      m_pTree->Expand(fileItem);
  }
  m_pTree->Expand(branch);
  SelectAgain(branch, kept);
}

// HMI libraries are shown without their folder, and their symbols are sorted by name; the
// libraries themselves stay in the order of the registry.
void CFileView::FillHmiBranch(CQMRProject *project) {
  if (project == nullptr)
    return;
  const wxWindowUpdateLocker layoutOnce(m_pTree);
  const wxTreeItemId branch = FindBranch(u"Library>Hmi", u"Hmi 관련 노드를 검색하지 못하였습니다.");
  if (!branch.IsOk())
    return;
  const std::vector<CString> kept = ClearBranch(branch);
  const QmrPtrList *files = qmrGetHmiList();
  for (int i = 0; i < CountOf(files); ++i) {
    const CString path(ItemAt<QmrSvgFileStruct>(files, i)->szFileName);
    const wxTreeItemId libraryItem = AppendItem(branch, WithoutFolder(u"library\\hmi\\", path), 4);
    const QmrPtrList *symbols = qmrGetHmiSymbolList(path);
    for (int j = 0; j < CountOf(symbols); ++j)
      AppendItem(libraryItem, SymbolName(*ItemAt<QmrNameValueItem>(symbols, j)), 9);
    m_pTree->SortChildren(libraryItem);
  }
  m_pTree->Expand(branch);
  SelectAgain(branch, kept);
}

// Shows the project's own logic libraries. Task libraries come in the same list and are left to
// FillTaskBranch; without that filter they would show up twice.
void CFileView::FillLogicBranch(CQMRProject *project) {
  if (project == nullptr)
    return;
  const wxWindowUpdateLocker layoutOnce(m_pTree);
  const wxTreeItemId branch =
      FindBranch(u"Library>Logic", u"Logic 관련 노드를 검색하지 못하였습니다.");
  if (!branch.IsOk())
    return;
  const std::vector<CString> kept = ClearBranch(branch);
  const QmrPtrList *files = qmrGetLogicList();
  for (int i = 0; i < CountOf(files); ++i) {
    const CString path(ItemAt<QmrSvgFileStruct>(files, i)->szFileName);
    // Task libraries belong to their task.
    if (path.Left(5) == CString(u"task\\"))
      continue;
    const wxTreeItemId libraryItem =
        AppendItem(branch, WithoutFolder(u"library\\logic\\", path), 5);
    const QmrPtrList *symbols = qmrGetLogicSymbolList(path);
    for (int j = 0; j < CountOf(symbols); ++j) {
      const auto *entry = ItemAt<QmrNameValueItem>(symbols, j);
      AppendItem(libraryItem, SymbolName(*entry), SymbolType(*entry) == CString(u"link") ? 8 : 7);
    }
    m_pTree->SortChildren(libraryItem);
  }
  m_pTree->Expand(branch);
  SelectAgain(branch, kept);
}

void CFileView::FillPictureBranch(CQMRProject *project) {
  if (project == nullptr)
    return;
  const wxWindowUpdateLocker layoutOnce(m_pTree);
  const wxTreeItemId branch = FindBranch(u"Picture", u"픽쳐관련 노드를 검색하지 못하였습니다.");
  if (!branch.IsOk())
    return;
  const std::vector<CString> kept = ClearBranch(branch);
  const QmrPtrList *pages = qmrGetPageList();
  for (int i = 0; i < CountOf(pages); ++i) {
    const auto *page = ItemAt<QmrPageFileStruct>(pages, i);
    // Kind 1 is a 3D page. A loaded page gets image 2 or 16 and one that failed to load 15 or 17,
    // the same shape crossed out, so it stays visible in the tree.
    const bool is3D = page->nKind == 1;
    const int image = page->bLoadState ? (is3D ? 16 : 2) : (is3D ? 17 : 15);
    AppendItem(branch, WithoutFolder(u"picture\\", CString(page->szFileName)), image);
  }
  m_pTree->Expand(branch);
  SelectAgain(branch, kept);
}

void CFileView::FillStyleBranch(CQMRProject *project) {
  if (project == nullptr)
    return;
  const wxWindowUpdateLocker layoutOnce(m_pTree);
  const wxTreeItemId branch = FindBranch(u"Style", u"Style 관련 노드를 검색하지 못하였습니다.");
  if (!branch.IsOk())
    return;
  const std::vector<CString> kept = ClearBranch(branch);
  const QmrPtrList *files = qmrGetResourceList();
  for (int i = 0; i < CountOf(files); ++i) {
    const CString path(ItemAt<QmrSvgFileStruct>(files, i)->szFileName);
    const wxTreeItemId fileItem = AppendItem(branch, WithoutFolder(u"style\\", path), 6);
    CSvgHandler *document = qmrGetResourceClass(path);
    // The style classes sit two levels below the style node: its first child is the container and
    // that child's children are the classes. A null at one of these steps skips the loop, and the
    // file is shown without classes.
    CSvgNodeBase *style =
        document != nullptr ? document->GetStyleNode(document->GetRootObject()) : nullptr;
    CSvgNodeBase *first = style != nullptr ? style->GetFirstChild() : nullptr;
    for (CSvgNodeBase *child = first != nullptr ? first->GetFirstChild() : nullptr;
         child != nullptr; child = child->GetNextSibling()) {
      auto *item = dynamic_cast<CSvgNodeResource *>(child);
      if (child->Get_pg_type() != DEF_NODE_STYLE_ITEM || item == nullptr)
        continue;
      CString text;
      // Joins class and name, so "button" and "red" read "button.red". A click passes this text on
      // as the selector.
      text.Format(u"%s.%s", CString(item->Get_res_class()), CString(item->Get_res_name()));
      AppendItem(fileItem, text, 10, kItemDataStyleClass);
    }
    m_pTree->Expand(fileItem);
  }
  m_pTree->Expand(branch);
  SelectAgain(branch, kept);
}

// Brings the tree in line with the page or library symbol shown in an editor. A missing branch or
// library leaves the tree as it is; a missing page or symbol clears the current item but keeps the
// selection. Other file kinds are ignored.
void CFileView::SelectFileItem(ProjectFileKind kind, CString path, const CString &symbolName) {
  const wxTreeItemId root = m_pTree->GetRootItem();
  wxTreeItemId found;
  if (kind == ProjectFileKind::Picture) {
    const wxTreeItemId branch = FindChildByText(root, u"Picture");
    if (!branch.IsOk())
      return;
    found = FindChildByText(branch, WithoutFolder(u"picture\\", path));
  } else if (IsSymbolLibrary(kind)) {
    const bool hmi = kind == ProjectFileKind::HmiLibrary;
    path = WithoutFolder(hmi ? u"library\\hmi\\" : u"library\\logic\\", path);
    const wxTreeItemId branch =
        FindChildByText(FindChildByText(root, u"Library"), hmi ? u"Hmi" : u"Logic");
    const wxTreeItemId library = FindChildByText(branch, path);
    if (!library.IsOk())
      return;
    found = FindChildByText(library, symbolName);
  } else {
    return;
  }
  // Skipping an item that is already current leaves the user's selection alone when the same view
  // is activated again.
  if (found != m_currentItem)
    MakeCurrent(found);
}

// The two directions differ: setting marks the project item alone, while clearing goes through the
// whole tree, because single items may have been marked through UpdateItemModifiedMark. Clearing
// uses a list of pending items instead of recursion.
void CFileView::UpdateModifiedMark(bool modified) {
  const wxTreeItemId root = m_pTree->GetRootItem();
  if (!root.IsOk())
    return;
  if (modified) {
    UpdateItemModifiedMark(root, true);
    return;
  }
  // Every item below the project, depth first.
  std::vector<wxTreeItemId> pending{root};
  while (!pending.empty()) {
    const wxTreeItemId item = pending.back();
    pending.pop_back();
    UpdateItemModifiedMark(item, false);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_pTree->GetFirstChild(item, cookie); child.IsOk();
         child = m_pTree->GetNextChild(item, cookie))
      pending.push_back(child);
  }
}

// Bold type is the mark, and no other record of it is kept here. Items that already have the
// wanted state are not touched, which spares needless repaints.
void CFileView::UpdateItemModifiedMark(const wxTreeItemId &item, bool modified) {
  if (item.IsOk() && HasModifiedMark(item) != modified)
    m_pTree->SetItemBold(item, modified);
}

bool CFileView::HasModifiedMark(const wxTreeItemId &item) const {
  return item.IsOk() && m_pTree->IsBold(item);
}

// Sets the item, its text and the tree's hot item together, so a later click on the same item
// finds nothing to do in OnTreeClick. An invalid item clears the three but does not touch the
// selection.
void CFileView::MakeCurrent(const wxTreeItemId &item) {
  m_currentItem = item;
  m_strCurrentText = TextOf(item);
  m_pTree->SetHotItem(item);
  if (item.IsOk())
    m_pTree->SelectItem(item);
}

void CFileView::OnLeftDown(wxMouseEvent &event) {
  m_pTree->RecordHotItem(event.GetPosition());
  event.Skip();
  // The control selects the item first; the click acts on that selection.
  CallAfter(&CFileView::OnTreeClick);
}

// A right click makes the item current without opening it. The rename commands of the popup work
// on m_currentItem, so it has to be set before the menu appears.
void CFileView::OnRightDown(wxMouseEvent &event) {
  m_pTree->RecordHotItem(event.GetPosition());
  event.Skip();
  m_currentItem = m_pTree->GetHotItem();
  m_strCurrentText = TextOf(m_currentItem);
  m_pTree->SetFocus();
}

// Selects the item under the pointer, then chooses by the selection. The delete commands read that
// selection later, so the menu and its commands mean the same item. A point beside the items, or a
// menu opened from the keyboard, falls back to what is selected already.
ExplorerPopup CFileView::PopupAt(const wxPoint &treePoint) {
  if (treePoint != wxDefaultPosition) {
    int flags = 0;
    const wxTreeItemId hit = m_pTree->HitTest(treePoint, flags);
    if (hit.IsOk() && (flags & wxTREE_HITTEST_ONITEM) != 0)
      m_pTree->SelectItem(hit);
  }
  m_pTree->SetFocus();
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return ExplorerPopup::None;
  std::vector<CString> lineage;
  for (wxTreeItemId up = item; up.IsOk(); up = m_pTree->GetItemParent(up))
    lineage.push_back(TextOf(up));
  return ChooseExplorerPopup(lineage, GetItemDataValue(item));
}

void CFileView::OnContextMenu(wxContextMenuEvent &event) {
  const wxPoint screen = event.GetPosition();
  // The event gives screen coordinates, which are needed twice: relative to the tree for the hit
  // test and relative to the pane for placing the menu. The default position marks a request from
  // the keyboard and must pass through unconverted.
  const wxPoint treePoint =
      screen == wxDefaultPosition ? wxDefaultPosition : m_pTree->ScreenToClient(screen);
  std::unique_ptr<wxMenu> menu(NewExplorerPopupMenu(PopupAt(treePoint)));
  if (menu == nullptr)
    return;
  // Commands the pane does not handle travel up to the frame.
  PopupMenu(menu.get(), screen == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(screen));
}

void CFileView::OnPopupItem(wxCommandEvent &event) {
  // Adds back the offset that was taken off when the menu was built, so 16440 becomes 32824. The
  // new event starts at this pane and, being a command event, goes on to the parents if no handler
  // here takes it.
  wxCommandEvent command(wxEVT_MENU, event.GetId() + kExplorerMenuIdOffset);
  command.SetEventObject(this);
  ProcessWindowEvent(command);
}

// One handler serves the rename items; the table maps the command's id to the kind of name being
// changed.
void CFileView::OnRenameCommand(wxCommandEvent &event) {
  for (const auto &[command, kind] : kRenameCommands)
    if (command == event.GetId())
      BeginRename(kind);
}

void CFileView::OnDeleteVariable(wxCommandEvent &) {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  // The item reads "type name[dims]"; the library takes the name with its dimensions.
  const CString text = TextOf(item);
  int pos = 0;
  text.Tokenize(u" ", pos);
  // For "int level[4]" the first token skips the type and the second gives "level[4]". A text of a
  // single word leaves the name empty and leads to the message below.
  const CString name = pos >= 0 ? text.Tokenize(u" ", pos) : CString();
  if (name.IsEmpty()) {
    ShowMessage(u"Variable display format wrong.");
    return;
  }
  // The parent item is the global file, shown without its folder, so the folder is put back for
  // the library. The tree is refilled after a successful delete; on failure it stays unchanged.
  if (!qmrDeleteGlobalVariable(WithFolder(u"global\\", ParentText(item, 1)), name)) {
    CString message;
    message.Format(u"%s - Could not delete variable.", name);
    ShowMessage(message);
    return;
  }
  FillGlobalBranch(qmrGetActiveProject());
  // The pane may show the variable just deleted.
  if (IExplorerHost *host = m_pHost)
    host->GetPropertiesWnd()->Reset();
}

void CFileView::OnDeleteStruct(wxCommandEvent &) {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  // A struct's item text is its bare name, so unlike a variable's it needs no taking apart.
  if (!qmrDeleteGlobalStruct(WithFolder(u"global\\", ParentText(item, 1)), TextOf(item))) {
    ShowMessage(u"Failed to remove structure declaration information.");
    return;
  }
  FillGlobalBranch(qmrGetActiveProject());
}

void CFileView::OnRefreshGlobalItem(wxCommandEvent &) {
  FillGlobalBranch(qmrGetActiveProject());
}

void CFileView::OnKeyDown(wxKeyEvent &event) {
  // F2 is consumed here, while other keys are skipped on to the tree for its own keyboard
  // handling.
  if (event.GetKeyCode() == WXK_F2) {
    BeginRenameByBranch();
    return;
  }
  event.Skip();
}

// Runs after the tree has handled the mouse press and opens what the item names. The way is chosen
// by depth first, then by the texts of the ancestors, because files in different branches may
// share a name.
void CFileView::OnTreeClick() {
  const wxTreeItemId item = m_pTree->GetHotItem();
  // A click on the item that is already current does nothing, so its view is not opened again.
  if (item == m_currentItem)
    return;
  m_currentItem = item;
  m_strCurrentText = TextOf(item);
  if (!item.IsOk())
    return;
  IExplorerHost *host = m_pHost;
  if (host == nullptr)
    return;
  const int depth = GetDepth(item);
  const CString parent = ParentText(item, 1);
  const CString grandparent = ParentText(item, 2);
  const int data = GetItemDataValue(item);
  // Depth 2 is a file or task directly in a branch; depth 3 is content of a global or style file;
  // depth 4 is a library symbol or something inside a task's file. The branches themselves and the
  // project item do nothing beyond becoming current.
  if (depth == 2) {
    if (parent == CString(u"Global")) {
      if (CSvgHandler *document = qmrGetGlobalClass(WithFolder(u"global\\", m_strCurrentText)))
        host->SelectNode(qmrGetObjectRoot(document));
    } else if (parent == CString(u"Picture")) {
      host->OpenPageFile(m_strCurrentText);
      host->UpdateRibbonCategories();
    } else if (parent == CString(u"Style")) {
      host->LoadStyleFile(m_strCurrentText);
    } else if (parent == CString(u"Task")) {
      host->ShowTaskProperties(m_strCurrentText);
    }
  } else if (depth == 3) {
    if (grandparent == CString(u"Global")) {
      const CString file = WithFolder(u"global\\", parent);
      if (data == kItemDataStruct)
        host->ShowStructProperties(file, m_strCurrentText, 4);
      else if (data == kItemDataVariable)
        host->ShowVariableProperties(file, m_strCurrentText);
    } else if (grandparent == CString(u"Style")) {
      host->ShowResourceClassProperties(WithFolder(u"style\\", parent), m_strCurrentText);
    }
  } else if (depth == 4) {
    const CString greatGrandparent = ParentText(item, 3);
    if (greatGrandparent == CString(u"Library") && grandparent == CString(u"Logic")) {
      RunFrameItemCommand(ID_OPEN_LOGIC_SYMBOL);
    } else if (greatGrandparent == CString(u"Library") && grandparent == CString(u"Hmi")) {
      RunFrameItemCommand(ID_OPEN_HMI_SYMBOL);
    } else if (greatGrandparent == CString(u"Task")) {
      // A header's struct, or a symbol of a task library ("x.svg": the ".svg" after a name).
      if (data == kItemDataStruct)
        host->ShowStructProperties(TaskFolder(grandparent) + parent, m_strCurrentText, 5);
      else if (parent.Find(u".svg") > 0)
        RunFrameItemCommand(ID_OPEN_TASK_SYMBOL);
    }
  }
}

// Derives the rename kind for F2 from the item's place, where the popup commands know it from
// their id. Tasks and their contents, structs, variables and style classes match no case, so the
// kind stays None and no edit starts.
void CFileView::BeginRenameByBranch() {
  if (!m_currentItem.IsOk())
    return;
  const int depth = GetDepth(m_currentItem);
  const CString parent = ParentText(m_currentItem, 1);
  const CString grandparent = ParentText(m_currentItem, 2);
  RenameKind kind = RenameKind::None;
  if (depth == 2) {
    if (parent == CString(u"Global"))
      kind = RenameKind::GlobalFile;
    else if (parent == CString(u"Picture"))
      kind = RenameKind::Page;
    else if (parent == CString(u"Style"))
      kind = RenameKind::StyleFile;
  } else if (depth == 3 && grandparent == CString(u"Library")) {
    if (parent == CString(u"Hmi"))
      kind = RenameKind::HmiLibrary;
    else if (parent == CString(u"Logic"))
      kind = RenameKind::LogicLibrary;
  } else if (depth == 4 && ParentText(m_currentItem, 3) == CString(u"Library")) {
    if (grandparent == CString(u"Logic"))
      kind = RenameKind::LogicSymbol;
    else if (grandparent == CString(u"Hmi"))
      kind = RenameKind::HmiSymbol;
  }
  if (kind != RenameKind::None)
    BeginRename(kind);
}

// Starts editing in place and returns while the editor is still open. The old text and the kind
// are kept in members, because CommitRename needs them when the edit ends, long after this call.
void CFileView::BeginRename(RenameKind kind) {
  if (!m_currentItem.IsOk())
    return;
  m_strCurrentText = TextOf(m_currentItem);
  m_renameKind = kind;
  wxTextCtrl *edit = m_pTree->EditLabel(m_currentItem);
  if (edit == nullptr)
    return;
  // A file's name is selected up to its extension, a symbol's whole.
  const int base = IsSymbolKind(kind) ? -1 : BaseLength(m_strCurrentText);
  // "Main.svg" selects 0 to 4, so typing replaces "Main" and leaves the extension; -1 as the end
  // selects the whole text.
  edit->SetSelection(0, base > 0 ? base : -1);
}

void CFileView::OnEndLabelEdit(wxTreeEvent &event) {
  // An edit ended with Escape keeps the old name.
  if (event.IsEditCancelled())
    return;
  // The typed text is read before the veto and checked in CommitRename, which may write a
  // different label from the one typed.
  const wxTreeItemId item = event.GetItem();
  const CString typed = FromWx(event.GetLabel());
  // The tree would write the typed text after this handler; the commit sets the text itself.
  event.Veto();
  CommitRename(item, typed);
}

// Turns the typed text into a new name and carries it out. Symbols branch off to
// CommitSymbolRename. For a file the order is: check the name, find the document, rename on disk,
// tell the library, then update the views. A refusal before the disk is changed puts the old label
// back.
void CFileView::CommitRename(const wxTreeItemId &item, const CString &typed) {
  const CString oldName = m_strCurrentText;
  if (m_renameKind == RenameKind::None || !item.IsOk())
    return;
  const int base = BaseLength(typed);
  const CString baseName = base > 0 ? typed.Left(base) : typed;
  const int oldDot = BaseLength(oldName);
  CString newName;
  // The extension comes from the old name, so typing cannot change a page's kind: "Scene.x3d" with
  // "View.txt" typed becomes "View.x3d". A symbol name without a dot leaves newName empty;
  // CommitSymbolRename then writes the label itself.
  if (oldDot > 0) {
    CString extension = oldName.Mid(oldDot + 1);
    extension.MakeLower();
    newName = baseName + (extension == CString(u"x3d") ? u".x3d" : u".svg");
  }
  m_pTree->SetItemText(item, ToWx(newName));
  CString oldLower = oldName;
  CString newLower = newName;
  if (oldLower.MakeLower() == newLower.MakeLower())
    return;
  if (IsSymbolKind(m_renameKind)) {
    CommitSymbolRename(item, oldName, typed);
    return;
  }
  const RenameRow *row = RenameRowOf(m_renameKind);
  const auto restore = [&] { m_pTree->SetItemText(item, ToWx(oldName)); };
  // A name is one file of the kind's folder: a separator or ".." would move it elsewhere.
  if (newName.IsEmpty() || !IsPlainFileName(baseName)) {
    CString text;
    text.Format(u"'%s' is not a file name: a name may hold neither a folder separator nor \"..\".",
                typed);
    ShowMessage(text);
    restore();
    return;
  }
  const CString oldPath = WithFolder(row->folder, oldName);
  const CString newPath = WithFolder(row->folder, newName);
  // The document is looked up under the old path, before anything changes; a file the library does
  // not know is not touched on disk.
  void *document = row->query(oldPath);
  if (document == nullptr) {
    restore();
    return;
  }
  auto *svg = static_cast<CSvgHandler *>(document);
  const CString projectPath(qmrGetProjectPath());
  // The disk comes first: if it refuses, the library still holds the old name, which still matches
  // the file.
  if (!RenameOnDisk(projectPath + oldPath, projectPath + newPath)) {
    CString text;
    text.Format(u"Could not rename %s to %s.", oldPath, newPath);
    ShowMessage(text);
    restore();
    return;
  }
  // From here on the library knows the document by its new path, so later lookups must use that
  // one.
  row->setter(svg, u"filename", newPath);
  m_strCurrentText = newName;
  if (m_renameKind == RenameKind::Page) {
    // An SVG page may have a companion file with the same base name. Renaming Main.svg to
    // Start.svg also takes Main.dat to Start.dat if it exists; other pages have no such step.
    const qm::PathParts from = qm::SplitPath(projectPath + oldPath);
    CString extension = from.extension;
    if (extension.MakeLower() == CString(u".svg")) {
      const CString oldSide = from.drive + from.folder + from.name + u".dat";
      const qm::PathParts to = qm::SplitPath(projectPath + newPath);
      if (qm::FileExists(oldSide))
        RenameOnDisk(oldSide, to.drive + to.folder + to.name + u".dat");
    }
  }
  IExplorerHost *host = m_pHost;
  if (host == nullptr)
    return;
  // Open views and symbol panes refer to files by name, so they must follow. For a library the
  // pane is filled anew as well, since it lists the libraries by name. Global and style files need
  // no call here.
  if (m_renameKind == RenameKind::Page) {
    host->UpdateRenamedPageView(oldName, newName);
  } else if (m_renameKind == RenameKind::HmiLibrary) {
    host->UpdateRenamedHmiView(oldName, newName);
    host->GetSymbolPane(ID_VIEW_HMI_SYMBOLS)->FillHmiLibraries(host->IsProjectLoaded());
  } else if (m_renameKind == RenameKind::LogicLibrary) {
    host->UpdateRenamedLogicView(oldName, newName);
    host->GetSymbolPane(ID_VIEW_LOGIC_SYMBOLS)->FillLogicLibraries(host->IsProjectLoaded());
  }
}

// Changes a symbol's id inside its library document. The item's parent text names the library, so
// the item must still sit in its place in the tree. A symbol that cannot be found or an empty name
// restores the old label.
void CFileView::CommitSymbolRename(const wxTreeItemId &item, const CString &oldName,
                                   const CString &typed) {
  const bool hmi = m_renameKind == RenameKind::HmiSymbol;
  const CString library =
      WithFolder(hmi ? u"library\\hmi\\" : u"library\\logic\\", ParentText(item, 1));
  CSvgHandler *document = hmi ? qmrGetHmiClass(library) : qmrGetLogicClass(library);
  CSvgNodeBase *symbol = document != nullptr ? qmrGetDefsSymbolById(document, oldName) : nullptr;
  // A symbol without an id could no longer be found by its uses.
  if (symbol == nullptr || typed.IsEmpty()) {
    if (document != nullptr && symbol == nullptr)
      ShowMessage(u"Symbol not found.");
    m_pTree->SetItemText(item, ToWx(oldName));
    return;
  }
  m_pTree->SetItemText(item, ToWx(typed));
  m_strCurrentText = typed;
  // A use refers to its symbol by "#" and the id, so the references are changed right after the
  // id: "#Gain" becomes "#Amp". Without the second call existing uses would point at an id that is
  // gone.
  qmrSetAttributeByNode(document, symbol, u"id", typed);
  qmrSetModifyUseHref(u"#" + oldName, u"#" + typed);
  // The open command that follows is meant for the renamed symbol, so its item is selected before
  // the command runs.
  m_pTree->SelectItem(item);
  RunFrameItemCommand(hmi ? ID_OPEN_HMI_SYMBOL : ID_OPEN_LOGIC_SYMBOL);
}

#pragma once
// The document of one SVG page: its node tree with the link, deletion and lookup operations,
// the node factory and the page's modified flags.
//
// The members are defined by section, one file each:
//   SvgHandler.cpp           identity and project, factory, tree links, deletion, id lookups, size
//   SvgHandlerFile.cpp       new page, reading (with the binding pass after it), saving, reloading
//   SvgHandlerForeign.cpp    drawings made by other tools
//   SvgHandlerAttribute.cpp  attribute and text updates of nodes, the attribute lookup
//   SvgHandlerStyle.cpp      style sheet and class lookup, clip paths, styles, gradients
//   SvgHandlerMap.cpp        value maps of nodes and variables
//   SvgHandlerVariable.cpp   variable paths resolved into descriptors
//   SvgHandlerPgVar.cpp      page and global variables, pins and members looked up directly
//   SvgHandlerStruct.cpp     struct types of pages and the project
//   SvgHandlerInterface.cpp  what a use hands its symbol instance, symbol attributes
//   SvgHandlerTransfer.cpp   hidden transfers into pins
//   SvgHandlerDefs.cpp       symbols in the defs
//   SvgHandlerSymbol.cpp     symbol instances of uses, the binding pass
//   SvgHandlerLink.cpp       pointers between nodes (links, pins, uses, glue, trends)
//   SvgHandlerCreate.cpp     nodes the editor creates
//   SvgHandlerEdit.cpp       tree edits: copy and paste, grouping, order, deletion, renaming
//   SvgHandlerEvent.cpp      page events and the scripts they run
//   SvgHandlerScript.cpp     script registration, event functions, task objects, text search
//   SvgHandlerNotify.cpp     notices of deleted objects, devices and variables; project rebinding
//   SvgHandlerWeb.cpp        web export and the values offered to browsers
//
// State that a group of members shares lives in member objects of its own: the page's names
// (CSvgPageNames), its style class lookup (CSvgClassLookup), the reader's notes for the steps
// after a tree is built (CSvgReadNotes) and the values offered to browsers (CSvgPictureValues).
#include "platform/Export.h"
#include "platform/String.h"
#include "sdk/core/NameValueItem.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/page/TaskEvent.h"
#include "sdk/svg/SvgClassLookup.h"
#include "sdk/svg/SvgNodeMap.h"
#include "sdk/svg/SvgPageNames.h"
#include "sdk/svg/SvgPageServices.h"
#include "sdk/svg/SvgPictureValues.h"
#include "sdk/svg/SvgReadNotes.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CPageProjectServices;
class CSvgNodeBase;
class CSvgNodeClipPath;
class CSvgNodeResource;
class CSvgNodeStyle;
class CSvgCopyBuffer;
class CSvgNodePgTrend;
class CSvgNodePgTrendContour;
class CSvgNodePgTrendSeries;
class CSvgNodeEllipse;
class CSvgNodeGbase;
class CSvgNodeGradient;
class CSvgNodeImage;
class CSvgNodeLine;
class CSvgNodePath;
class CSvgNodePgEditBox;
class CSvgNodePoly;
class CSvgNodeRect;
class CSvgNodeText;
class CSvgNodeCdata;
class CSvgNodeScript;
struct ScriptFunction;
class CSvgNodePgAttribute;
class CSvgNodePgSetAttribute;
class CSvgNodeSymbol;
class CSvgNodePgLink;
class CSvgNodePgPin;
class CSvgNodeUse;
class ForeignStyleSheet;
class CDataEventHandler;
struct StructMemberDeclaration;
struct StructMemberItem;
struct VariableStruct;
namespace qm {
class BinaryFile;
class Writer;
} // namespace qm
namespace pugi {
class xml_node;
}

class QM_EXPORT CSvgHandler {
public:
  CSvgHandler();
  CSvgHandler(const CSvgHandler &) = delete;
  CSvgHandler &operator=(const CSvgHandler &) = delete;
  virtual ~CSvgHandler();

  // Releases the page: deletes the autosave copy (the file name followed by "~") when it
  // exists, then the whole tree, and clears the root.
  void DestorySvgHandler();

  // A new node of the class of the type code, with a new id, the code and this handler, linked
  // into no tree; cloned from source when one is given. The caller owns it until it links it.
  CSvgNodeBase *CreateSvgObjectType(int code, CSvgNodeBase *source);

  CPageProjectServices *GetProjectClass() const { return m_pProject; }
  // The page enters the project's list of open pages (and leaves the previous project's).
  void SetProjectClass(CPageProjectServices *project);
  CSvgNodeBase *GetRootObject() const { return m_pRootObject; }
  // The root's page size; 0 without a root of type 1.
  float GetSvgWidth() const;
  float GetSvgHeight() const;
  // Stores the size and marks it present, so it is saved; nothing without a root of type 1.
  void SetSvgWidth(float width);
  void SetSvgHeight(float height);
  // The page file's path, whole.
  const char16_t *GetSvgFileName() const { return m_names.GetFileName().GetString(); }
  void SetSvgFileName(const char16_t *path) { m_names.SetFileName(path); }
  // The file title, the key of the page's scripts; at most 63 characters are kept.
  const char16_t *GetPageName() const { return m_names.GetPageName(); }
  void SetPageName(const char16_t *name) { m_names.SetPageName(name); }
  // The file name relative to the project folder; at most 259 characters are kept.
  const char16_t *GetRelativeFileName() const { return m_names.GetRelativeFileName(); }
  void SetRelativeFileName(const char16_t *name) { m_names.SetRelativeFileName(name); }
  // The base address put before image references that do not begin with "http"; at most 259
  // characters are kept.
  const char16_t *GetInternetAddress() const { return m_names.GetInternetAddress(); }
  void SetInternetAddress(const char16_t *address) { m_names.SetInternetAddress(address); }
  // The kind of project file the page was read or made as.
  ProjectFileKind GetSvgFileType() const { return m_nSvgFileType; }
  // True only while the node tree is being built from the file.
  bool GetLoadingStatus() const { return m_bLoadingStatus; }
  // The page's side file while it is being read or written; null at all other times. Borrowed.
  qm::BinaryFile *GetArrayFileHandle() const { return m_pArrayFile; }
  void SetArrayFileHandle(qm::BinaryFile *file) { m_pArrayFile = file; }

  // Kept for the host; the page itself never sets it.
  void *GetScriptAsynchro() const { return m_pScriptAsynchro; }
  bool GetScriptStatus() const { return m_bScriptStatus; }
  void SetScriptStatus(bool status) { m_bScriptStatus = status; }
  // Receives the reports of script registration; null means no reports.
  using ScriptMessageCallBack = void (*)(const char16_t *message);
  void SetScriptMessageCallBack(ScriptMessageCallBack callback) { m_pScriptMessage = callback; }

  bool GetExternalSvgflag() const { return m_names.IsExternalSvg(); }
  void SetExternalSvgflag(bool external) { m_names.SetExternalSvg(external); }
  // A writable buffer of the name, valid until the name is next set. Null sets the empty name.
  char16_t *GetExternalTaskName() { return m_names.GetExternalTaskName(); }
  void SetExternalTaskName(const char16_t *name) { m_names.SetExternalTaskName(name); }
  // Setting the name (at most 63 characters are kept) also marks the page as having one.
  const char16_t *GetExternalTaskLibraryName() const {
    return m_names.GetExternalTaskLibraryName();
  }
  void SetExternalTaskLibraryName(const char16_t *name) {
    m_names.SetExternalTaskLibraryName(name);
  }
  bool IsExternalTaskLibrary() const { return m_names.IsExternalTaskLibrary(); }

  // The page's undo and redo history, as the class of its maker (the project layer's) where
  // that class is known.
  template <typename History = CDataEventHandler> History *GetEventHandle() const {
    return static_cast<History *>(m_pEventHandle.get());
  }

  // Read by the host's thread while the worker edits the page.
  bool GetModify() const { return m_bModify.load(); }
  // True also marks the project modified; false leaves the project's mark as it is.
  void SetModify(bool modify);
  bool GetModifyMemory() const { return m_bModifyMemory; }
  void SetModifyMemory(bool modify) { m_bModifyMemory = modify; }
  // Grows with every change of a text typed in place, which the history records only at each
  // blank: a reader that kept an earlier count knows a text changed meanwhile.
  void NoteTypedText() { m_typedTextCount.fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t GetTypedTextCount() const {
    return m_typedTextCount.load(std::memory_order_relaxed);
  }

  // Tree links. Each answers false for a null parent; none marks the page modified. The node
  // must not be in another child list.
  bool InsertObjectTail(CSvgNodeBase *parent, CSvgNodeBase *node);
  bool InsertobjectHead(CSvgNodeBase *parent, CSvgNodeBase *node);
  // A null sibling appends the node at the end.
  bool InsertObjectNext(CSvgNodeBase *parent, CSvgNodeBase *sibling, CSvgNodeBase *node);
  bool InsertObjectPrev(CSvgNodeBase *parent, CSvgNodeBase *sibling, CSvgNodeBase *node);
  CSvgNodeBase *GetChildHeadNode(CSvgNodeBase *node) const;
  CSvgNodeBase *GetChildTailNode(CSvgNodeBase *node) const;
  // The first defs node in a depth-first pre-order walk starting with node itself.
  CSvgNodeBase *GetDefsNode(CSvgNodeBase *node) const;
  // Unlinks node from oldParent and links it under newParent after sibling (at the end when
  // sibling is null). False, with a message box, for a null parent or a broken sibling list.
  bool JumpLinkObject(CSvgNodeBase *newParent, CSvgNodeBase *sibling, CSvgNodeBase *oldParent,
                      CSvgNodeBase *node);

  // Deletes one node object, neither unlinking it nor touching its children.
  void DeleteObject(CSvgNodeBase *node);
  // Deletes every descendant of node; its first child becomes null.
  void DeleteObjectOnlyChild(CSvgNodeBase *node);
  // Removes node with its subtree from the tree and deletes them. False, with nothing changed,
  // when node is null or not in its parent's child list. A node without parent (the root) is
  // deleted and the answer is false; deleting the root clears the root.
  bool DeleteObjectWithChild(CSvgNodeBase *node);
  // Deletes every child of the root with its subtree; the root stays.
  void DeleteAllObject();
  // Deletes a node held outside the tree (copy buffers, undo records) without any notice.
  void DeleteBufferObject(CSvgNodeBase *node);
  void MemoryBufferClear(CSvgNodeBase *node);
  bool DeleteBufferObjectWithChild(CSvgNodeBase *node);

  // The first descendant of parent (parent excluded) in pre-order with that exact id and, when
  // code is not 0, that type code; null when none.
  CSvgNodeBase *GetObjectById(CSvgNodeBase *parent, const char16_t *id, int code) const;
  // Resolves a dotted id level by level among direct children; a use's part continues in its
  // symbol instance (its first child).
  CSvgNodeBase *GetObjectByFullId(CSvgNodeBase *parent, const char16_t *id, int code) const;
  // node itself when its serial number matches, else the first match below it in pre-order.
  CSvgNodeBase *GetObjectBySystemID(CSvgNodeBase *node, int systemId) const;

  // Writes the page to path (empty: the page's own file) and its side file. Both are written
  // under temporary names and put in place only when both are complete, so a failure leaves
  // the previous files as they were; false, reported to the project, on failure or without a
  // root. While the project's autosave flag is set, the page goes to its path followed by "~"
  // and its side data to the side file's name followed by "~", leaving the saved files alone.
  bool SaveSvgFile(const char16_t *path);
  // Reads the page file and its side file into a new tree; false when the file is missing or
  // not well-formed. While the project's autosave flag is set, an existing "~" copy is read
  // instead, with the side data written with it, and the page is left modified.
  bool LoadSvgFile(const char16_t *path, ProjectFileKind fileType);
  // An empty page of the kind in memory (1920 by 1080, the editor's default local style, a
  // defs node for the symbol libraries), marked modified; nothing is written to disk.
  bool NewSvgFile(const char16_t *path, ProjectFileKind fileType);
  // Applies one attribute to node: the entry of page reading and of the editor. Ids re-enter
  // the maps, pins and page variables re-make their values when their shape or type changes,
  // classes, inline styles and clip paths are resolved on the page; anything else goes to the
  // node. Marks the page modified. updateScripts re-registers the scripts that name the node.
  bool UpdateAttribute(CSvgNodeBase *node, const CString &name, const CString &value,
                       bool recordUndo, bool updateScripts);
  // Text of a #text node (a style element's text also becomes its style items) or the script
  // of a character-data node under a script; any other text is dropped.
  void UpdateAttributeText(CSvgNodeBase *node, const CString &text, bool recordUndo);
  // True when the node filled var with a value address for the attribute name.
  bool GetAttribute(CSvgNodeBase *node, const CString &name, VariableStruct *var);
  // Binds what was read (InitSvgObject from the root), runs the load events and rebuilds the
  // picture values.
  bool InitSvgFile();
  // The first style node in pre-order from node itself; null when none.
  CSvgNodeStyle *GetStyleNode(CSvgNodeBase *node) const;
  // The style item whose "class.name" is className: the page's own (the first of them), else
  // the first style resource of the project that defines it; null when none.
  CSvgNodeResource *GetExternalClass(const CString &className) const;
  // The style item that a node's class text selects. A text with a dot names its item as
  // "class.name"; a plain class name selects as in CSS: the item of the node's element and that
  // name, else the item of the name alone.
  CSvgNodeResource *GetClassOfNode(CSvgNodeBase &node, const CString &className) const;
  // The project's style resources, asked for classes the page does not define; borrowed,
  // null means the page does not look there.
  void SetResourceClass(CPageStyleClasses *resource) { m_classLookup.SetResources(resource); }
  CPageStyleClasses *GetResourceClass() const { return m_classLookup.GetResources(); }
  // Tells the page that a rule of its style sheet was added, removed or renamed.
  void NoteStyleSheetChanged() { m_classLookup.NoteChanged(); }
  // The same when the node linked, unlinked or deleted is a style sheet, its text or a rule.
  void NoteSheetLink(CSvgNodeBase *node);
  // The first clipPath in pre-order from node itself that text names as "url(#id)".
  CSvgNodeClipPath *GetClipPathNode(CSvgNodeBase *node, const CString &text) const;
  CSvgNodeClipPath *GetExternalClipPath(const CString &text) const;

  // ---- Name maps and values by name.
  // The page's own maps: object id to node, variable name to variable node.
  CSvgNodeMap *GetObjectMapList() { return &m_mapObjectList; }
  CSvgNodeMap *GetVariableMapList() { return &m_mapVariableList; }
  // The root for a null node; else the nearest root (1) or symbol (9) above the node (the node
  // itself is not tested); null when there is none.
  CSvgNodeBase *GetMapObjectNode(CSvgNodeBase *node) const;
  // Enters (takes out) a node and its subtree into (from) the maps of their map owners.
  void AddMapList(CSvgNodeBase *node);
  void DelMapList(CSvgNodeBase *node);
  // False for the node types that never enter an object map.
  bool IsPossibleObjectToMap(CSvgNodeBase *node) const;
  // One entry of the page's own maps; a key already present is reported and left alone.
  void AddObjectToMapList(const CString &id, CSvgNodeBase *node);
  bool DelObjectFromMapList(const char16_t *id);
  CSvgNodeBase *GetObjectFromMapList(const char16_t *id) const;
  void AddVariableToMapList(const char16_t *name, CSvgNodeBase *node);
  bool DelVariableFromMapList(const char16_t *name, CSvgNodeBase *node);
  CSvgNodeBase *GetVariableFromMapList(const char16_t *name) const;
  // Stores a value text into the variable a path names; reported when the path is not found.
  void SetVariableValue(const char16_t *path, const char16_t *value);
  // Stores a value text into a page variable or pin found by name: 1 stored, 14 not found or
  // refused (structure or pointer target, read-only variable); failures are reported.
  int SetVariableValueByMap(const char16_t *name, const char16_t *value);
  // Sets the initial-value text of a page variable or pin: 1 set, 0 not.
  int SetVariableDefaultValueByMap(const char16_t *name, const char16_t *initial);
  // The first element of a page variable or pin as text, with its data-type code: 1 found,
  // 14 not found (text and type untouched).
  int GetVariableValueByMap(const char16_t *name, CString *text, int *type);

  // ---- Variable resolution, page and global variables, global and pin lookups.
  // The project's global definitions and picture pages, asked for names this page does not
  // hold; borrowed, null on the global definition pages themselves.
  void SetGlobalClass(CPageGlobalServices *global) { m_pGlobalClass = global; }
  void SetPageClass(CPagePictureServices *page) { m_pPageClass = page; }
  // Resolves a variable path seen from node (null: from the root) into var, whose value
  // address is set on success; the second argument is not used. global lets names the page
  // does not hold go on to the global variables and the task objects.
  void GetVariablePointer(CSvgNodeBase *node, CString unused, CString path, VariableStruct *var,
                          bool global);
  // Resolves a path inside a use, pin, link or page variable node; other nodes leave var alone.
  void GetVariablePointerByNode(CSvgNodeBase *node, CString path, VariableStruct *var);
  // Resolves a name seen from a script as GetVariablePointer does and returns the dotted object
  // name of the node that holds it; empty when the holder has no name here or nothing is found.
  CString GetVariablePath(CSvgNodeCdata *cdata, CString unused, CString name, VariableStruct *var);
  // The variable node of a name, or of "use id.name" inside a symbol instance; null when none.
  CSvgNodeBase *GetPageVariableNode(const char16_t *name);
  // The first symbol child of node; null when none.
  CSvgNodeSymbol *GetSymbolObjectInChild(CSvgNodeBase *node);

  // Page variables of a node. The message boxes and results are those of the variable editor.
  bool AddPgAttribute(CSvgNodeBase *node, const char16_t *name, const char16_t *type,
                      const char16_t *initial, const char16_t *description);
  bool ModifyPgAttribute(CSvgNodeBase *node, const char16_t *oldName, const char16_t *newName,
                         const char16_t *type, const char16_t *initial);
  bool DeletePgAttribute(CSvgNodeBase *node, const char16_t *name);
  CSvgNodePgAttribute *GetPgAttribute(CSvgNodeBase *node, const char16_t *name);
  bool SetValuePgAttribute(CSvgNodeBase *node, const char16_t *path, const char16_t *value);
  // Global variables of this page: the pg-attribute children of the root. The list is the
  // page's own, rebuilt at every call; it borrows its nodes.
  const std::vector<CSvgNodeBase *> *GetGlobalVariableList();
  bool AddGlobalVariable(const char16_t *type, const char16_t *name, const char16_t *initial,
                         const char16_t *description);
  bool DeleteGlobalVariable(const char16_t *name);
  bool ModifyGlobalVariable(const char16_t *name, const char16_t *type, const char16_t *newName,
                            const char16_t *description);
  // Stores a value text into a global variable, one of its elements or members; false when
  // nothing was stored.
  bool SetGlobalValue(const char16_t *path, const char16_t *value);
  bool SetGlobalInitialValue(const char16_t *name, const char16_t *initial);

  // A global variable by name: this page's own, then (unless thisPageOnly) each global page's.
  CSvgNodePgAttribute *GetGlobalPgAttribute(const char16_t *name, bool thisPageOnly);
  // A pin below node by the dotted path of use ids and the pin name (prefix: the path so far).
  bool GetSubPinPointer(CSvgNodeBase *node, const char16_t *path, const char16_t *prefix,
                        VariableStruct *var);
  // A pin of a symbol instance on any loaded picture page; false without a page class.
  bool GetSymbolPinPointer(CSvgNodeBase *node, CString useId, CString pinName, VariableStruct *var);
  // A pin of a symbol instance below node, found by use id and pin name.
  bool GetSymbolLocalPinPointer(CSvgNodeBase *node, CString useId, CString pinName,
                                VariableStruct *var);

  // ---- Struct definitions in pages.
  // Registers the struct type a pg-struct node defines with the project; other nodes are
  // ignored. A wrong member is reported and nothing is registered.
  void AddDefineStruct(CSvgNodeBase *node);
  // Adds a global struct to this page's defs and registers it. False, with nothing left in the
  // page or the registry, when a member is wrong or the name is taken.
  bool AddGlobalStruct(const CString &name, const std::vector<StructMemberDeclaration *> &members);
  // Replaces the definition of a struct of this page. False, with the struct left as it was in
  // the page and the registry, when it is not found or the new definition is refused.
  bool ModifyGlobalStruct(const CString &oldName, const CString &newName,
                          const std::vector<StructMemberDeclaration *> &members);
  // Removes a struct of this page; false when the page does not define it.
  bool DeleteGlobalStruct(const CString &name);
  // Unbinds the page's variables (and those of its symbol instances) from a struct type that
  // is gone; each is reported.
  void NotifyDeleteStruct(const CString &name);
  // The first direct child of node that is a pg-struct of exactly that name; null when none.
  CSvgNodeBase *GetDefsPgStructNode(CSvgNodeBase *node, const CString &name);
  CSvgNodeBase *GetPgStructNodeInDefs(CSvgNodeBase *node, const CString &name);
  // Empties list, then appends every direct child of node with exactly that element name.
  void GetSubNodeListByNodeName(CSvgNodeBase *node, const CString &nodeName,
                                std::vector<CSvgNodeBase *> &list);

  // ---- Use interfaces, symbol attributes and hidden transfer.
  // Interface mode of a use from "true" (any case) or any other text. False for another node.
  bool SetUseInterface(CSvgNodeBase *node, const char16_t *text);
  // Binds an interface use to "#" + device key or task object name; false, with the old id
  // kept, when the text lacks "#", the use is not an interface or the binding fails.
  bool SetUseInterfaceObject(CSvgNodeBase *node, const char16_t *text);
  // The argument of one parameter ("#name", an optional subscript picks one element); false
  // when the parameter is gone (its stale argument is deleted) or the value could not be
  // applied. A null use gives true.
  bool SetUseInterface(CSvgNodeUse *use, const char16_t *name, const char16_t *value);
  // The same by "use id.name"; false without "." or without such a use.
  bool SetUseInterface(const char16_t *usePath, const char16_t *value);
  // Re-applies a stored argument value of "use id.#name"; false when none matches or it fails.
  bool SetUseInitialInterface(const char16_t *usePath, const char16_t *value);
  // A structure member, else a pin, else a parameter of the use's instance.
  bool SetUseValue(CSvgNodeUse *use, const char16_t *name, const char16_t *value);
  // A pin of the instance (never an auto pin) or a member of its structure value; the page
  // is marked modified when stored.
  bool SetUsePinValue(CSvgNodeBase *node, const char16_t *name, const char16_t *value);
  bool SetUseStructValue(CSvgNodeUse *use, const char16_t *name, const char16_t *value);
  // The pin (parameter) of the instance of node (a symbol or a use) under the base of name;
  // null when none.
  CSvgNodePgPin *GetSymbolPinAttribute(CSvgNodeBase *node, const char16_t *name);
  CSvgNodePgAttribute *GetSymbolAttribute(CSvgNodeBase *node, const char16_t *name);
  // The value of a parameter of the instance or of a member along "name.member...".
  bool SetSymbolAttribute(CSvgNodeUse *use, const char16_t *name, const char16_t *value);
  bool SetSymbolAttribute(const char16_t *usePath, const char16_t *value);
  // Feeds the pin from the pins a list of "#use id.pin" entries names through hidden links,
  // replacing the links the pin was fed by before; blank text removes them. Bad entries are
  // reported and skipped; false only when node is not a pin.
  bool SetHiddenTransfer(CSvgNodeBase *node, const char16_t *list);

  // ---- Symbols and uses, pins, links and glue.
  // Symbols of the page defs: the first defs node in document order from the root.
  using SymbolList = std::vector<NameValueItem>;
  // The symbol of that name in the page defs; null when none or without defs.
  CSvgNodeSymbol *GetDefsSymbolNodeBySymbolName(const CString &name);
  // The nearest symbol (defs) among node and its ancestors; null when none.
  CSvgNodeBase *IsSymbolInObject(CSvgNodeBase *node) const;
  CSvgNodeBase *IsDefsInObject(CSvgNodeBase *node) const;
  // The last node of the sibling chain that starts at node.
  CSvgNodeBase *GetNextSiblingTail(CSvgNodeBase *node) const;
  // The id of the nearest symbol among node and its ancestors; empty when there is none.
  CString GetSymbolNameFromChild(CSvgNodeBase *node) const;
  // The first pin among node's direct children; null when none.
  CSvgNodePgPin *GetPinObjectFromChild(CSvgNodeBase *node) const;
  // A new symbol of kind "node" ("link") at the end of the page defs. False, with nothing
  // made, when the name is taken or the page has no defs; a symbol library gets a defs first.
  bool CreateSymbolNodeInDefs(const CString &name);
  bool CreateSymbolLinkInDefs(const CString &name);
  // As CreateSymbolNodeInDefs; a defs made here has no id and no handler.
  bool CreateSymbolInDefs(const CString &name);
  // Deletes the symbol from the page defs; false, told in a message box, when it is missing.
  // Uses placing it keep their instances.
  bool DeleteSymbolInDefs(const CString &name);
  // The kind text of the defs child symbol of that name; null when none. Owned by the symbol.
  const char16_t *GetSymbolType(const CString &name);
  // The records of the symbols among the defs' children, rebuilt at every call; the list is
  // the page's own and borrows its nodes.
  const SymbolList *GetSymbolList();
  void RemoveSymbolList();
  // The size of a symbol of the page defs; 0, told in a message box, when it is missing.
  float GetSymbolWidth(const CString &name);
  float GetSymbolHeight(const CString &name);
  void SetSymbolSize(const CString &name, float width, float height);
  // True when a direct child of node that is a use has that id; IsExistObjectName asks the same
  // of any direct child, passing over a picture page's leading defs.
  bool IsExistSymbolName(CSvgNodeBase *node, const CString &name) const;
  bool IsExistObjectName(CSvgNodeBase *node, const CString &name) const;
  // A copy of the symbol named "name_copyN" (N counts the duplicates of the process), placed
  // right after it, mapped and with its scripts live; null when the symbol is missing.
  CSvgNodeSymbol *DuplicateSymbol(const CString &name);
  // Points the use at the symbol its href names without making an instance; false when none.
  bool SetTargetSymbolForUse(CSvgNodeUse *use);
  // Rebuilds every use of the symbol name below node from the symbol as it is now, keeping the
  // uses' attributes and argument values. A symbol that cannot be found ends the walk of that
  // child list, told in a message box.
  void SetModifySymbolAccept(CSvgNodeSymbol *symbol, CSvgNodeBase *node, const CString &name);
  // Every use of the page whose href is exactly oldHref gets newHref.
  void SetModifyUseHref(const CString &oldHref, const CString &newHref);
  // The use's (link's) id; a link's structure value takes the new id and type. False for null.
  bool ChangeSymbolId(CSvgNodeUse *use, const CString &id);
  bool ChangeLinkId(CSvgNodePgLink *link, const CString &oldId, const CString &newId);
  // The project's symbol libraries, asked for symbols the page's defs do not hold; borrowed,
  // null means the page does not look there.
  void SetLogicClass(CPageSymbolLibrary *logic) { m_pLogicClass = logic; }
  CPageSymbolLibrary *GetLogicClass() const { return m_pLogicClass; }
  void SetHmiClass(CPageSymbolLibrary *hmi) { m_pHmiClass = hmi; }
  CPageSymbolLibrary *GetHmiClass() const { return m_pHmiClass; }
  // The first symbol with that id in node's subtree, node first; null when none.
  CSvgNodeSymbol *GetDefsSymbolNode(CSvgNodeBase *node, const CString &name);
  // Finds the symbol the use's href names (page defs, then the library of the use's kind) and
  // gives the use its own copy of it as its only child; false when none is found. In a page
  // drawn by SVG's rules the href may name any drawn element outside the use.
  bool CreateDynamicSymbol(CSvgNodeUse *use, bool addArguments, bool keepInstances);
  // Gives the use, as its instance, a symbol made for it that holds a copy of the drawn
  // element; false for an element that is not drawn.
  bool CreateElementInstance(CSvgNodeUse *use, CSvgNodeBase *element);
  // Appends a set-attribute child for every page variable of symbol the use has none for.
  void UpdatePgSetAttributeForUse(CSvgNodeUse *use, CSvgNodeSymbol *symbol);
  // The binding pass after a load or a paste: uses take their saved values or interfaces and
  // their glue, pins and links bind, set-attribute nodes connect and set-pin values apply.
  bool InitSvgObject(CSvgNodeBase *node, CSvgNodeBase *owner);
  // The pin of that name (a subscript ignored) below node, not inside nested uses; null if none.
  CSvgNodePgPin *GetPinObjectByName(CSvgNodeBase *node, const CString &name);
  // Binds both ends of the link within scope (null: the root); always true.
  bool UpdateLinkPointer(CSvgNodePgLink *link, CSvgNodeBase *scope);
  // Glues the use to the use or link its to-id names within scope (null: the root); true.
  bool UpdateUsePointer(CSvgNodeUse *use, CSvgNodeBase *scope);
  // Binds every link below node (a picture page's leading defs passed) within the parent of
  // the node that holds it.
  void SetUpdateLinkPointer(CSvgNodeBase *node);
  // Binds the link of a link line (other nodes: false, nothing changed) to the ends its ids
  // name among the inserted nodes of list, or within the line's parent without a list. A
  // missing end is cleared and reported. Always false.
  bool UpdateLinkObject(CSvgNodeBase *node, const std::vector<CSvgNodeBase *> *list);
  // Glues a use again to the use or link its to-id names within its parent.
  void UpdateGlueObject(CSvgNodeBase *node);
  // An inserted use's glue (target among list, or within its parent), interface source and
  // interface pins; other nodes are passed over.
  void UpdateSymbolAndPinObject(CSvgNodeBase *node, const std::vector<CSvgNodeBase *> *list);
  // Binds every series of a trend chart to its variable again; false for another node.
  bool UpdateTrendObject(CSvgNodeBase *node);
  // The three updates above for node and every node below it.
  void UpdateInsertObject(CSvgNodeBase *node, const std::vector<CSvgNodeBase *> *list);

  // ---- Element factories, styles and gradients, editing operations.
  using NodeList = std::vector<CSvgNodeBase *>;

  // Element factories. parent null means the root object; a null or empty id gets a new one; a
  // null colour keeps the class default; a zero translation or rotation stays unmarked. The
  // node is appended as parent's last child and its id registered in the map of the parent
  // (a symbol's own map, else the page's). Null, with nothing made, when there is no parent.
  // The results are borrowed from the page tree.
  CSvgNodeLine *CreateLine(CSvgNodeBase *parent, const char16_t *id, float x1, float y1, float x2,
                           float y2, float xTranslate, float yTranslate, float rotation,
                           const unsigned char *stroke, float strokeOpacity, int cap, int join,
                           const char16_t *dashArray);
  // Null points give null.
  CSvgNodePoly *CreatePolyline(CSvgNodeBase *parent, const char16_t *id, const char16_t *points,
                               float xTranslate, float yTranslate, float rotation,
                               const unsigned char *stroke, float strokeOpacity, int cap, int join,
                               const char16_t *dashArray);
  CSvgNodePoly *CreatePolygon(CSvgNodeBase *parent, const char16_t *id, const char16_t *points,
                              float xTranslate, float yTranslate, float rotation,
                              const unsigned char *fill, float fillOpacity,
                              const unsigned char *stroke, float strokeOpacity, int cap, int join,
                              const char16_t *dashArray);
  CSvgNodeEllipse *CreateCircle(CSvgNodeBase *parent, const char16_t *id, float r, float cx,
                                float cy, float xTranslate, float yTranslate, float rotation,
                                const unsigned char *fill, float fillOpacity,
                                const unsigned char *stroke, float strokeOpacity, int cap, int join,
                                const char16_t *dashArray);
  CSvgNodeEllipse *CreateEllipse(CSvgNodeBase *parent, const char16_t *id, float rx, float ry,
                                 float cx, float cy, float xTranslate, float yTranslate,
                                 float rotation, const unsigned char *fill, float fillOpacity,
                                 const unsigned char *stroke, float strokeOpacity, int cap,
                                 int join, const char16_t *dashArray);
  CSvgNodeRect *CreateRect(CSvgNodeBase *parent, const char16_t *id, float x, float y, float width,
                           float height, float xTranslate, float yTranslate, float rotation,
                           const unsigned char *fill, float fillOpacity,
                           const unsigned char *stroke, float strokeOpacity, int cap, int join,
                           const char16_t *dashArray);
  // The content goes to a "#text" first child; a font size of 0 or less becomes 10.
  CSvgNodeText *CreateText(CSvgNodeBase *parent, const char16_t *id, float x, float y, float dx,
                           float dy, const char16_t *content, float xTranslate, float yTranslate,
                           float rotation, const char16_t *fontFamily, float fontSize,
                           const char16_t *fontWeight, int fontStyle, int textAnchor,
                           int baselineShift, const unsigned char *fill, float fillOpacity,
                           const unsigned char *stroke, float strokeOpacity, int cap, int join,
                           const char16_t *dashArray);
  CSvgNodeImage *CreateImage(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                             float width, float height, const char16_t *href, float xTranslate,
                             float yTranslate, float rotation, const unsigned char *stroke,
                             float strokeOpacity, int cap, int join, const char16_t *dashArray);
  // code selects the node class; only 36 (path) is defined, any other code gives null.
  CSvgNodePath *CreatePath(CSvgNodeBase *parent, const char16_t *id, const char16_t *d, int code,
                           float xTranslate, float yTranslate, float rotation,
                           const unsigned char *fill, float fillOpacity,
                           const unsigned char *stroke, float strokeOpacity, int cap, int join,
                           const char16_t *dashArray);
  // An edit box with an empty "#text" first child.
  CSvgNodePgEditBox *CreateEditbox(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                                   float width, float height, float xTranslate, float yTranslate);
  // A trend chart with its five parts (title, legend, x axis, y axis, plot area); cap and join
  // are not used.
  CSvgNodePgTrend *CreateTrend(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                               float width, float height, float xTranslate, float yTranslate,
                               float rotation, const unsigned char *fill, float fillOpacity,
                               const unsigned char *stroke, float strokeOpacity, int cap, int join,
                               const char16_t *dashArray);
  // A contour chart; the fill arguments are not used.
  CSvgNodePgTrendContour *CreateTrendContour(CSvgNodeBase *parent, const char16_t *id, float x,
                                             float y, float width, float height, float xTranslate,
                                             float yTranslate, float rotation,
                                             const unsigned char *fill, float fillOpacity,
                                             const unsigned char *stroke, float strokeOpacity,
                                             int cap, int join, const char16_t *dashArray);
  // A use placing the symbol href names ("#" is put before a name without one) with its own
  // instance, registered and with its scripts live. A symbol that is not found is told in a
  // message box; the use is still made. Null for a null href or without parent.
  CSvgNodeUse *CreateUse(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                         const char16_t *href, const char16_t *typeText, float xTranslate,
                         float yTranslate, float rotation);
  // A pin with its graphic, a circle at (cx, cy); the answer is the pin. The two floats after
  // cy and the paint arguments are not used.
  CSvgNodeBase *CreatePinAndGraphic(CSvgNodeBase *parent, float cx, float cy, float, float,
                                    float xTranslate, float yTranslate, float rotation,
                                    const unsigned char *fill, float fillOpacity,
                                    const unsigned char *stroke, float strokeOpacity, int cap,
                                    int join, const char16_t *dashArray);
  // A link line (a polyline whose first child is the link) from fromObject or fromPin, with
  // the structure of the link class found in the logic libraries (none for an empty class).
  // Null, reported, when the class is not defined; null for null points, or without pin and
  // from object.
  CSvgNodePoly *CreateLinkAndLine(CSvgNodeBase *parent, const char16_t *points, float xTranslate,
                                  float yTranslate, float rotation, CSvgNodeBase *fromObject,
                                  CSvgNodePgPin *fromPin, const char16_t *libraryName,
                                  const char16_t *linkClass);
  // Binds the free end of a link line to toObject (and toPin); false for another node.
  bool UpdateLinkAndLine(CSvgNodeBase *line, CSvgNodeBase *toObject, CSvgNodePgPin *toPin);
  // A new series of the trend with a colour by its place; null for a null trend.
  CSvgNodePgTrendSeries *AddTrendSeries(CSvgNodePgTrend *trend, const char16_t *seriesId);
  // Deletes the trend's first series of that id; false when there is none.
  bool DeleteTrendSeries(CSvgNodePgTrend *trend, const char16_t *seriesId);

  // Style sheet and local styles. CreateStyle adds a class ("class.name" or "name") to the
  // page's style sheet, making the sheet when there is none; false when none could be added.
  bool CreateStyle(const char16_t *styleName);
  // Gives a graphic node the inline style of the declarations, or removes it for an empty
  // text; false, with nothing changed, for another node or an invalid style text.
  bool SetObjectResource(CSvgNodeBase *node, const char16_t *declarations);
  // A linear (44) or radial (45) gradient with two stops from colour1 (offset 0) to colour2
  // (offset 100), appended to parent (null: the root). Null, reported, for another code or an
  // empty id; null without parent.
  CSvgNodeGradient *CreateGradient(CSvgNodeBase *parent, int code, const char16_t *id,
                                   const char16_t *colour1, const char16_t *colour2);
  // The same gradient linked into no tree; the caller owns it.
  CSvgNodeGradient *CreateGradient(int code, const char16_t *id, const char16_t *colour1,
                                   const char16_t *colour2);
  // The nearest preceding sibling of node that is a gradient with exactly that id; null when
  // none.
  CSvgNodeGradient *GetGradientNode(CSvgNodeBase *node, const char16_t *id);
  // A shape whose fill (or stroke) paints with the gradient of that id, noted while a page
  // drawn by SVG's rules is read, as its reference may point ahead; TakeGradientPaints hands
  // the notes over once.
  using GradientPaintNote = CSvgReadNotes::GradientPaint;
  void NoteGradientPaint(CSvgNodeGbase *shape, const CString &id, bool stroke, bool fallback) {
    m_readNotes.NoteGradientPaint(shape, id, stroke, fallback);
  }
  std::vector<GradientPaintNote> TakeGradientPaints() { return m_readNotes.TakeGradientPaints(); }

  // Editing. Lists hold borrowed nodes of this page unless said otherwise.
  // Appends the input nodes to output in document order; a node listed twice is taken once,
  // with the message "Group Index Error".
  void SortingList(NodeList *output, const NodeList &input);
  // Fills the copy buffer with deep copies of the selection (a pin's graphic stands for its
  // pin; a link line only with both its ends) and returns it. The buffer keeps its copies
  // alive for every holder, also after this page empties its own reference or closes.
  std::shared_ptr<const CSvgCopyBuffer> SetCopyObject(const NodeList &selection);
  std::shared_ptr<const CSvgCopyBuffer> GetCopyObjectList() const { return m_pCopyBuffer; }
  // Lets go of the page's copy buffer; holders of it keep their copies.
  void RemoveCopyObject();
  // Pastes fresh copies of the buffer's nodes as the last children of parent (null: the
  // root), each moved by offset, with new ids; the result lists the pasted nodes.
  NodeList SetPasteObject(CSvgNodeBase *parent, const CSvgCopyBuffer &buffer, float offset);
  // The first node of the list, or of a listed node's subtree, with that id and, unless code
  // is 0, that type code; null when none.
  CSvgNodeBase *GetObjectFromListById(const char16_t *id, const NodeList *list, int code) const;
  // A deep copy of source with its subtree, ids kept, linked after anchor (as its first child
  // with asChild); no anchor leaves it detached and owned by the caller. Null for a null
  // source. keepNested keeps the copied symbol instances of uses.
  CSvgNodeBase *CopyGroupObject(CSvgNodeBase *source, CSvgNodeBase *anchor, bool asChild,
                                bool keepNested, bool keepSystemIds);
  // Gives target and its subtree the attributes of source's subtree, node by node; a
  // difference in shape is reported and ends the walk. Always false.
  bool CloneObjectWithChild(CSvgNodeBase *target, CSvgNodeBase *source);
  // Moves the selection into a new group appended to the parent of its first node; null,
  // with nothing changed, when a logic component is selected.
  CSvgNodeBase *SetGroupEvent(const NodeList &selection);
  // Dissolves the one selected group: its children take its place, keep where they are on
  // the screen, and are appended to released. Any other selection does nothing.
  void SetUnGroupEvent(const NodeList &selection, NodeList *released);
  // Deletes each listed node with its subtree.
  void DeleteObjectEvent(const NodeList &list);
  // Z-order moves of a list in document order.
  void SetObjectBringtofront(const NodeList &list);
  void SetObjectBringforward(const NodeList &list);
  void SetObjectBringtoback(const NodeList &list);
  void SetObjectSendbackward(const NodeList &list);
  // Moves node right after sibling (first among its siblings when sibling is null), or right
  // before it; false for a node without parent or a broken sibling list.
  bool MoveObjectByNext(CSvgNodeBase *node, CSvgNodeBase *sibling);
  bool MoveObjectByPrev(CSvgNodeBase *node, CSvgNodeBase *sibling);
  // Deletes by id: "*tail" every node whose id ends with tail, "head*" every node whose id
  // begins with head, else the first node with exactly that id. False when nothing matched
  // an exact name.
  bool DeleteObjectByName(const char16_t *name);
  void DeleteObjectByAsterisk(CSvgNodeBase *node, CString text, bool matchAtEnd);
  // Deletes every use below node that places the symbol (with or without the leading "#").
  void DeleteObjectByHref(CSvgNodeBase *node, const char16_t *href);
  // "id.attribute" and a value: the attribute of the first object with that id; false when
  // the address has no attribute part or no object has the id. The scripts' write: it leaves
  // the page's modified mark as it was.
  bool SetObjectAttribute(const char16_t *address, const char16_t *value);
  // Gives a pasted subtree new ids (and its pins new variable names) so that it does not
  // clash with what it was copied from; a logic name already taken keeps the old id, reported.
  void RenameObjectWidthChild(CSvgNodeBase *node);

  // ---- Page events, script registration and calls, search, reload.
  // A node's script is the first script node among its first child and that child's siblings
  // (the children of the symbol when the first child is one); its CDATA node is the script's
  // first child when that is a CDATA node.
  CSvgNodeScript *GetScriptObjectInChild(CSvgNodeBase *node) const;
  CSvgNodeCdata *GetCDataNode(CSvgNodeBase *node) const;
  // The event (user) functions of the node's CDATA node; null without one, with a message box
  // when the script's first child is another node.
  std::list<ScriptFunction> *GetSystemFunctionList(CSvgNodeBase *node) const;
  std::list<ScriptFunction> *GetUserFunctionList(CSvgNodeBase *node) const;
  // True when the node's event functions hold exactly that name.
  bool IsExistFunction(CSvgNodeBase *node, const char16_t *name) const;
  // The node's dotted name towards the script engines: the ids of the graphic nodes above the
  // script's owner up to the root ("static" for an empty id), the instance symbols skipped.
  CString GetObjectName(CSvgNodeBase *node) const;
  // Posts the handler of the mouse or focus event code (0 click ... 7 focus out, 11 wheel) of
  // the node's script; other codes do nothing.
  void MouseEvent(CSvgNodeBase *node, int code);
  // MouseEvent on the node and each of its ancestors, innermost first, passing over use nodes
  // and hidden nodes. The walk stops above the first unknown element; firstLevel lets the
  // first step up pass one.
  void OnMouseEvent(CSvgNodeBase *node, int code, bool firstLevel);
  // The task pass over the subtree below node: the pass's handlers, and in the Task pass also
  // the links' and trends' updates; either pass refreshes changed images and copies
  // set-attribute values. A leading defs of a picture page is not walked.
  void ExecScriptEvent(CSvgNodeBase *node, TaskEvent event);
  void ExecLogicEvent();
  // Registers the scripts below node, binds its set-attribute nodes and posts each "_onload";
  // always true.
  bool OnLoadEvent(CSvgNodeBase *node, CString text);
  // Posts the "_onload" of every script below node; always true.
  bool OnLoadExecute(CSvgNodeBase *node);
  // Runs one function of the node's script once: "_ontask" at once, any other posted.
  void SetExecuteScript(CSvgNodeBase *node, const char16_t *function);

  // Compiles every function of the CDATA node under the page, the object name and the
  // function's name, reporting each to the script message callback.
  void RegisterScriptByName(CSvgNodeCdata *cdata, const CString &object);
  void RegisterScriptWithChild(CSvgNodeBase *node);
  void RemoveScriptWithChild(CSvgNodeBase *node);
  // Removes every function of the page from all engines.
  void DeleteAllScript();
  // Lists the dotted names of every function of the CDATA node with the engines.
  void AddFunctionListByName(CSvgNodeCdata *cdata, const CString &object);
  void AddFunctionListWithChild(CSvgNodeBase *node);
  void ScripterCallMessage(const char16_t *text);

  // The text of the node's named function, owned by its list; null when none (with a message
  // box when the node has no proper script).
  const char16_t *GetEventScript(CSvgNodeBase *node, const char16_t *name);
  // Writes one function (trimmed; an empty text removes it) into the script of the node (the
  // root when null), creating the script and CDATA nodes when missing, and compiles it. The
  // type text becomes the language of the whole script.
  bool SetEventScript(CSvgNodeBase *node, const char16_t *name, const char16_t *text,
                      const char16_t *type);
  // Removes one function from the engines and from the node's lists; the page is modified.
  bool DeleteEventScript(CSvgNodeBase *node, const char16_t *name, const char16_t *text);

  // Posts a call given as "[object id.]function(arguments)"; false for a malformed text or an
  // unknown object. The argument text is handed on apart from the names.
  bool ExecuteFunction(const char16_t *text);
  // Posts "function(arguments)" of the node's script; false for a malformed text.
  bool ExecuteFunction(CSvgNodeBase *node, const char16_t *text);
  // Hands a logic use (not "hmi"), a link or a trend chart to the project's task manager under
  // its task name, or takes it back.
  void AddTaskObject(CSvgNodeBase *node);
  void DeleteTaskObject(CSvgNodeBase *node);
  // Takes back the task nodes among the direct children of parent.
  void DeleteAllTaskObject(CSvgNodeBase *parent);
  // Receives each search hit: the node, the number of the page's file kind (a C API callback),
  // the relative file name and the id of the symbol holding the hit in a symbol library (empty
  // elsewhere).
  using FindObjectCallBackFn = void (*)(void *node, int fileType, const char16_t *file,
                                        const char16_t *path);
  void SetFindObjectCallBack(FindObjectCallBackFn callback, const char16_t *text, bool ignoreCase,
                             bool wholeText);
  void FindObjectCallBack(FindObjectCallBackFn callback, CSvgNodeBase *node, const char16_t *text,
                          bool ignoreCase, bool wholeText, CString path);
  // Empties the history of every flowing trend chart below node.
  void ResetTrend(CSvgNodeBase *node);
  // Drops the document and reads it again from its file, registering its scripts.
  void ReloadPicture();

  // ---- Web export and picture values.
  // Writes the browser copy of the page to the project's "web" folder under the file title of
  // path; false without a root or when the file cannot be written.
  bool ExportWebStyleSvg(const char16_t *path);
  // Rebuilds the list of values offered to browsers from the page's maps.
  void UpdatePictureValueList();
  void RemovePictureValueList();
  // The current values of the list as JSON objects separated by ",", without brackets.
  CString GetPictureValue();

  // ---- Delete notifications.
  // Walks node's subtree (uses not entered, a picture page's leading defs passed) and clears
  // the argument values that name the object id, recompiling the scripts that mention it.
  void NotifyDeleteObject(CSvgNodeBase *node, CString id);
  // The same for a deleted slave device: interface ids, argument values, pins bound to the
  // device (which then point at no memory) and scripts that mention the key.
  void NotifyDeleteSlaveDevice(CSvgNodeBase *node, const CString &key);
  // The key an argument value names: leading "," (empty array elements), then leading "#" and
  // trailing ";" dropped, then cut before a "." that is not the first character.
  static CString GetReferenceKey(const CString &value);
  // Clears every pointer this page's nodes hold into node's subtree, which is about to be
  // deleted or to change its value memory: uses' target symbols, the bindings of set-attribute,
  // trend series and text nodes, interface pins and link ends reading that memory, and the
  // picture values. Returns the nodes outside the subtree whose binding was cleared.
  std::vector<CSvgNodeBase *> ReleaseReferencesInto(CSvgNodeBase *node);
  // The same for value memory outside the page that is about to be freed or replaced (byte
  // ranges: start and size), such as a database tag's; pins bound to a device tag are among
  // the nodes returned.
  std::vector<CSvgNodeBase *>
  ReleaseReferencesIntoMemory(const std::vector<std::pair<const void *, std::size_t>> &ranges);
  // Binds such nodes again by their variable texts, once the change is done.
  void RebindReferences(const std::vector<CSvgNodeBase *> &nodes);
  // Compiles again, with a report, every script under node whose text mentions the tag id.
  void NotifyChangeTag(CSvgNodeBase *node, const CString &tagId);
  // Per page, the nodes whose binding a release across the project cleared.
  using ReleasedReferences = std::vector<std::pair<CSvgHandler *, std::vector<CSvgNodeBase *>>>;
  // ReleaseReferencesInto on this page and on every other open page of the project, which
  // bind the global variables, library symbols and interface values of this one.
  ReleasedReferences ReleaseProjectReferencesInto(CSvgNodeBase *node);
  // Before pages of one project are destroyed together (a project closing): takes them out
  // of the project's page list and releases, in one walk of each page, what the pages that
  // stay and the going pages themselves hold of the others. Each page's own destruction then
  // finds no other going page to walk.
  static void ReleaseReferencesBetween(const std::vector<CSvgHandler *> &pages);
  // RebindReferences on each page of the list that is still open.
  void RebindProjectReferences(const ReleasedReferences &released);

protected:
  // The type code of an element name read from a page file: exact, case-sensitive; 0 for any
  // name not in the table ("svg" included, since the root is never made by name).
  int GetSvgObjectType(const CString &name) const;
  // One element's opening (gradient, tag, attributes); true for a use node.
  bool SvgAttributeSave(qm::Writer *file, CSvgNodeBase *node, int depth);
  // One element with its subtree; false for a null or skipped node.
  bool SvgItemSave(qm::Writer *file, CSvgNodeBase *node, int depth);
  void SvgAttributeClose(qm::Writer *file, CSvgNodeBase *node, int depth, bool content);
  // Builds node from the DOM node and its subtree; false only when the DOM node has no kind.
  bool MakeDataStruct(const pugi::xml_node &dom, CSvgNodeBase *node);
  // True when the document of dom was not written by this system (its root carries no
  // "quillmar-version").
  static bool IsForeignDocument(const pugi::xml_node &dom);
  // True when the document of dom draws by SVG's rules: its root is in SVG's namespace, or it
  // was saved from such a drawing.
  static bool DrawsBySvgRules(const pugi::xml_node &dom);
  // Whether an attribute no node read is kept with its node in such a drawing: every name but
  // the presentation values the reader cascades into the nodes' own values.
  static bool IsKeptUnreadAttribute(std::u16string_view name);
  // After the attributes of an element of such a document: its presentation values as SVG
  // cascades them (inline style, then the document's style sheets, then attributes, then the
  // parent's value for inherited ones, then SVG's initial value), colours and lengths in the
  // forms the node reads, opacity 0 for paints that draw nothing and the group opacities
  // folded into the paint opacities, its transform list, and for the root the sizes the
  // viewBox decides and the mark that it draws by SVG's rules. Transforms its values cannot hold
  // are kept as matrices and noted for ReportInexactTransforms.
  void ApplyForeignValues(const pugi::xml_node &dom, CSvgNodeBase *node);
  // After the attributes of an element of a drawing by SVG's rules, read by another tool or
  // saved from one: whether its graphic node is left out of the drawing.
  void MarkLeftOut(const pugi::xml_node &dom, CSvgNodeBase *node);
  // After a use of a drawing by SVG's rules got copy of original: the values the use was noted
  // to pass on replace those the copy's nodes leave to inheritance, down to a node that gives
  // its own. Only an original not drawn where it stands (in the defs, in a symbol) takes part;
  // its nodes then write what they inherit as such.
  void PassUseValues(CSvgNodeUse *use, CSvgNodeBase *original, CSvgNodeBase *copy);
  // After a drawing by SVG's rules is read: nodes whose clip path stands after them take it,
  // and those whose clip path is nowhere are reported.
  void ResolveClipPathsAhead();
  // The same for a graphic node of a page saved from such a drawing, which wrote what it
  // inherits as "inherit" and a use's values as it holds them.
  void ReadSavedInheritedValues(const pugi::xml_node &dom, CSvgNodeBase *node);
  // Notes on the graphic node read from dom which values it leaves to inheritance, and for a
  // use the values it passes on, as PassUseValues takes them.
  void NoteInheritedValues(const pugi::xml_node &dom, CSvgNodeGbase &node,
                           const ForeignStyleSheet *sheet, const CString &strokeWidth,
                           double paintsOpacity);
  // One report naming every node whose transform shears, kept as a matrix.
  void ReportInexactTransforms();
  // Removes the autosave copy of the page file and its side files.
  void RemoveAutosaveCopy();
  // Deletes the whole tree, root included; other pages first let go of what they bind in it.
  void DeleteRootObject();
  CPageProjectServices *m_pProject = nullptr;
  CSvgNodeBase *m_pRootObject = nullptr;
  std::unique_ptr<CPageHistory> m_pEventHandle;
  std::atomic<bool> m_bModify{false};
  bool m_bModifyMemory = false;
  std::atomic<std::uint64_t> m_typedTextCount{0};
  CSvgPageNames m_names;
  ProjectFileKind m_nSvgFileType = ProjectFileKind::Picture;
  bool m_bLoadingStatus = false;
  CSvgReadNotes m_readNotes;
  qm::BinaryFile *m_pArrayFile = nullptr;
  void *m_pScriptAsynchro = nullptr;
  bool m_bScriptStatus = false;
  ScriptMessageCallBack m_pScriptMessage = nullptr;

  // ---- State of the name maps.
  CSvgNodeMap m_mapObjectList;
  CSvgNodeMap m_mapVariableList;
  CSvgClassLookup m_classLookup;
  // Drops every entry of the page's maps and picture values that refers to node, which is
  // about to be destroyed.
  void ForgetMappedNode(CSvgNodeBase *node);
  // The sections of UpdateAttribute: the id, with the maps, scripts and link or use texts that
  // follow it; the attributes that reshape a value node or its interface; and the class, style
  // and clip-path of a graphic node. The last two answer nothing for an attribute not theirs.
  bool UpdateNodeId(CSvgNodeBase *node, const CString &value, bool updateScripts);
  std::optional<bool> UpdateValueAttribute(CSvgNodeBase *node, const CString &name,
                                           const CString &value, bool updateScripts);
  std::optional<bool> UpdateGraphicAttribute(CSvgNodeBase *node, const CString &name,
                                             const CString &value);
  // UpdateAttribute for the page reader, the value still UTF-8: an attribute that none of the
  // sections takes reaches the node decoded into buffer, without a string made for it.
  bool ReadAttribute(CSvgNodeBase *node, const CString &name, const char *utf8,
                     std::u16string &buffer);
  // A gradient element or stop of the tree (not a shape's copy) in a page drawn by SVG's rules.
  bool IsTreeGradientPart(const CSvgNodeBase *node) const;
  // Scripts that name a value node's memory compile again against the new memory.
  void RegisterScriptsAround(CSvgNodeBase *valueNode);

  // ---- State of variable resolution and struct definitions.
  // Binds the "#" references of a set-attribute node; false when one does not resolve.
  bool SetVariablePointerForPgSetAttribute(CSvgNodePgSetAttribute *node);
  // The symbol variable a set-attribute node targets.
  CSvgNodePgAttribute *GetChildAttributeBySetAttribute(CSvgNodePgSetAttribute *node);
  // A pg-attribute child of node named name followed by its dimension text ('#' dropped).
  CSvgNodePgAttribute *GetPgAttributeObjectInChild(CSvgNodeBase *node, const char16_t *name);
  // A global variable, or a member of a global structure, by a dotted path.
  CSvgNodePgAttribute *GetGlobalVariable(const char16_t *path, bool thisPageOnly);
  bool GetGlobalVariablePointer(CString path, VariableStruct *var);
  // A pg-attribute below node by its dotted path (prefix: the path so far).
  CSvgNodePgAttribute *GetLocalVariable(CSvgNodeBase *node, const char16_t *path,
                                        const char16_t *prefix);
  bool GetLocalVariablePointer(CSvgNodeBase *node, CString path, VariableStruct *var);
  bool GetPinVariablePointer(CSvgNodeCdata *cdata, CString path, VariableStruct *var);
  CPageGlobalServices *m_pGlobalClass = nullptr;
  CPagePictureServices *m_pPageClass = nullptr;
  std::vector<CSvgNodeBase *> m_globalVariableList;

  // ---- State of symbols and uses.
  SymbolList m_listSymbol;
  CPageSymbolLibrary *m_pLogicClass = nullptr;
  CPageSymbolLibrary *m_pHmiClass = nullptr;
  // The reader's step for a symbol or a use once its attributes are in and before its
  // children are read: a symbol makes its value, a use gets its instance.
  void PrepareSymbolOnLoad(CSvgNodeBase *node);
  // Gives a use read from a file its instance, its value and its object id; false, reported,
  // when none is found, and false when it is left without one.
  bool InstantiateUseOnLoad(CSvgNodeUse *use);
  // The uses of the page whose instances are being made, outermost first: a copy of one of
  // them inside them would hold itself without end, so it is left without an instance.
  std::vector<CSvgNodeBase *> m_instancedUses;

  // ---- State of use interfaces and hidden transfer.
  // Binds an argument to its parameter and writes its values into it; false, told in a message
  // box or reported, when the type is unknown, a reference does not resolve or the element
  // has no pair.
  bool ApplyUseArgument(CSvgNodeUse *use, CSvgNodePgSetAttribute *argument,
                        CSvgNodePgAttribute *parameter, int element);
  // The use "use id.rest" names among the root's children and their subtrees, and the rest;
  // null without "." or such a use.
  CSvgNodeUse *FindUseByPath(const CString &path, CString *rest) const;

  // ---- State of editing (clipboard, selection).
  std::shared_ptr<CSvgCopyBuffer> m_pCopyBuffer;
  // Appends a factory's node to parent and registers its id in the parent's map (a symbol's
  // own, else the page's); without parent the node and its subtree are destroyed and the
  // answer is null.
  CSvgNodeBase *AttachCreatedElement(CSvgNodeBase *parent, CSvgNodeBase *node);
  // Placement and pen of a shape a factory makes.
  struct CreatedShapeStyle;
  // The shape factories' sequence: a node of the code with its id under parent (the root when
  // null), its own values set by shape (false drops it), then placement and pen, attached by
  // AttachCreatedElement; null when the node is not made or is dropped.
  template <typename T, typename Shape>
  T *CreateStyledShape(CSvgNodeBase *parent, int code, const char16_t *id,
                       const CreatedShapeStyle &style, Shape shape);
  // Takes node out of parent's child list, clearing its sibling links (its parent pointer
  // stays); false, with nothing changed, when the list does not lead to it.
  bool UnlinkObject(CSvgNodeBase *parent, CSvgNodeBase *node);
  // The same within the node's own parent; a broken list is told in a message box.
  bool UnlinkFromParent(CSvgNodeBase *node);
  // One z-order step of each run of the list, towards the front or the back.
  void MoveRunsOneStep(const NodeList &list, bool forward);
  // Pasted uses whose symbol target was left with their source page take the symbol of that
  // name from this page's defs.
  void FindPastedTargetSymbols(CSvgNodeBase *node);
  // Moves node right after (or before) sibling, or first among its siblings without one.
  bool MoveObjectBeside(CSvgNodeBase *node, CSvgNodeBase *sibling, bool after);

  // ---- State of page events and scripts.
  // Compiles one function of the CDATA node, reporting success or failure; always true.
  bool RegisterScript(CSvgNodeCdata *cdata, const CString &name, const CString &text);
  // Removes one function from the engine its registration chose; always true.
  bool DeleteScript(CSvgNodeCdata *cdata, const CString &name, const CString &unused);
  // Lists and registers (removes) the scripts of each node's subtree, in list order.
  void RegisterScriptByList(const std::vector<CSvgNodeBase *> &nodes);
  void RemoveScriptByList(const std::vector<CSvgNodeBase *> &nodes);
  // The CDATA node whose function lists a node shows; null, with a message box when the
  // script's first child is another node.
  CSvgNodeCdata *FunctionListOwner(CSvgNodeBase *node) const;
  // The first child that the event walks visit: a leading defs of a picture page is passed.
  CSvgNodeBase *FirstEventChild(CSvgNodeBase *node) const;
  // The page name the scripts are registered under: empty for global definitions.
  CString GetScriptPageKey() const;

  // ---- State of web export and picture values.
  CSvgPictureValues m_pictureValues;
  CString m_strWebTaskViewScript;
  bool WebAttributeSave(qm::Writer *file, CSvgNodeBase *node, int depth);
  bool WebItemSave(qm::Writer *file, CSvgNodeBase *node, int depth);
  void WebAttributeClose(qm::Writer *file, CSvgNodeBase *node, int depth, bool content);
};

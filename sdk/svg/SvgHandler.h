#pragma once
// The document of one SVG page: its node tree with the link, deletion and lookup operations,
// the node factory and the page's modified flags.
#include "platform/Export.h"
#include "platform/String.h"

class CSvgNodeBase;
class CQMRProject;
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

  CQMRProject *GetProjectClass() const { return m_pProject; }
  void SetProjectClass(CQMRProject *project) { m_pProject = project; }
  CSvgNodeBase *GetRootObject() const { return m_pRootObject; }
  // The root's page size; 0 without a root of type 1.
  float GetSvgWidth() const;
  float GetSvgHeight() const;
  // Stores the size and marks it present, so it is saved; nothing without a root of type 1.
  void SetSvgWidth(float width);
  void SetSvgHeight(float height);
  // The page file's path; at most 259 characters are kept.
  const char16_t *GetSvgFileName() const { return m_szSvgFileName; }
  void SetSvgFileName(const char16_t *path);
  // The file title, the key of the page's scripts; at most 63 characters are kept.
  const char16_t *GetPageName() const { return m_szPageName; }
  void SetPageName(const char16_t *name);
  // The file name relative to the project folder; at most 259 characters are kept.
  const char16_t *GetRelativeFileName() const { return m_szRelativeFileName; }
  void SetRelativeFileName(const char16_t *name);
  // The base address put before image references that do not begin with "http"; at most 259
  // characters are kept.
  const char16_t *GetInternetAddress() const { return m_szInternetAddress; }
  void SetInternetAddress(const char16_t *address);
  // The page-file kind: 0 picture page, 1 HMI symbol library, 2 logic symbol library, 3 style
  // resource, 4 global definitions.
  int GetSvgFileType() const { return m_nSvgFileType; }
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

  bool GetExternalSvgflag() const { return m_bExternalSvg; }
  void SetExternalSvgflag(bool external) { m_bExternalSvg = external; }
  // A writable buffer of the name, valid until the name is next set. Null sets the empty name.
  char16_t *GetExternalTaskName() { return m_strExternalTaskName.GetBuffer(); }
  void SetExternalTaskName(const char16_t *name);
  // Setting the name (at most 63 characters are kept) also marks the page as having one.
  const char16_t *GetExternalTaskLibraryName() const { return m_szExternalTaskLibraryName; }
  void SetExternalTaskLibraryName(const char16_t *name);
  bool IsExternalTaskLibrary() const { return m_bExternalTaskLibrary; }

  bool GetModify() const { return m_bModify; }
  // True also marks the project modified; false leaves the project's mark as it is.
  void SetModify(bool modify);
  bool GetModifyMemory() const { return m_bModifyMemory; }
  void SetModifyMemory(bool modify) { m_bModifyMemory = modify; }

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
  bool LoadSvgFile(const char16_t *path, int fileType);

  // ---- Name maps and values by name.

  // ---- Variable resolution, page and global variables, global and pin lookups.

  // ---- Struct definitions in pages.

  // ---- Element factories, styles and gradients, editing operations.

  // ---- Page events, script registration and calls, search, reload.

  // ---- Web export and picture values.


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
  CQMRProject *m_pProject = nullptr;
  CSvgNodeBase *m_pRootObject = nullptr;
  bool m_bModify = false;
  bool m_bModifyMemory = false;
  char16_t m_szSvgFileName[260] = {};
  char16_t m_szPageName[64] = {};
  char16_t m_szRelativeFileName[260] = {};
  char16_t m_szInternetAddress[260] = {};
  int m_nSvgFileType = 0;
  bool m_bLoadingStatus = false;
  qm::BinaryFile *m_pArrayFile = nullptr;
  void *m_pScriptAsynchro = nullptr;
  bool m_bScriptStatus = false;
  ScriptMessageCallBack m_pScriptMessage = nullptr;
  bool m_bExternalSvg = false;
  CString m_strExternalTaskName;
  char16_t m_szExternalTaskLibraryName[64] = {};
  bool m_bExternalTaskLibrary = false;

  // ---- State of the name maps.

  // ---- State of variable resolution and struct definitions.

  // ---- State of editing (clipboard, selection).

  // ---- State of page events and scripts.

  // ---- State of web export and picture values.
};

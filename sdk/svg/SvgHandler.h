#pragma once
// The document of one SVG page: its node tree with the link, deletion and lookup operations,
// the node factory and the page's modified flags.
#include "platform/Export.h"
#include "platform/String.h"

class CSvgNodeBase;
class CQMRProject;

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

  bool GetModify() const { return m_bModify; }
  void SetModify(bool modify) { m_bModify = modify; }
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

protected:
  // The type code of an element name read from a page file: exact, case-sensitive; 0 for any
  // name not in the table ("svg" included, since the root is never made by name).
  int GetSvgObjectType(const CString &name) const;
  CQMRProject *m_pProject = nullptr;
  CSvgNodeBase *m_pRootObject = nullptr;
  bool m_bModify = false;
  bool m_bModifyMemory = false;
  char16_t m_szSvgFileName[260] = {};
};

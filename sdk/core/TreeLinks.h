#pragma once
// The links of a node in a page tree (parent, first child, siblings), shared by the 2D and 3D
// node bases: Node derives from CTreeLinks<Node>. The last child is kept, so that appending
// does not walk the sibling list.
template <class Node> class CTreeLinks {
public:
  Node *GetParent() const { return m_pParent; }
  void SetParent(Node *node) { m_pParent = node; }
  Node *GetFirstChild() const { return m_pFirstChild; }
  // A raw link edit here or on a child's next link leaves the last child to be found again.
  void SetFirstChild(Node *node) {
    m_pFirstChild = node;
    m_pLastChild = nullptr;
  }
  Node *GetNextSibling() const { return m_pNextSibling; }
  void SetNextSibling(Node *node) {
    m_pNextSibling = node;
    if (m_pParent != nullptr)
      Links(m_pParent).m_pLastChild = nullptr;
  }
  Node *GetPrevSibling() const { return m_pPrevSibling; }
  void SetPrevSibling(Node *node) { m_pPrevSibling = node; }

  // The last of the children, null without any: in constant time while the children were
  // linked through AppendChild, by one walk after other link edits.
  Node *GetLastChild() {
    // A known last child still ends the list, unless an edit through its own links moved it.
    if (m_pLastChild != nullptr && Links(m_pLastChild).m_pNextSibling == nullptr &&
        Links(m_pLastChild).m_pParent == this)
      return m_pLastChild;
    Node *child = m_pFirstChild;
    while (child != nullptr && Links(child).m_pNextSibling != nullptr)
      child = Links(child).m_pNextSibling;
    m_pLastChild = child;
    return child;
  }
  // Links the node after the last child.
  void AppendChild(Node *node) {
    Node *last = GetLastChild();
    CTreeLinks &links = Links(node);
    links.m_pParent = static_cast<Node *>(this);
    links.m_pPrevSibling = last;
    links.m_pNextSibling = nullptr;
    if (last != nullptr)
      Links(last).m_pNextSibling = node;
    else
      m_pFirstChild = node;
    m_pLastChild = node;
  }
  // Links the node before the first child.
  void PrependChild(Node *node) {
    CTreeLinks &links = Links(node);
    links.m_pParent = static_cast<Node *>(this);
    links.m_pPrevSibling = nullptr;
    links.m_pNextSibling = m_pFirstChild;
    if (m_pFirstChild != nullptr)
      Links(m_pFirstChild).m_pPrevSibling = node;
    else
      m_pLastChild = node;
    m_pFirstChild = node;
  }

private:
  static CTreeLinks &Links(Node *node) { return *node; }

  Node *m_pParent = nullptr;
  Node *m_pFirstChild = nullptr;
  Node *m_pNextSibling = nullptr;
  Node *m_pPrevSibling = nullptr;
  // The last child as last found or appended; null when unknown.
  Node *m_pLastChild = nullptr;
};

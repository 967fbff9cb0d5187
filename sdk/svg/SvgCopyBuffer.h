#pragma once
// What one copy command took from a page: detached deep copies of the selected subtrees, in
// selection order. The buffer owns the copies and destroys them with itself. The page that
// copied and every holder of the shared copy list keep the buffer through a shared pointer, so
// a paste never reads copies that a later copy or the closing of their page has freed.
#include "platform/Export.h"

#include <vector>

class CSvgNodeBase;

class QM_EXPORT CSvgCopyBuffer {
public:
  CSvgCopyBuffer() = default;
  CSvgCopyBuffer(const CSvgCopyBuffer &) = delete;
  CSvgCopyBuffer &operator=(const CSvgCopyBuffer &) = delete;
  ~CSvgCopyBuffer();

  // Takes a detached copy (no parent, no siblings) with its subtree. The copy belongs to no
  // page: it and its subtree keep no page document.
  void Add(CSvgNodeBase *copy);
  const std::vector<CSvgNodeBase *> &GetNodes() const { return m_nodes; }

private:
  std::vector<CSvgNodeBase *> m_nodes;
};

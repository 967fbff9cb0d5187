#pragma once
// The style class lookup of a page: the rules of its own style sheet by "class.name", kept in a
// map built on the first look-up after the sheet changed, then the project's style resources.
#include "platform/String.h"

#include <unordered_map>

class CPageStyleClasses;
class CSvgNodeBase;
class CSvgNodeResource;
class CSvgNodeStyle;

class CSvgClassLookup {
public:
  // The first style node in pre-order from node itself; null when none.
  static CSvgNodeStyle *FindSheet(CSvgNodeBase *node);

  // The project's style resources, asked for classes the page does not define; borrowed,
  // null means the page does not look there.
  void SetResources(CPageStyleClasses *resources) { m_pResources = resources; }
  CPageStyleClasses *GetResources() const { return m_pResources; }
  // A rule of the sheet was added, removed or renamed: the next look-up builds the map again.
  void NoteChanged() { m_bStale = true; }

  // The style item whose "class.name" is className: the own sheet's (the first of them) under
  // root, else the first style resource that defines it; null when none.
  CSvgNodeResource *Find(CSvgNodeBase *root, const CString &className) const;
  // The same in the sheet under root only.
  CSvgNodeResource *FindOwn(CSvgNodeBase *root, const CString &className) const;

private:
  CPageStyleClasses *m_pResources = nullptr;
  mutable std::unordered_map<CString, CSvgNodeResource *> m_rules;
  mutable bool m_bStale = true;
};

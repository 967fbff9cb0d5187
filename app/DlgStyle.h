#pragma once
// The style dialog: a node's local style edited as a property grid on a working copy, one row
// per present attribute, with lists of the attributes to add and to delete. After IDOK the
// caller stores GetResource()'s inline style text into the node.
#include "platform/String.h"

#include <wx/dialog.h>

#include <memory>

class CSvgNodeBase;
class CSvgNodeResource;
class wxPropertyGrid;
class wxPropertyGridEvent;

class CDlgStyle : public wxDialog {
public:
  // Read while the worker is parked: the node's local style is copied here.
  CDlgStyle(wxWindow *parent, CSvgNodeBase *node);
  ~CDlgStyle() override;

  CSvgNodeResource &GetResource() const { return *m_pResource; }
  wxPropertyGrid *GetGrid() const { return m_pGrid; }

  // The grid anew from the working resource.
  void BuildGrid();
  // "Add item": the attribute gets its default and becomes present.
  void AddItem(const CString &name);
  // "Delete item": the attribute gets its default and becomes absent.
  void DeleteItem(const CString &name);
  // An attribute row's edited text written into the attribute, which becomes present.
  void WriteRow(const CString &name, const CString &text);

private:
  void OnPropertyChanged(wxPropertyGridEvent &event);

  CSvgNodeBase *m_pNode;
  std::unique_ptr<CSvgNodeResource> m_pResource;
  wxPropertyGrid *m_pGrid;
};

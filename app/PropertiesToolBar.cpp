/*
 * Builds the pane's toolbar from a constant table, adding one tool per row in table order, and
 * hands its tool events to the owner, which is held as a bare pointer and must stay alive while
 * tools can be clicked.
 */
#include "app/PropertiesToolBar.h"

#include <wx/artprov.h>

namespace {

struct ToolRow {
  int command;
  const char *art;
  const char *tip;
  wxItemKind kind;
};

const ToolRow kTools[] = {
    {ID_SORTPROPERTIES, wxART_LIST_VIEW, "Alphabetical", wxITEM_CHECK},
    {ID_PROPERTIES_TAB, wxART_REPORT_VIEW, "Properties", wxITEM_NORMAL},
    {ID_EVENT_TAB, wxART_EXECUTABLE_FILE, "Events", wxITEM_NORMAL},
    {ID_VARIABLE_TAB, wxART_HELP_SETTINGS, "Variables", wxITEM_NORMAL},
};

} // namespace

CPropertiesToolBar::CPropertiesToolBar(wxWindow *parent, wxEvtHandler *owner)
    : wxToolBar(parent, ID_PROPERTIES_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER),
      m_pOwner(owner) {
  SetToolBitmapSize(wxSize(16, 15));
  for (const ToolRow &tool : kTools)
    AddTool(tool.command, tool.tip, wxArtProvider::GetBitmap(tool.art, wxART_TOOLBAR, {16, 15}),
            tool.tip, tool.kind);
  // Comes after the last AddTool: the toolbar lays out its tools here, and one added later would
  // wait for another call.
  Realize();
  // Tool events would climb to the frame; the pane takes them.
  Bind(wxEVT_TOOL, [this](wxCommandEvent &event) { m_pOwner->ProcessEvent(event); });
}

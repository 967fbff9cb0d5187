// The main frame's drawing-tool commands and the script and task operation modes: each command
// becomes a call of the library, and its button is checked while its tool or mode is in force.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/QuillmarView.h"

#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/DrawingTool.h"
#include "tutorbay/Tutorbay.h"

#include <wx/event.h>

namespace {

struct ToolCommand {
  int command;
  int tool;
};
// One row is enough to give a tool its command handler, its check rule and its tool number, since
// binding and lookup both read this table.
constexpr ToolCommand kToolCommands[] = {
    {ID_TOOL_SELECT, DrawingTool::kSelect},
    {ID_TOOL_LINE, DrawingTool::kLine},
    {ID_TOOL_POLYLINE, DrawingTool::kPolyline},
    {ID_TOOL_POLYGON, DrawingTool::kPolygon},
    {ID_TOOL_CIRCLE, DrawingTool::kCircle},
    {ID_TOOL_ELLIPSE, DrawingTool::kEllipse},
    {ID_TOOL_RECT, DrawingTool::kRect},
    {ID_TOOL_TEXT, DrawingTool::kText},
    {ID_TOOL_IMAGE, DrawingTool::kImage},
    {ID_TOOL_EDIT_BOX, DrawingTool::kEditBox},
    {ID_TOOL_CHART, DrawingTool::kTrend},
    {ID_TOOL_CONTOUR_RECT, DrawingTool::kContour},
    {ID_TOOL_CONTOUR_CIRCLE, DrawingTool::kContourCircles},
    {ID_TOOL_CIRCLE_ARROW, DrawingTool::kCurvedArrow},
    {ID_TOOL_PIE, DrawingTool::kPie},
    {ID_TOOL_LINK, DrawingTool::kLink},
};

// A command added here also needs a case in OnModeCommand and in IsCommandChecked; without them it
// falls to the defaults, doing nothing and staying unchecked.
constexpr int kModeCommands[] = {ID_SCRIPT_FREEZE, ID_SCRIPT_RUN, ID_TASK_EDIT,
                                 ID_TASK_FREEZE,   ID_TASK_STEP,  ID_TASK_RUN};
// The scheduler ticks of one step: one cycle.
constexpr int kStepCount = 24;

} // namespace

// The "not a tool" answer is -2 because -1 is a real tool number, that of the select tool. Callers
// must compare with -2, not test for a negative value.
int CMainFrame::ToolOfCommand(int command) {
  for (const ToolCommand &row : kToolCommands)
    if (row.command == command)
      return row.tool;
  return -2;
}

void CMainFrame::BindModeCommands() {
  const auto check = [this](wxUpdateUIEvent &event) {
    event.Check(IsCommandChecked(event.GetId()));
  };
  for (const ToolCommand &row : kToolCommands) {
    m_commands.Add(row.command, [this](wxCommandEvent &event) { OnToolCommand(event.GetId()); });
    m_commands.AddRule(row.command, check);
  }
  m_commands.Add(ID_CONNECTION_PIN, [this](wxCommandEvent &) {
    if (CQuillmarView *view = GetActiveEditorView(); view != nullptr && view->GetSdkView())
      view->SelectConnectionPin();
  });
  m_commands.AddRule(ID_CONNECTION_PIN, [this](wxUpdateUIEvent &event) {
    CQuillmarView *view = GetActiveEditorView();
    // The null tests come first, so neither the page kind nor the library's pin state is asked of
    // a missing view.
    const bool library = view != nullptr && view->GetSdkView() != nullptr &&
                         view->GetPageKind() == ProjectFileKind::LogicLibrary;
    event.Enable(library);
    event.Check(library && qmrIsEnableConnectionPin(view->GetSdkView()));
  });
  for (const int command : kModeCommands) {
    m_commands.Add(command, [this](wxCommandEvent &event) { OnModeCommand(event.GetId()); });
    m_commands.AddRule(command, check);
  }
}

void CMainFrame::OnToolCommand(int command) {
  const int tool = ToolOfCommand(command);
  if (tool == -2)
    return;
  // IsCommandChecked compares with this recorded number, so the recording is what moves the check
  // to the new button.
  SetCurrentTool(tool);
  qmrSetSelectToolBar(tool, u"", u"");
  // The link tool draws the links of the logic task.
  if (tool == DrawingTool::kLink)
    qmrSetSelectToolBar(DrawingTool::kLink, u"logic_svg", u"");
  // The tool is already in force when the picture is asked for, so cancelling the choice leaves
  // the image tool selected and checked.
  if (tool == DrawingTool::kImage)
    InsertImageFromFile();
}

// The task calls pass false, so they don't wait for the library's worker as the closing paths do
// with true; qmrGetTaskOperationMode may still give the old mode just after the return. Only edit
// and run touch the instructor thread: freeze and step leave it as it is.
void CMainFrame::OnModeCommand(int command) {
  switch (command) {
  case ID_SCRIPT_FREEZE:
    qmrSetScriptOperationMode(0);
    break;
  case ID_SCRIPT_RUN:
    qmrSetScriptOperationMode(1);
    break;
  case ID_TASK_EDIT:
    qmrSetTaskOperationMode(QMR_MODE_EDIT, kStepCount, false);
    Instructor_Thread_Stop();
    break;
  case ID_TASK_FREEZE:
    qmrSetTaskOperationMode(QMR_MODE_FREEZE, kStepCount, false);
    break;
  case ID_TASK_STEP:
    qmrSetTaskOperationMode(QMR_MODE_STEP, kStepCount, false);
    break;
  case ID_TASK_RUN:
    // Saving comes before the mode change, so the modified files are written before the run is
    // requested.
    SaveProject();
    qmrSetTaskOperationMode(QMR_MODE_RUN, kStepCount, false);
    Instructor_Thread_Start();
    break;
  default:
    break;
  }
}

// The answer is worked out from the current tool or the library's mode at each call, with no state
// kept per button. A change made by the library itself therefore shows too: when a step ends and
// the mode goes back to 1, the freeze button is the checked one.
bool CMainFrame::IsCommandChecked(int command) const {
  const int tool = ToolOfCommand(command);
  if (tool != -2)
    return GetCurrentTool() == tool;
  switch (command) {
  case ID_SCRIPT_FREEZE:
    return !qmrGetScriptOperationMode();
  case ID_SCRIPT_RUN:
    return qmrGetScriptOperationMode();
  case ID_TASK_EDIT:
    return qmrGetTaskOperationMode() == 0;
  case ID_TASK_FREEZE:
    return qmrGetTaskOperationMode() == 1;
  case ID_TASK_STEP:
    return qmrGetTaskOperationMode() == 2;
  case ID_TASK_RUN:
    return qmrGetTaskOperationMode() == 3;
  default:
    return false;
  }
}

/*
 * Turns the library's calls into work for the frame. Selections and reports become records on its
 * notification queue, a watch request is posted to the user-interface thread, a deletion becomes a
 * posted event, and tool numbers are stored at once. What the later handling needs, such as texts
 * and serial numbers, is taken during the call, because the caller's buffers and nodes may be gone
 * by then.
 */
#include "app/HostCallbacks.h"

#include "app/MainFrame.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "tutorbay/Tutorbay.h"

namespace {

// The serial goes with the address because a new node may take a deleted one's place in memory;
// the frame compares both before it shows an SVG node. Callers must have checked that the frame
// exists, as it is used here without a test.
void QueueSelect(int message, void *node, int serial, const void *page = nullptr) {
  auto record = std::make_unique<FrameNotification>();
  record->messageId = message;
  record->node = node;
  record->nodeSerial = serial;
  record->page = page;
  CMainFrame::Instance()->Notifications().Queue(std::move(record));
}

} // namespace

void SelectEventCallBack(QmrPtrList *selection, CSvgNodeBase *node) {
  if (CMainFrame::Instance() == nullptr)
    return;
  CSvgNodeBase *shown = node;
  if (selection != nullptr) {
    // One selected object is shown; none or several clear the properties, which would go on
    // showing a node that may be gone (an ungrouped group) or is one of several.
    shown = selection->count == 1 ? static_cast<CSvgNodeBase *>(selection->items[0]) : nullptr;
  }
  // A null node is queued too: the frame takes it as the order to clear the properties.
  QueueSelect(WM_FRAME_SELECT_NODE, shown, shown != nullptr ? shown->GetSystemID() : 0);
}

void DebugMessageCallBack(const char16_t *message, const char16_t *source) {
  CMainFrame *frame = CMainFrame::Instance();
  if (frame == nullptr || !frame->AcceptsReports())
    return;
  auto record = std::make_unique<FrameNotification>();
  record->messageId = WM_FRAME_DEBUG_MESSAGE;
  // The record keeps its own copies, and a null text becomes an empty one.
  record->text = CString(message != nullptr ? message : u"");
  record->source = CString(source != nullptr ? source : u"");
  frame->Notifications().Queue(std::move(record));
}

void SelectToolBarCallBack(int tool, CQMRProject *) {
  if (CMainFrame *frame = CMainFrame::Instance())
    frame->SetCurrentTool(tool);
}

// The watcher windows are made on the user-interface thread; the node is looked up there
// again, as it may be deleted before the call runs.
void AddTableCallBack(CSvgNodeBase *node, const char16_t *path) {
  CMainFrame *frame = CMainFrame::Instance();
  // The serial must be read now, while the node still exists.
  const int serial = node != nullptr ? node->GetSystemID() : 0;
  const CString id(path != nullptr ? path : u"");
  qm::PostToUiThread([frame, node, serial, id] {
    // The liveness test comes first, so that a deleted node is never asked for its serial. A null
    // node passes on to the watcher.
    if (node != nullptr && !(CSvgNodeBase::IsLiveNode(node) && node->GetSystemID() == serial))
      return;
    Add_Watcher_Variable(node, id, static_cast<wxWindow *>(frame));
  });
}

void SelectEvent3DCallBack(void *selection, CX3DNodeBase *node) {
  if (CMainFrame::Instance() == nullptr || selection != nullptr)
    return;
  // The page lets the frame drop a pick whose tab has closed since; the serial is not compared for
  // 3D nodes.
  QueueSelect(WM_FRAME_SELECT_NODE_3D, node, 0, node != nullptr ? node->GetX3DHandler() : nullptr);
}

void Select3DToolBarCallBack(int tool) {
  if (CMainFrame *frame = CMainFrame::Instance())
    frame->SetCurrent3DTool(tool);
}

// The deleted pointer serves only as an address to compare with the nodes of open editors.
void NotifyDeleteObjectCallBack(CSvgHandler *page, const char16_t *, const char16_t *,
                                void *deleted) {
  if (CMainFrame *frame = CMainFrame::Instance())
    frame->PostDeleteObjectNotification(page, deleted);
}

// The frame registers after it has created the project and takes the callbacks back before it
// destroys it.
void RegisterHostCallbacks(CMainFrame &frame, bool install) {
  qmrSetCallBackSelectEvent(install ? SelectEventCallBack : nullptr);
  qmrSetCallBackDebugMessage(install ? DebugMessageCallBack : nullptr);
  qmrSetCallBackSelectToolBar(install ? SelectToolBarCallBack : nullptr);
  qmrSetCallBackAddTable(install ? AddTableCallBack : nullptr);
  // Runs in both directions, so the 3D tool number is -1 after installing and after removal.
  frame.SetCurrent3DTool(-1);
  qmrSetCallBackSelectEvent3D(install ? SelectEvent3DCallBack : nullptr);
  qmrSetCallBackSelect3DToolBar(install ? Select3DToolBarCallBack : nullptr);
  qmrSetCallBackNotifyDeleteObject(install ? NotifyDeleteObjectCallBack : nullptr);
}

// The view's "Canvas Size" command in a real page view: the dialog opens over the page's size,
// its OK sizes the canvas, which the saved page keeps; Cancel changes nothing.
#include "app/CommandIds.h"
#include "app/ExplorerFixture.h"

#include "app/DlgCanvasSize.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <cctype>

namespace qm::test {
namespace {

using CanvasSizeCommand = ExplorerFixture;

constexpr int kCanvasSizeCommand = 32985;

void SendCommand(wxWindow &frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
}

// The number the tag's attribute (name=") holds, blanks around it allowed; -1 when absent.
double NumberOf(const std::string &tag, const std::string &attribute) {
  for (std::size_t at = tag.find(attribute); at != std::string::npos;
       at = tag.find(attribute, at + 1))
    if (at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1])))
      return std::stod(tag.substr(at + attribute.size()));
  return -1.0;
}

TEST_F(CanvasSizeCommand, OkSizesThePageWhichIsSavedSoAndCancelKeepsIt) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  wxTEST_DIALOG(SendCommand(Frame(), kCanvasSizeCommand),
                DriveModal<CDlgCanvasSize>([](CDlgCanvasSize *dialog) {
                  EXPECT_EQ(dialog->GetWidthEdit()->GetValue(), "800");
                  EXPECT_EQ(dialog->GetHeightEdit()->GetValue(), "600");
                  dialog->GetPresetList()->SetStringSelection("On-screen Show (16:9)");
                  dialog->OnPresetChanged();
                  dialog->OnOrientation(0);
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_EQ(qmrGetCanvasWidth(view->GetSdkView()), 540.0189f);
  EXPECT_EQ(qmrGetCanvasHeight(view->GetSdkView()), 960.0f);

  wxTEST_DIALOG(SendCommand(Frame(), kCanvasSizeCommand),
                DriveModal<CDlgCanvasSize>([](CDlgCanvasSize *dialog) {
                  dialog->GetWidthEdit()->SetValue("10");
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(qmrGetCanvasWidth(view->GetSdkView()), 540.0189f);

  SendCommand(Frame(), ID_SAVE_FILE);
  const std::string saved = FileText(m_project / "picture" / "Main.svg");
  const std::size_t root = saved.find("<svg ");
  ASSERT_NE(root, std::string::npos) << saved;
  const std::string head = saved.substr(root, saved.find('>', root) - root);
  // The page stores its size in whole units.
  EXPECT_EQ(NumberOf(head, "width=\""), 540.0) << head;
  EXPECT_EQ(NumberOf(head, "height=\""), 960.0) << head;
}

} // namespace
} // namespace qm::test

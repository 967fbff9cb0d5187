#include "app/AppTestSupport.h"

#include "app/DlgName.h"
#include "app/QuillmarView.h"
#include "app/WxText.h"

#include "platform/Ui.h"
#include "sdk/project/QmrApi.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Enters a name in the name dialog, or cancels it (empty name).
class NameAnswer : public wxExpectModalBase<CDlgName> {
public:
  explicit NameAnswer(std::string name) : m_name(std::move(name)) {}

protected:
  int OnInvoked(CDlgName *dialog) const override {
    if (m_name.empty())
      return wxID_CANCEL;
    // The dialog reads its edit when asked: OK ends it as it is.
    dialog->GetNameEdit()->SetValue(wxString::FromUTF8(m_name));
    return wxID_OK;
  }

private:
  std::string m_name;
};

class SymbolCommands : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    const fs::path project = m_program.Folder() / "project";
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
    Frame().OpenProject(FromUtf8((project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  std::vector<CQuillmarView *> Views() {
    std::vector<CQuillmarView *> views;
    for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
      if (auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView()))
        views.push_back(view);
    return views;
  }
  // Waits until exactly one view is open and bound, showing that symbol.
  bool WaitForOneView(int kind, const char *symbol) {
    return PumpUntil([&] {
      const std::vector<CQuillmarView *> views = Views();
      return views.size() == 1 && views[0]->GetSdkView() != nullptr &&
             views[0]->GetPageKind() == kind && ToUtf8(views[0]->GetSymbolName()) == symbol;
    });
  }

  StartedProgram m_program;
};

TEST_F(SymbolCommands, OpeningASymbolOfAnOpenLibrarySwitchesItsViewDeletingClosesItFirst) {
  ASSERT_TRUE(Frame().OpenHmiSymbol(u"Hmi.svg", u"Lamp"));
  ASSERT_TRUE(WaitForOneView(kPageKindHmi, "Lamp"));
  ASSERT_TRUE(qmrHmiCreateSymbol(u"library\\hmi\\Hmi.svg", u"Other"));
  EXPECT_TRUE(Frame().OpenHmiSymbol(u"Hmi.svg", u"Other"));
  EXPECT_TRUE(WaitForOneView(kPageKindHmi, "Other"));

  EXPECT_TRUE(Frame().DeleteHmiSymbol(u"Hmi.svg", u"Other"));
  EXPECT_TRUE(PumpUntil([&] { return Views().empty(); }));

  ASSERT_TRUE(Frame().OpenLogicSymbol(u"library\\logic\\Logic.svg", u"Gain"));
  EXPECT_TRUE(WaitForOneView(kPageKindLogic, "Gain"));
  EXPECT_TRUE(Frame().DeleteLogicSymbol(u"library\\logic\\Logic.svg", u"Gain"));
  EXPECT_TRUE(PumpUntil([&] { return Views().empty(); }));
}

TEST_F(SymbolCommands, NamedSymbolsAreMadeAndOpenedUnknownOnesOpenNothing) {
  {
    ScriptedAnswerer answers;
    EXPECT_FALSE(Frame().OpenLogicSymbol(u"library\\logic\\Logic.svg", u"Nope"));
    Frame().DuplicateHmiSymbol(u"Hmi.svg", u"Nope");
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "Could not duplicate symbol.");
  }
  CString made;
  wxTEST_DIALOG(made = Frame().CreateHmiSymbol(u"Hmi.svg"), NameAnswer(""));
  EXPECT_TRUE(made.IsEmpty());
  PumpPending();
  EXPECT_TRUE(Views().empty());
  wxTEST_DIALOG(made = Frame().CreateHmiSymbol(u"Hmi.svg"), NameAnswer("Made"));
  EXPECT_EQ(ToUtf8(made), "Made");
  EXPECT_TRUE(WaitForOneView(kPageKindHmi, "Made"));
  EXPECT_TRUE(Frame().RenameSymbolView(u"Made", u"Renamed"));
  EXPECT_EQ(ToUtf8(Views()[0]->GetSymbolName()), "Renamed");
  EXPECT_FALSE(Frame().RenameSymbolView(u"Made", u"Again"));
}

} // namespace
} // namespace qm::test

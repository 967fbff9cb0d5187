/*
 * Drives the frame's symbol and image operations on a copied fixture project and compares the open
 * views, the library's state and the saved page with what each step should leave. The
 * SymbolCommands fixture starts the program and opens the project before each of its tests; the
 * ImageTool test starts one without a project. Views open and close through the event loop, so
 * tests wait with WaitForOneView or PumpUntil before looking. Dialog answers come from NameAnswer,
 * message answers from ScriptedAnswerer.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/DlgName.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Enters a name in the name dialog, or cancels it (empty name).
class NameAnswer : public wxExpectModalBase<CDlgName> {
public:
  explicit NameAnswer(std::string name) : m_name(std::move(name)) {}

protected:
  // Called in place of showing the dialog, and the result becomes ShowModal's. AskName reads the
  // edit only after wxID_OK, so the text must be set before returning.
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
  // The tree is copied because tests create, delete and save inside the project. A failed
  // assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    const fs::path project = m_program.Folder() / "project";
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
    Frame().OpenProject(FromUtf8((project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  // Collected anew on each call, since a pointer from an earlier call may belong to a view closed
  // since. Documents whose first view is of another class are left out.
  std::vector<CQuillmarView *> Views() {
    std::vector<CQuillmarView *> views;
    for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
      if (auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView()))
        views.push_back(view);
    return views;
  }
  // Waits until exactly one view is open and bound, showing that symbol.
  bool WaitForOneView(ProjectFileKind kind, const char *symbol) {
    // Gives false when the state does not come about in time. The bound SDK view is part of the
    // condition because tests pass it to library calls next. A picture page is awaited with an
    // empty symbol name.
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
  ASSERT_TRUE(WaitForOneView(ProjectFileKind::HmiLibrary, "Lamp"));
  // The library call takes the full path, while the frame's HMI methods also accept the bare file
  // name.
  ASSERT_TRUE(qmrHmiCreateSymbol(u"library\\hmi\\Hmi.svg", u"Other"));
  EXPECT_TRUE(Frame().OpenHmiSymbol(u"Hmi.svg", u"Other"));
  // Exactly one view with the new symbol shows that the open view was switched and no second one
  // was added.
  EXPECT_TRUE(WaitForOneView(ProjectFileKind::HmiLibrary, "Other"));

  EXPECT_TRUE(Frame().DeleteHmiSymbol(u"Hmi.svg", u"Other"));
  // The window may go only in later events, so the empty list is awaited.
  EXPECT_TRUE(PumpUntil([&] { return Views().empty(); }));

  ASSERT_TRUE(Frame().OpenLogicSymbol(u"library\\logic\\Logic.svg", u"Gain"));
  EXPECT_TRUE(WaitForOneView(ProjectFileKind::LogicLibrary, "Gain"));
  EXPECT_TRUE(Frame().DeleteLogicSymbol(u"library\\logic\\Logic.svg", u"Gain"));
  EXPECT_TRUE(PumpUntil([&] { return Views().empty(); }));
}

TEST_F(SymbolCommands, NamedSymbolsAreMadeAndOpenedUnknownOnesOpenNothing) {
  {
    ScriptedAnswerer answers;
    EXPECT_FALSE(Frame().OpenLogicSymbol(u"library\\logic\\Logic.svg", u"Nope"));
    Frame().DuplicateHmiSymbol(u"Hmi.svg", u"Nope");
    // Only the duplicate speaks up: opening an unknown logic symbol returns false without a
    // message.
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "Could not duplicate symbol.");
  }
  CString made;
  wxTEST_DIALOG(made = Frame().CreateHmiSymbol(u"Hmi.svg"), NameAnswer(""));
  EXPECT_TRUE(made.IsEmpty());
  // Gives a view opened by mistake the chance to appear before the list is checked.
  PumpPending();
  EXPECT_TRUE(Views().empty());
  wxTEST_DIALOG(made = Frame().CreateHmiSymbol(u"Hmi.svg"), NameAnswer("Made"));
  EXPECT_EQ(ToUtf8(made), "Made");
  EXPECT_TRUE(WaitForOneView(ProjectFileKind::HmiLibrary, "Made"));
  EXPECT_TRUE(Frame().RenameSymbolView(u"Made", u"Renamed"));
  EXPECT_EQ(ToUtf8(Views()[0]->GetSymbolName()), "Renamed");
  // No view carries the old name any more, so there is nothing to rename.
  EXPECT_FALSE(Frame().RenameSymbolView(u"Made", u"Again"));
}

// The references of the image nodes of a picture page, as the page saves them, in order.
std::vector<std::string> ImageReferences(const char16_t *page) {
  // Saves the page under its own name first, so the file shows what the page holds now.
  EXPECT_TRUE(qmrSaveAsSvgPageFile(page, page));
  std::ifstream in(NativePath(CString(qmrGetProjectPath()) + page), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string raw = bytes.str();
  // UTF-16 after its byte order mark.
  std::u16string wide(raw.size() > 2 ? (raw.size() - 2) / 2 : 0, u'\0');
  // The two bytes of the mark are skipped and the rest is copied as 16-bit units: a file of 10
  // bytes gives (10 - 2) / 2 = 4 units. Bytes are not swapped, so the file must be in the
  // machine's own order.
  std::memcpy(wide.data(), raw.data() + 2, wide.size() * 2);
  const std::string text = ToUtf8(CString(wide.c_str()));
  std::vector<std::string> references;
  const std::string key = "href=\"";
  for (std::size_t at = text.find("<image"); at != std::string::npos;
       at = text.find("<image", at + 1)) {
    // The search starts at the image tag and takes the text between the quotes: for href="a.png"
    // it starts 6 characters after the h and ends before the closing quote, giving a.png.
    const std::size_t href = text.find(key, at);
    if (href == std::string::npos)
      break;
    const std::size_t from = href + key.size();
    references.push_back(text.substr(from, text.find('"', from) - from));
  }
  return references;
}

// copy_file throws when the target exists, so each path can be written only once per test.
void WritePicture(const fs::path &path) {
  fs::create_directories(path.parent_path());
  fs::copy_file(fs::path(QM_FIXTURES_DIR) / "render" / "halves.png", path);
}

TEST_F(SymbolCommands, TheImageToolPlacesResourcePicturesAndCopiesOthersWhenAgreed) {
  // Without an editor view nothing is placed, armed or redrawn.
  EXPECT_FALSE(Frame().InsertImageIntoActiveView(u"\\resource\\a.png"));
  EXPECT_FALSE(Frame().SelectConnectionPinSymbol(u"Logic.svg", u"Gain"));
  Frame().RefreshActiveView();

  ASSERT_TRUE(Frame().OpenPageFile(u"picture\\Main.svg"));
  ASSERT_TRUE(WaitForOneView(ProjectFileKind::Picture, ""));
  const fs::path project = NativePath(CString(qmrGetProjectPath()));
  const fs::path outside = m_program.Folder() / "pictures" / "Out.png";
  WritePicture(outside);
  WritePicture(project / "resource" / "sub" / "In.png");
  std::vector<std::string> filters;
  std::string chosen;
  // The chooser reads "chosen" by reference, so each row below sets the file that the next press
  // of the tool will get.
  Frame().SetFileChooser([&](const CString &filter) {
    filters.push_back(ToUtf8(filter));
    return FromUtf8(chosen);
  });
  const std::string copyQuestion =
      "프로젝트 resource 디렉토리로 복사합니다.\n가져오기를 수행 할까요?";
  const std::string overwriteQuestion = "이미 프로젝트 resource 디렉토리에 동일한 파일이 "
                                        "존재합니다. \n덮어쓰기를 수행 할까요?";
  struct Case {
    const char *what;
    std::string chosen;
    int answer; // 0: no question expected
    std::string question;
    std::vector<std::string> images; // on the page afterwards
  };
  const std::string in = (project / "resource" / "sub" / "In.png").string();
  // The rows build on one page and one resource folder, so their order matters. "copy agreed" puts
  // Out.png in place, which is why the next two rows meet the overwrite question. Agreeing to
  // overwrite adds a second reference to the same file, and the list grows from two entries to
  // three.
  const std::vector<Case> cases = {
      {"cancelled choice", "", 0, "", {}},
      {"inside the resource folder", in, 0, "", {"\\resource\\sub\\In.png"}},
      {"copy declined", outside.string(), IDCANCEL, copyQuestion, {"\\resource\\sub\\In.png"}},
      {"copy agreed",
       outside.string(),
       IDOK,
       copyQuestion,
       {"\\resource\\sub\\In.png", "\\resource\\Out.png"}},
      {"overwrite declined",
       outside.string(),
       IDNO,
       overwriteQuestion,
       {"\\resource\\sub\\In.png", "\\resource\\Out.png"}},
      {"overwrite agreed",
       outside.string(),
       IDYES,
       overwriteQuestion,
       {"\\resource\\sub\\In.png", "\\resource\\Out.png", "\\resource\\Out.png"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    chosen = c.chosen;
    // A new answerer for each row, so the count covers this press only.
    ScriptedAnswerer answers;
    if (c.answer != 0)
      answers.Push(c.answer);
    wxCommandEvent tool(wxEVT_MENU, 32792);
    Frame().ProcessWindowEvent(tool);
    // The tool is selected in every row, even when the file choice was cancelled.
    EXPECT_EQ(Frame().GetCurrentTool(), 22);
    const std::vector<ScriptedAnswerer::Message> told = answers.Messages();
    if (c.answer == 0) {
      EXPECT_TRUE(told.empty());
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(ToUtf8(told[0].text), c.question);
    }
    EXPECT_EQ(ImageReferences(u"picture\\Main.svg"), c.images);
  }
  EXPECT_EQ(filters.front(),
            "Image (*.BMP, *.GIF, *.JPG, *.PNG) | *.BMP;*.GIF;*.JPG;*.PNG; | All Files(*.*)|*.*||");
  EXPECT_TRUE(fs::exists(project / "resource" / "Out.png"));

  // The connection-pin mode of the active view; the redraw of its page.
  CQMRView *view = Views()[0]->GetSdkView();
  EXPECT_FALSE(qmrIsEnableConnectionPin(view));
  EXPECT_TRUE(Frame().SelectConnectionPinSymbol(u"Logic.svg", u"Gain"));
  EXPECT_TRUE(qmrIsEnableConnectionPin(view));
  Frame().RefreshActiveView();
}

// The ribbon's Transfer button arms the logic task's link tool; its Connection Pin button serves
// a logic symbol's view and shows that view's pin mode.
TEST_F(SymbolCommands, TransferArmsTheLinkToolConnectionPinTogglesTheLogicViewsPinMode) {
  const auto send = [&](int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(event);
  };
  // Gives the button's state as a pair, enabled first and checked second, as the update handler
  // leaves it.
  const auto pinButton = [&] {
    wxUpdateUIEvent update(33033);
    update.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(update);
    return std::pair(update.GetEnabled(), update.GetChecked());
  };
  send(32958);
  EXPECT_EQ(Frame().GetCurrentTool(), 35);
  EXPECT_TRUE(Frame().IsCommandChecked(32958));
  CQMRProject *project = qmrGetActiveProject();
  ASSERT_NE(project, nullptr);
  // The tool has to reach the project as well as the frame.
  EXPECT_EQ(project->GetSelectTool(), 35);

  // Without a view the button is off and its press does nothing.
  EXPECT_EQ(pinButton(), std::pair(false, false));
  send(33033);
  ASSERT_TRUE(Frame().OpenLogicSymbol(u"library\\logic\\Logic.svg", u"Gain"));
  ASSERT_TRUE(WaitForOneView(ProjectFileKind::LogicLibrary, "Gain"));
  CQMRView *view = Views()[0]->GetSdkView();
  // Still off, so the press made without a view was not kept for the next one to open.
  EXPECT_FALSE(qmrIsEnableConnectionPin(view));
  EXPECT_EQ(pinButton(), std::pair(true, false));
  send(33033);
  EXPECT_TRUE(qmrIsEnableConnectionPin(view));
  EXPECT_EQ(pinButton(), std::pair(true, true));
}

// No project is opened here, so the tool must stop at its message before making a folder.
TEST(ImageTool, WithoutAProjectPathNothingIsCopiedOrMade) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  const fs::path outside = program.Folder() / "Out.png";
  WritePicture(outside);
  program.Frame().SetFileChooser([&](const CString &) { return FromUtf8(outside.string()); });
  const fs::path working = fs::current_path();
  // A "resource" folder made relative to the working folder would now appear in the program's
  // folder, where the last check looks. The working folder is shared by the whole process, so it
  // is put back before the assertions, one of which can leave the test early.
  fs::current_path(program.Folder());
  ScriptedAnswerer answers;
  wxCommandEvent tool(wxEVT_MENU, 32792);
  program.Frame().ProcessWindowEvent(tool);
  fs::current_path(working);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "프로젝트 패스가 지정되지 않았습니다.");
  EXPECT_FALSE(fs::exists(program.Folder() / "resource"));
}

TEST_F(SymbolCommands, AnImageOnAPageTheLibraryDoesNotKnowIsRefused) {
  ASSERT_TRUE(Frame().OpenPageFile(u"picture\\Main.svg"));
  ASSERT_TRUE(WaitForOneView(ProjectFileKind::Picture, ""));
  CQuillmarView &view = *Views()[0];
  // The view stays open but now names a page the library does not have, so the insertion gets as
  // far as the library and is refused there.
  view.SetPagePath(u"picture\\Gone.svg");
  ScriptedAnswerer answers;
  EXPECT_FALSE(Frame().InsertImageIntoActiveView(u"\\resource\\a.png"));
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "연결된 픽쳐파일을 찾지 못하였습니다.");
  // The real path is put back before the page is saved and read, which shows that the refused
  // image did not reach it.
  view.SetPagePath(u"picture\\Main.svg");
  EXPECT_TRUE(ImageReferences(u"picture\\Main.svg").empty());
}

} // namespace
} // namespace qm::test

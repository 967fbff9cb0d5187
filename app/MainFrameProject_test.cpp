/*
 * Drives the running main frame through its project commands and checks the messages it shows, the
 * files it writes and the state the library reports. Most tests run on a fixture that starts the
 * program and copies the sample project into the program's own folder, so they may change or
 * delete its files. Modal dialogs are filled by expectation objects, while message boxes are
 * recorded by a scripted answerer whose answers must be pushed before the command that asks. Work
 * that finishes in later events is awaited by pumping the event loop until a condition holds. Page
 * data shared with the library's worker is touched while that worker is parked.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/CommandIds.h"
#include "app/DlgNewProject.h"
#include "app/FileView.h"
#include "app/ParkedWork.h"
#include "app/QuillmarView.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeRect.h"

#include <gtest/gtest.h>
#include <wx/filehistory.h>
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

// Reads in binary mode so that line ends and UTF-16 bytes compare unchanged. A file that cannot be
// opened gives an empty string, because nothing is copied from its stream.
std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Keeps the order in which the messages were shown, so one comparison checks their number, order
// and wording together.
std::vector<std::string> MessageTexts(const ScriptedAnswerer &answers) {
  std::vector<std::string> texts;
  for (const ScriptedAnswerer::Message &message : answers.Messages())
    texts.push_back(ToUtf8(message.text));
  return texts;
}

// Fills the new-project dialog and presses OK.
class NewProjectAnswer : public wxExpectModalBase<CDlgNewProject> {
public:
  NewProjectAnswer(std::string name, std::string folder)
      : m_name(std::move(name)), m_folder(std::move(folder)) {}

protected:
  // Both fields are set before OK is pressed, since the dialog's own handling of OK reads them.
  // The returned code becomes the result of the dialog's ShowModal.
  int OnInvoked(CDlgNewProject *dialog) const override {
    dialog->GetSolutionNameEdit()->SetValue(wxString::FromUTF8(m_name));
    dialog->GetLocationEdit()->SetValue(wxString::FromUTF8(m_folder));
    return PressDialogButton(dialog, wxID_OK);
  }

private:
  std::string m_name, m_folder;
};

// Gives each test a started program and a private copy of the sample project. The helpers read the
// document manager afresh on every call and keep no document or view pointers, so they stay valid
// while views open and close.
class ProjectCommands : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // the frame without checking it again.
    ASSERT_TRUE(m_program.Start());
    m_project = m_program.Folder() / "project";
    // The copy has to be recursive because the tests use the pages and libraries in the project's
    // subfolders.
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", m_project, fs::copy_options::recursive);
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  // Built from the stored folder and not from the frame, so it can still be called after the
  // window has closed.
  CString ProjectFile() { return FromUtf8((m_project / "Demo.qmrp").string()); }
  int DocumentCount() {
    return static_cast<int>(Frame().GetDocumentManager()->GetDocumentsVector().size());
  }
  // Counts documents whose first view is an editor view with exactly this page path. The path must
  // be spelled as the view reports it, with its folder and a backslash, such as
  // "picture\Main.svg".
  int ViewsOf(const char *path) {
    int count = 0;
    for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
      if (auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView()))
        count += ToUtf8(view->GetPagePath()) == path ? 1 : 0;
    return count;
  }
  // Waits until a view of the page is bound to its library view.
  bool WaitForView(const char *path) {
    // The search starts again from the document list at each attempt, because pumping events may
    // add or remove documents. It asks for more than ViewsOf does: a view with the right path but
    // no library view yet does not count.
    return PumpUntil([&] {
      for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
        if (auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView()))
          if (ToUtf8(view->GetPagePath()) == path && view->GetSdkView() != nullptr)
            return true;
      return false;
    });
  }

  StartedProgram m_program;
  fs::path m_project;
};

TEST_F(ProjectCommands, NewProjectWritesTheGoldenFilesAndOpensTheProject) {
  const fs::path www = m_program.Folder() / "www";
  fs::create_directories(www);
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the new project copies it.
  std::ofstream(www / "index.html") << "<html/>";
  Frame().SetWebPagesSource(FromUtf8(www.string()));

  ScriptedAnswerer answers;
  fs::create_directories(m_program.Folder() / "made");
  // The location ends in a slash here, and the project must still land in "made/Plant".
  wxTEST_DIALOG(Frame().NewProject(),
                NewProjectAnswer("Plant", (m_program.Folder() / "made").string() + "/"));
  const fs::path root = m_program.Folder() / "made" / "Plant";
  const fs::path golden = fs::path(QM_FIXTURES_DIR) / "new_project";
  EXPECT_EQ(Bytes(root / "Plant.qmrp"), Bytes(golden / "Plant.qmrp"));
  EXPECT_EQ(Bytes(root / "global" / "global.svg"), Bytes(golden / "global.svg"));
  // The page comes from the folder given to SetWebPagesSource, so this shows that the web pages
  // were copied into the new project.
  EXPECT_EQ(Bytes(root / "www" / "index.html"), "<html/>");
  EXPECT_TRUE(MessageTexts(answers).empty());

  EXPECT_TRUE(Frame().IsProjectLoaded());
  // The title shows the path as this system writes it; the project keeps its backslashes.
  EXPECT_EQ(Frame().GetTitle().utf8_string(), (root / "Plant.qmrp").string());
  EXPECT_EQ(ToUtf8(CString(qmrGetProjectName())), "Plant");
  CViewTree &tree = *Frame().GetFileView()->GetTree();
  ASSERT_TRUE(tree.GetRootItem().IsOk());
  // The false argument counts direct children of the root and leaves out deeper levels.
  EXPECT_GT(tree.GetChildrenCount(tree.GetRootItem(), false), 0u);
}

TEST_F(ProjectCommands, ABadNewProjectNameIsRefusedAndTheOpenProjectStays) {
  // Opened before the answerer exists, so the single message expected below belongs to the refused
  // name.
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(Frame().IsProjectLoaded());
  ScriptedAnswerer answers;
  wxTEST_DIALOG(Frame().NewProject(),
                NewProjectAnswer("..", (m_program.Folder() / "made").string()));
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_TRUE(Frame().IsProjectLoaded());
  EXPECT_EQ(ToUtf8(CString(qmrGetProjectName())), "Demo");
  // The test does not create "made" itself, so its absence shows that the refusal came before any
  // folder was made.
  EXPECT_FALSE(fs::exists(m_program.Folder() / "made"));
}

TEST_F(ProjectCommands, OpeningTheOpenProjectAgainOnlyGivesTheNotice) {
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(Frame().IsProjectLoaded());
  const std::string open = ToUtf8(CString(qmrGetProjectFullName()));
  ScriptedAnswerer answers;
  std::vector<std::string> filters;
  // The chooser below captures this string by reference. Assigning a new path later changes what
  // the same chooser returns.
  std::string chosen = open;
  Frame().SetFileChooser([&](const CString &filter) {
    filters.push_back(ToUtf8(filter));
    return FromUtf8(chosen);
  });
  Frame().OnOpenProject();
  // One entry means the chooser was asked once, with this exact filter.
  EXPECT_EQ(filters, std::vector<std::string>{"project(*.qmrp)|*.qmrp||"});
  EXPECT_EQ(MessageTexts(answers), std::vector<std::string>{"이미 프로젝트가 열려 있습니다."});
  EXPECT_TRUE(Frame().IsProjectLoaded());

  // Another project asks whether to save the open one (No), closes it and opens the other.
  const fs::path other = m_program.Folder() / "other";
  // A copy under another file name gives a project with a different full path, which is what tells
  // it from the open one.
  fs::copy(m_project, other, fs::copy_options::recursive);
  fs::rename(other / "Demo.qmrp", other / "Other.qmrp");
  // Pushed only now, since the notice in the first half is checked without a scripted answer.
  answers.Push(IDNO);
  chosen = (other / "Other.qmrp").string();
  Frame().OnOpenProject();
  // The answerer has been in place since the first command, so the count is the earlier notice
  // plus this question, and the question has index 1.
  ASSERT_EQ(answers.Messages().size(), 2u);
  EXPECT_EQ(ToUtf8(answers.Messages()[1].text),
            open + " - 프로젝트가 열려 있습니다. \n프로젝트를 저장하시겠습니까?");
  EXPECT_EQ(ToUtf8(CString(qmrGetProjectFullName())), (other / "Other.qmrp").string());
}

TEST_F(ProjectCommands, AFailedLoadSaysSoAndLeavesNoProjectLoaded) {
  ScriptedAnswerer answers;
  // The path names a file that was never created, which makes the load fail.
  Frame().OpenProject(FromUtf8((m_program.Folder() / "none.qmrp").string()));
  EXPECT_EQ(MessageTexts(answers), std::vector<std::string>{"프로젝트를 로드하지 못하였습니다."});
  EXPECT_FALSE(Frame().IsProjectLoaded());
}

TEST_F(ProjectCommands, TheStartPageOpensWithTheProjectAndCloseProjectEmptiesTheFrame) {
  // The fixture's project file with a start page.
  std::string raw = Bytes(m_project / "Demo.qmrp");
  // The first two bytes are the byte order mark and the rest are two-byte units: a file of 202
  // bytes gives 100 units. The copy through memcpy avoids reading the char buffer through a
  // pointer of another type.
  std::u16string text((raw.size() - 2) / 2, u'\0');
  std::memcpy(text.data(), raw.data() + 2, text.size() * 2);
  const std::u16string marker = u"</svg>";
  // The last "</svg>" is the root's end tag, so the new element becomes the root's last child. The
  // marker must be present, as insert throws when given the position of a failed search.
  text.insert(text.rfind(marker), u"\t<activate-view xlink:href=\"picture\\Main.svg\"/>\n");
  {
    // Binary mode keeps the two-byte units from being altered by newline translation. The block
    // around the stream closes it before the project is opened, so the library reads a complete
    // file.
    std::ofstream out(m_project / "Demo.qmrp", std::ios::binary);
    // Puts back the byte order mark that was skipped when the text was taken from the raw bytes.
    out.write("\xFF\xFE", 2);
    out.write(reinterpret_cast<const char *>(text.data()),
              static_cast<std::streamsize>(text.size() * 2));
  }
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(WaitForView("picture\\Main.svg"));
  EXPECT_EQ(DocumentCount(), 1);

  // Without the modified flag the close would have nothing to ask about, and the pushed answer
  // would go unused.
  qmrSetModifyProject(true);
  ScriptedAnswerer answers;
  answers.Push(IDNO);
  Frame().OnCloseProject();
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
            "Demo의 솔루션이 저장되지 않았습니다. 모두 저장하시겠습니까?");
  EXPECT_FALSE(Frame().IsProjectLoaded());
  EXPECT_EQ(Frame().GetTitle().utf8_string(), "Quillmar for Pellucid");
  // The documents may go in later events, so the count is awaited and not read once.
  EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 0; }));
  EXPECT_FALSE(Frame().GetFileView()->GetTree()->GetRootItem().IsOk());
  EXPECT_TRUE(CString(qmrGetProjectFullName()).IsEmpty());
}

TEST_F(ProjectCommands, OpenPageFileFindsOneViewWithOrWithoutTheFolderAndLeavesA3DViewAlone) {
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(Frame().OpenPageFile(u"Scene.x3d"));
  // Waits for the path alone. WaitForView would also demand a library view, which this test does
  // not claim for a 3D page.
  ASSERT_TRUE(PumpUntil([&] { return ViewsOf("picture\\Scene.x3d") == 1; }));
  ASSERT_TRUE(Frame().OpenPageFile(u"Main.svg"));
  ASSERT_TRUE(WaitForView("picture\\Main.svg"));
  // The page is already open, so this call and the next must find the existing view under both
  // spellings of its name.
  EXPECT_TRUE(Frame().OpenPageFile(u"picture\\Main.svg"));
  EXPECT_TRUE(Frame().OpenPageFile(u"Main.svg"));
  // Lets queued events run first, so that a second view opened late would still be counted below.
  PumpPending();
  EXPECT_EQ(ViewsOf("picture\\Main.svg"), 1);
  EXPECT_EQ(ViewsOf("picture\\Scene.x3d"), 1);
  // One document for the 3D page and one for the picture.
  EXPECT_EQ(DocumentCount(), 2);
}

// After a crash the project's own copy holds the pages added since the last save: the open
// project autosaves, and a new 3D page (which autosave does not copy) marks the project.
TEST_F(ProjectCommands, AnOpenProjectAutosavesAndANew3DPageMarksItModified) {
  Frame().OpenProject(ProjectFile());
  ASSERT_NE(Frame().GetProject(), nullptr);
  EXPECT_TRUE(Frame().GetProject()->GetAutoSaveMode());
  // The baseline for the last check: opening and autosave mode alone do not mark the project, so
  // the flag seen at the end comes from the new page.
  EXPECT_FALSE(qmrGetModifyProject());
  ASSERT_TRUE(Frame().CreateX3DPicture(u"Added.x3d"));
  ASSERT_TRUE(PumpUntil([&] { return ViewsOf("picture\\Added.x3d") == 1; }));
  EXPECT_TRUE(qmrGetModifyProject());
}

// A project opened from the "~" copies that autosave left holds unsaved work: it stays
// modified, so its close asks; one opened from its own files does not.
TEST_F(ProjectCommands, AProjectRestoredFromItsCopiesStaysModified) {
  // No must leave the project clean and Yes must leave it modified. Both rounds use the same
  // folder, so the "~" copy is put back at the start of each.
  for (const int answer : {IDNO, IDYES}) {
    // A close takes the project's copy away.
    fs::copy_file(m_project / "Demo.qmrp", m_project / "Demo.qmrp~",
                  fs::copy_options::overwrite_existing);
    // A new answerer for each round restarts the message count, which is why one message is
    // expected both times.
    ScriptedAnswerer answers;
    answers.Push(answer);
    Frame().OpenProject(ProjectFile());
    ASSERT_TRUE(Frame().IsProjectLoaded());
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "임시저장 파일이 있습니다. 불러오시겠습니까?");
    EXPECT_EQ(qmrGetModifyProject(), answer == IDYES);
    // Closes the project so that the next round opens it anew and meets the question again.
    Frame().CloseProject();
  }
}

TEST_F(ProjectCommands, ClosingTheWindowAsksForAModifiedProject) {
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(Frame().IsProjectLoaded());

  // Cancel keeps the window and the reports.
  qmrSetModifyProject(true);
  {
    // The block ends this answerer's life before the second one is made, so the later count starts
    // from zero.
    ScriptedAnswerer answers;
    answers.Push(IDCANCEL);
    // False lets the frame veto the close, which is how Cancel can keep the window.
    Frame().Close(false);
    ASSERT_EQ(MessageTexts(answers), std::vector<std::string>{"Demo Modified, Save all Solution?"});
  }
  // A top-level window is destroyed in later events, so the queue is run before checking that it
  // still exists. Checked at once, a window about to go would look kept.
  PumpPending();
  ASSERT_NE(CMainFrame::Instance(), nullptr);
  EXPECT_TRUE(Frame().AcceptsReports());
  EXPECT_TRUE(Frame().IsProjectLoaded());

  // Yes saves the project file before the window goes.
  fs::remove(m_project / "Demo.qmrp");
  ScriptedAnswerer answers;
  answers.Push(IDYES);
  Frame().Close(false);
  EXPECT_EQ(answers.Messages().size(), 1u);
  // The frame is deleted after Close has returned, so its end is awaited.
  EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
  // The file was removed before the close, so its presence can only come from the save that Yes
  // asked for.
  EXPECT_TRUE(fs::exists(m_project / "Demo.qmrp"));
}

TEST_F(ProjectCommands, NoAtTheCloseDiscardsAndAnUnmodifiedProjectAsksNothing) {
  Frame().OpenProject(ProjectFile());
  // With the file gone, its continued absence at the end shows that No wrote nothing.
  fs::remove(m_project / "Demo.qmrp");
  qmrSetModifyProject(true);
  {
    ScriptedAnswerer answers;
    answers.Push(IDNO);
    Frame().Close(false);
    EXPECT_EQ(answers.Messages().size(), 1u);
    EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
  }
  EXPECT_FALSE(fs::exists(m_project / "Demo.qmrp"));
}

// Whether each entry of the application menu is enabled, after the menu's update as its popup
// makes it.
std::string MenuStates(CMainFrame &frame) {
  wxMenu *menu = frame.GetMainRibbon()->GetApplicationMenu();
  // Sends the update events through the ribbon bar's handler, where the enabling rules answer
  // them. Without this call the items would keep the state of their last update.
  menu->UpdateUI(frame.GetRibbonBar()->GetEventHandler());
  std::string states;
  // The order of this list fixes the order in the returned string, so the expected strings in the
  // test below must follow it.
  for (int command : {32799, 32772, 32825, 57602, 32824, 33137, 57604, 57609, 57665}) {
    const wxMenuItem *item = menu->FindItem(ribbon::MenuItemId(command));
    // An enabled item gives "32799+ ". A disabled item and one missing from the menu both give a
    // minus, and every entry ends in a space, the last one too.
    states += std::to_string(command) + (item != nullptr && item->IsEnabled() ? "+ " : "- ");
  }
  return states;
}

TEST_F(ProjectCommands, TheMenuDisablesWhatNeedsAProjectAndRecentProjectsOutliveTheProgram) {
  // The three comparisons follow three stages. Loading a project turns on 32825 and 32824, and
  // opening a page then turns on 57602, 33137, 57604 and 57609. The other three, 32799, 32772 and
  // 57665, are on throughout.
  EXPECT_EQ(MenuStates(Frame()), "32799+ 32772+ 32825- 57602- 32824- 33137- 57604- 57609- 57665+ ");
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(Frame().IsProjectLoaded());
  EXPECT_EQ(MenuStates(Frame()), "32799+ 32772+ 32825+ 57602- 32824+ 33137- 57604- 57609- 57665+ ");
  ASSERT_TRUE(Frame().OpenPageFile(u"Main.svg"));
  ASSERT_TRUE(WaitForView("picture\\Main.svg"));
  EXPECT_EQ(MenuStates(Frame()), "32799+ 32772+ 32825+ 57602+ 32824+ 33137+ 57604+ 57609+ 57665+ ");
  const wxFileHistory &history = Frame().GetMainRibbon()->GetFileHistory();
  ASSERT_EQ(history.GetCount(), 1u);
  EXPECT_EQ(history.GetHistoryFile(0), ToWx(ProjectFile()));

  // The next start lists it again, and picking it opens it.
  m_program.Close();
  // A second program object on the same profile file stands for the next start, so the recent list
  // has to come from what the first one stored there. The first must be closed before this one is
  // built.
  CQuillmarApp app(wxString::FromUTF8(m_program.ProfilePath().string()));
  ASSERT_TRUE(app.InitInstance({}));
  CMainFrame &next = *app.GetMainFrame();
  EXPECT_FALSE(next.IsProjectLoaded());
  const wxMenuItem *recent = nullptr;
  for (const wxMenuItem *item : next.GetMainRibbon()->GetApplicationMenu()->GetMenuItems())
    if (item->GetItemLabelText() == "Recent Documents")
      recent = item;
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->GetSubMenu()->GetMenuItemCount(), 1u);
  // The entry's id is read from the menu, so the test does not depend on how recent files are
  // numbered.
  wxCommandEvent pick(wxEVT_MENU, recent->GetSubMenu()->FindItemByPosition(0)->GetId());
  // ProcessEvent runs the handlers before it returns, so the project's state can be checked on the
  // next line.
  next.GetRibbonBar()->GetEventHandler()->ProcessEvent(pick);
  EXPECT_TRUE(next.IsProjectLoaded());
  EXPECT_EQ(ToUtf8(CString(qmrGetProjectFullName())), ToUtf8(ProjectFile()));
  // True forbids a veto, so the window goes whatever state the project is in.
  next.Close(true);
  EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
}

// Uses no fixture, because each round has to start its own program with its own arguments.
TEST(ProjectCommandLine, OneArgumentOpensTheProjectAnyOtherCountNothing) {
  TempFolder folder("qm_args");
  fs::copy(fs::path(QM_FIXTURES_DIR) / "project", folder.Path() / "project",
           fs::copy_options::recursive);
  const wxString file = wxString::FromUTF8((folder.Path() / "project" / "Demo.qmrp").string());
  // Lists of zero, one and two arguments. The two-argument list repeats a valid file, so its
  // number of arguments is the reason nothing opens, not a bad path.
  const std::vector<std::vector<wxString>> argumentLists = {{}, {file}, {file, file}};
  for (const std::vector<wxString> &arguments : argumentLists) {
    SCOPED_TRACE(arguments.size());
    // Empties the profile for each round, so no setting or recent project is carried over from the
    // round before.
    std::ofstream(folder.Path() / "Quillmar.ini") << "";
    {
      // The inner block destroys the program at the end of the round, before the next one is
      // constructed.
      CQuillmarApp app(wxString::FromUTF8((folder.Path() / "Quillmar.ini").string()));
      ASSERT_TRUE(app.InitInstance(arguments));
      EXPECT_EQ(app.GetMainFrame()->IsProjectLoaded(), arguments.size() == 1);
      EXPECT_EQ(ToUtf8(CString(qmrGetProjectFullName())),
                arguments.size() == 1 ? file.utf8_string() : std::string());
      app.GetMainFrame()->Close(true);
      EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
    }
  }
}

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
int CountOf(const std::string &text, const std::string &what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// A page file's text as UTF-8; the library writes pages as UTF-16 after a byte order mark.
std::string PageText(const fs::path &path) {
  const std::string raw = Bytes(path);
  // A text beginning with "<" or with a UTF-8 mark does not start with 0xFF and is returned as it
  // is. The cast is needed because a signed char holding that byte would compare as -1.
  if (raw.size() < 2 || static_cast<unsigned char>(raw[0]) != 0xFF)
    return raw;
  std::u16string text((raw.size() - 2) / 2, u'\0');
  std::memcpy(text.data(), raw.data() + 2, text.size() * 2);
  // The string is built from a null-terminated pointer, so the text ends at the first zero unit.
  return ToUtf8(CString(text.c_str()));
}

// Delivers the command to the frame as a menu choice would. The handlers have run when this
// returns, though work they leave to later events still has to be awaited.
void SendCommand(CMainFrame &frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
}

// The library's page window on the view's canvas.
wxWindow *PageWindow(CQuillmarView &view) {
  // Returns the first visible child, or null while there is none. Callers therefore wait for a
  // non-null result before they drag on it.
  for (wxWindow *child : view.GetCanvas()->GetChildren())
    if (child->IsShown())
      return child;
  return nullptr;
}

// A page whose text shows the global "level", which its view task counts up.
constexpr const char *kCountingPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="count" quillmar-version="" width="400" height="300">
	<text id="shown" x="20" y="40" interface="true" variable="#level" variable-format="%d">0</text>
	<script type="text/lua"><![CDATA[
function _ontaskview()
  level = level + 1
end
]]></script>
</svg>
)";

TEST_F(ProjectCommands, ARectDrawnOnANewPictureSurvivesSaveAndReopenAndABoundTextCounts) {
  // Kept in a variable because the same path opens the project again after the close.
  const CString projectFile = ProjectFile();
  Frame().OpenProject(projectFile);
  ASSERT_TRUE(Frame().IsProjectLoaded());
  ScriptedAnswerer answers;

  // A new picture from the ribbon opens in a view and shows in the explorer.
  wxTEST_DIALOG(SendCommand(Frame(), 32859), ItemAnswer("Road"));
  ASSERT_TRUE(WaitForView("picture\\Road.svg"));
  CFileView &explorer = *Frame().GetFileView();
  // The search starts from the "Picture" branch, so a page listed elsewhere in the tree would not
  // pass the check.
  const wxTreeItemId pictures =
      explorer.FindChildByText(explorer.GetTree()->GetRootItem(), u"Picture");
  EXPECT_TRUE(explorer.FindChildByText(pictures, u"Road.svg").IsOk());

  // The Rectangle command, then a drag on the page window.
  CQuillmarView *view = Frame().GetActiveEditorView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  SendCommand(Frame(), 32790);
  // The tool number is the sign that the command took effect, and it must be set before the drag,
  // which draws with the current tool.
  EXPECT_EQ(Frame().GetCurrentTool(), 19);
  DragWith(PageWindow(*view), wxPoint(60, 60), wxPoint(180, 140), wxMOUSE_BTN_LEFT, 8);
  // The page hands the tool back once it has handled the release that ends the rect.
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetCurrentTool() == -1; }));
  // The drawn rect has to mark its page as modified; this is checked before the save, which clears
  // the evidence.
  ASSERT_TRUE(qmrIsModifyPage(view->GetSdkView()));
  Frame().SaveProject();
  const fs::path road = m_project / "picture" / "Road.svg";
  // The picture was new and empty, so exactly one rect means that the drag drew one shape.
  EXPECT_EQ(CountOf(PageText(road), "<rect"), 1);
  EXPECT_NE(CountOf(PageText(m_project / "Demo.qmrp"), "Road.svg"), 0);

  // Closed and opened again, the page holds its rect.
  Frame().OnCloseProject();
  ASSERT_FALSE(Frame().IsProjectLoaded());
  Frame().OpenProject(projectFile);
  ASSERT_TRUE(Frame().IsProjectLoaded());
  ASSERT_TRUE(Frame().OpenPageFile(u"picture\\Road.svg"));
  ASSERT_TRUE(WaitForView("picture\\Road.svg"));
  // Writes the page the library now holds to a second file. Counting in that file shows that the
  // rect was loaded into the reopened page, and not merely that it is still in the old file.
  ASSERT_TRUE(qmrSaveAsSvgPageFile(u"picture\\Again.svg", u"picture\\Road.svg"));
  EXPECT_EQ(CountOf(PageText(m_project / "picture" / "Again.svg"), "<rect"), 1);

  // A page imported with a text bound to "level", which its view task counts while scripts run.
  const fs::path counting = m_program.Folder() / "Count.svg";
  std::ofstream(counting) << kCountingPage;
  Frame().SetFileChooser([&](const CString &) { return FromUtf8(counting.string()); });
  // One answer for the message that the import shows.
  answers.Push(IDOK);
  SendCommand(Frame(), 32841);
  ASSERT_TRUE(fs::exists(m_project / "picture" / "Count.svg"));
  ASSERT_TRUE(Frame().OpenPageFile(u"picture\\Count.svg"));
  ASSERT_TRUE(WaitForView("picture\\Count.svg"));
  ASSERT_NE(qmrGetObjectById(qmrGetSvgPageClass(u"picture\\Count.svg"), u"shown"), nullptr);
  auto *level = static_cast<CSvgNodePgAttribute *>(qmrGetGlobalVariableNode(u"level"));
  ASSERT_NE(level, nullptr);
  // The value the text is bound to.
  const auto shown = [&] {
    // The value stays -1 while the variable has no storage, which keeps that case apart from a
    // real count in this test.
    int value = -1;
    // The worker changes the variable while scripts run, so the value is copied out while it is
    // parked.
    RunWhileWorkerParked([&] {
      if (level->GetValuePointer() != nullptr)
        std::memcpy(&value, level->GetValuePointer(), sizeof value);
    });
    return value;
  };
  const int before = shown();
  // The start value comes from the project's global variable, not from the "0" written in the
  // page's text.
  EXPECT_EQ(before, 7);
  SendCommand(Frame(), 33149);
  EXPECT_TRUE(qmrGetScriptOperationMode());
  // The script adds one per view task, so from 7 this waits for at least 10. Three steps show
  // repeated counting, where a single step could be one run of the task.
  EXPECT_TRUE(PumpUntil([&] { return shown() > before + 2; }));
  SendCommand(Frame(), 33148);
  EXPECT_FALSE(qmrGetScriptOperationMode());
}

// Libraries and symbols made in the program, with the symbols' views open, kept through Close
// Project's save and a reopening, twice: the explorer built from the reopened project lists each
// library's symbols under it, the new libraries' as the fixture's.
TEST_F(ProjectCommands, TheExplorerOfAReopenedProjectListsEachLibrarysSymbols) {
  const CString projectFile = ProjectFile();
  Frame().OpenProject(projectFile);
  ASSERT_TRUE(Frame().IsProjectLoaded());
  ScriptedAnswerer answers;
  ASSERT_TRUE(Frame().CreateHmiLibraryFile(u"Panel.svg"));
  ASSERT_TRUE(Frame().CreateLogicLibraryFile(u"Flow.svg"));
  // The symbols are made through the library's own calls, then opened in the frame so that their
  // views are live when the project closes.
  ASSERT_TRUE(qmrHmiCreateSymbol(u"library\\hmi\\Panel.svg", u"Gauge"));
  ASSERT_TRUE(qmrLogicCreateSymbolNode(u"library\\logic\\Flow.svg", u"Adder"));
  ASSERT_TRUE(Frame().OpenHmiSymbol(u"Panel.svg", u"Gauge"));
  ASSERT_TRUE(Frame().OpenLogicSymbol(u"library\\logic\\Flow.svg", u"Adder"));
  ASSERT_TRUE(WaitForView("library\\logic\\Flow.svg"));
  ASSERT_TRUE(WaitForView("library\\hmi\\Panel.svg"));
  CFileView &explorer = *Frame().GetFileView();
  // Walks from the root through "Library" and the branch to the library item. The root is fetched
  // on each call because reopening the project builds the tree again, and item ids from the old
  // one would no longer be valid.
  const auto symbols = [&](const char16_t *branch, const char16_t *library) {
    const wxTreeItemId root = explorer.GetTree()->GetRootItem();
    const wxTreeItemId item = explorer.FindChildByText(
        explorer.FindChildByText(explorer.FindChildByText(root, u"Library"), branch), library);
    std::vector<std::string> texts;
    // A missing library gives a marker text, since an empty list would look the same as a library
    // without symbols.
    if (!item.IsOk())
      return std::vector<std::string>{"<no library>"};
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = explorer.GetTree()->GetFirstChild(item, cookie); child.IsOk();
         child = explorer.GetTree()->GetNextChild(item, cookie))
      texts.push_back(explorer.GetTree()->GetItemText(child).utf8_string());
    return texts;
  };
  // The second round starts from files that the first round's close saved and its reopening
  // loaded, so a loss or a duplicate that needs two passes also shows.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Yes to the close's question, so the new libraries and symbols are written before the project
    // is opened again.
    answers.Push(IDYES);
    Frame().OnCloseProject();
    ASSERT_FALSE(Frame().IsProjectLoaded());
    Frame().OpenProject(projectFile);
    ASSERT_TRUE(Frame().IsProjectLoaded());
    EXPECT_EQ(symbols(u"Hmi", u"Panel.svg"), std::vector<std::string>{"Gauge"});
    EXPECT_EQ(symbols(u"Logic", u"Flow.svg"), std::vector<std::string>{"Adder"});
    EXPECT_EQ(symbols(u"Hmi", u"Hmi.svg"), std::vector<std::string>{"Lamp"});
    EXPECT_EQ(symbols(u"Logic", u"Logic.svg"), std::vector<std::string>{"Gain"});
  }
  // Exactly one id after two saves: the symbol was neither dropped nor written twice.
  EXPECT_EQ(CountOf(PageText(m_project / "library" / "hmi" / "Panel.svg"), "id=\"Gauge\""), 1);
  EXPECT_EQ(CountOf(PageText(m_project / "library" / "logic" / "Flow.svg"), "id=\"Adder\""), 1);
}

// Ctrl+S saves the active page; with nothing else unsaved the project is clean after it, and
// leaving the program asks nothing. An unsaved second page still makes the close ask.
TEST_F(ProjectCommands, CtrlSLeavesNothingToAskAboutWhenThePageWasTheOnlyChange) {
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(Frame().IsProjectLoaded());
  wxTEST_DIALOG(SendCommand(Frame(), 32859), ItemAnswer("Road"));
  ASSERT_TRUE(WaitForView("picture\\Road.svg"));
  CQuillmarView *view = Frame().GetActiveEditorView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  SendCommand(Frame(), 32790);
  DragWith(PageWindow(*view), wxPoint(60, 60), wxPoint(180, 140), wxMOUSE_BTN_LEFT, 8);
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetCurrentTool() == -1; }));
  ASSERT_TRUE(qmrIsModifyPage(view->GetSdkView()));
  // Both the page and the project must be marked before the save, or the two checks after it would
  // prove nothing.
  ASSERT_TRUE(qmrGetModifyProject());

  SendCommand(Frame(), ID_FILE_SAVE);
  EXPECT_EQ(CountOf(PageText(m_project / "picture" / "Road.svg"), "<rect"), 1);
  EXPECT_FALSE(qmrIsModifyPage(view->GetSdkView()));
  EXPECT_FALSE(qmrGetModifyProject());

  // Another page changed and not saved keeps the question.
  CSvgHandler *second = qmrGetSvgPageClass(u"picture\\Second.svg");
  ASSERT_NE(second, nullptr);
  // The flag is set directly, without an edit, and with the worker parked because the page belongs
  // to the library.
  RunWhileWorkerParked([&] { second->SetModify(true); });
  SendCommand(Frame(), ID_FILE_SAVE);
  // The save covers the active page, so the second page's flag keeps the project modified.
  EXPECT_TRUE(qmrGetModifyProject());
  // Clears the flag by hand and saves once more, which brings the project back to clean before the
  // exit is tried.
  RunWhileWorkerParked([&] { second->SetModify(false); });
  SendCommand(Frame(), ID_FILE_SAVE);

  // No answer is pushed, as the exit is expected to ask nothing; the empty list at the end
  // confirms it.
  ScriptedAnswerer answers;
  SendCommand(Frame(), ID_APP_EXIT);
  EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
  EXPECT_EQ(MessageTexts(answers), std::vector<std::string>{});
}

// A run's values are no edit: with the scripts running, a script's attribute write and a
// global's live value change nothing the frame's saves write (Save Project, Run's own save),
// and the quit asks nothing.
TEST_F(ProjectCommands, SavesDuringARunWriteTheDesignAsItWas) {
  Frame().OpenProject(ProjectFile());
  ASSERT_TRUE(Frame().IsProjectLoaded());
  // The three files are read before the run starts, as the reference for the byte comparisons
  // after both saves.
  const std::string main = Bytes(m_project / "picture" / "Main.svg");
  const std::string global = Bytes(m_project / "global" / "Global.svg");
  const std::string project = Bytes(m_project / "Demo.qmrp");
  CSvgHandler *page = qmrGetSvgPageClass(u"picture\\Main.svg");
  CSvgHandler *globals = qmrGetGlobalClass(u"global\\Global.svg");
  ASSERT_NE(page, nullptr);
  ASSERT_NE(globals, nullptr);
  qmrSetScriptOperationMode(1);
  // The write reaches the page later, so the loop below polls for it. Saving before it has arrived
  // would test nothing.
  qmrSetAttribute(page, u"lamp.width", u"99");
  ASSERT_TRUE(PumpUntil([&] {
    bool written = false;
    RunWhileWorkerParked([&] {
      auto *lamp =
          static_cast<CSvgNodeRect *>(page->GetObjectById(page->GetRootObject(), u"lamp", 0));
      // A null check comes first because the lookup may find no such element; the loop then simply
      // tries again.
      written = lamp != nullptr && lamp->Get_width() == 99;
    });
    return written;
  }));
  // A failed ASSERT inside this lambda leaves the lambda and not the test, although the failure is
  // still recorded.
  RunWhileWorkerParked([&] {
    auto *level = static_cast<CSvgNodePgAttribute *>(globals->GetVariableFromMapList(u"level"));
    ASSERT_NE(level, nullptr);
    level->SetValue(u"499", 0);
  });
  // Neither live change may mark the project, or the saves would have a reason to write and the
  // exit a reason to ask.
  EXPECT_FALSE(qmrGetModifyProject());

  // Two different saves run while scripts are still on, and the comparisons that follow cover
  // both.
  SendCommand(Frame(), ID_SAVE_PROJECT);
  SendCommand(Frame(), 32949);
  EXPECT_EQ(Bytes(m_project / "picture" / "Main.svg"), main);
  EXPECT_EQ(Bytes(m_project / "global" / "Global.svg"), global);
  EXPECT_EQ(Bytes(m_project / "Demo.qmrp"), project);

  ScriptedAnswerer answers;
  // The program is left with the scripts still running, so the exit too must not take run values
  // for edits.
  SendCommand(Frame(), ID_APP_EXIT);
  EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
  EXPECT_EQ(MessageTexts(answers), std::vector<std::string>{});
}

} // namespace
} // namespace qm::test

/*
 * Drives the main frame's file commands against a scratch copy of the fixture project and checks
 * the messages shown, the bytes on the disk, the SDK's library and the open documents. The fixture
 * starts the program and opens the project for each test. Dialogs are answered by expectation
 * classes and message boxes by a ScriptedAnswerer, which must exist before the command runs. Pages
 * open and close through pending events, so document counts are read only after PumpPending or
 * PumpUntil.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/DlgNewFile.h"
#include "app/DlgRemoveFile.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/x3d/X3DHandler.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Read in binary, so line ends are compared as they are. A file that cannot be opened gives an
// empty string, so two missing files would compare equal.
std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Converted to UTF-8 so that the texts compare with the plain string literals of the tests, Korean
// ones included.
std::vector<std::string> MessageTexts(const ScriptedAnswerer &answers) {
  std::vector<std::string> texts;
  for (const ScriptedAnswerer::Message &message : answers.Messages())
    texts.push_back(ToUtf8(message.text));
  return texts;
}

// Leaves the removal dialog with a button.
class RemoveAnswer : public wxExpectModalBase<CDlgRemoveFile> {
public:
  // Takes the id of the button to press, such as kIdRemove. RemoveProjectFile reads the outcome
  // through GetChoice, whose values are the separate kRemove and kDelete.
  explicit RemoveAnswer(int answer) : m_answer(answer) {}

protected:
  int OnInvoked(CDlgRemoveFile *dialog) const override {
    return PressDialogButton(dialog, m_answer);
  }

private:
  int m_answer;
};

// Each test gets its own program and project copy, so tests may overwrite and delete files without
// touching the fixtures or each other.
class FileCommands : public testing::Test {
protected:
  void SetUp() override {
    // A failed assertion here ends the setup and the test body is skipped, so no test runs on a
    // frame that did not start.
    ASSERT_TRUE(m_program.Start());
    m_project = m_program.Folder() / "project";
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", m_project, fs::copy_options::recursive);
    Frame().OpenProject(FromUtf8((m_project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
    // A sibling of the project folder: files here count as outside the project, and ..\..\import
    // reaches them from one of its subfolders.
    m_outside = m_program.Folder() / "import";
    fs::create_directories(m_outside);
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  int DocumentCount() {
    return static_cast<int>(Frame().GetDocumentManager()->GetDocumentsVector().size());
  }
  // Replaces the file dialog with a fixed answer. The path is captured by value, because the frame
  // keeps the function after this call returns.
  void Choose(const fs::path &path) {
    Frame().SetFileChooser([path](const CString &) { return FromUtf8(path.string()); });
  }

  StartedProgram m_program;
  fs::path m_project;
  fs::path m_outside;
};

// Creates a file of each kind under a name the fixture already uses, then under free names. The
// first must fail with that kind's own message and leave the file's bytes alone.
TEST_F(FileCommands, ANewFileNeverTakesTheNameOfOneOnTheDisk) {
  struct Case {
    ProjectFileKind kind;
    const char *name;
    fs::path file;
    const char *message;
  } cases[] = {
      {ProjectFileKind::Picture, "Main.svg", "picture/Main.svg", "동일한 픽쳐 이름이 있습니다."},
      {ProjectFileKind::HmiLibrary, "Hmi.svg", "library/hmi/Hmi.svg",
       "동일한 HMI 라이브러리 파일 이름이 있습니다."},
      {ProjectFileKind::LogicLibrary, "Logic.svg", "library/logic/Logic.svg",
       "동일한 Logic 라이브러리 파일 이름이 있습니다."},
      {ProjectFileKind::Style, "Style.qmrr", "style/Style.qmrr",
       "동일한 스타일 파일 이름이 있습니다."},
      {ProjectFileKind::Global, "Global.svg", "global/Global.svg",
       "동일한 Global 파일 이름이 있습니다."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Bytes(m_project / c.file);
    // Guards the comparison below: if the fixture file were missing, both reads would be empty and
    // the case would pass without testing anything.
    ASSERT_FALSE(before.empty());
    // One answerer per case, so the list holds only the messages of this case.
    ScriptedAnswerer answers;
    EXPECT_FALSE(Frame().CreateProjectFile(c.kind, FromUtf8(c.name)));
    EXPECT_EQ(MessageTexts(answers), std::vector<std::string>{c.message});
    EXPECT_EQ(Bytes(m_project / c.file), before);
  }
  // A document opened by a pending event would appear only now, so the queue is run before the
  // count.
  PumpPending();
  EXPECT_EQ(DocumentCount(), 0);

  // New names are made and saved at once (style, global) or made by the library (libraries).
  ScriptedAnswerer answers;
  EXPECT_TRUE(Frame().CreateStyleFile(u"Made.qmrr"));
  EXPECT_TRUE(Frame().CreateGlobalFile(u"Made.svg"));
  EXPECT_TRUE(Frame().CreateHmiLibraryFile(u"Made.svg"));
  EXPECT_TRUE(MessageTexts(answers).empty());
  EXPECT_TRUE(fs::exists(m_project / "style" / "Made.qmrr"));
  EXPECT_TRUE(fs::exists(m_project / "global" / "Made.svg"));
  // A new library exists in the SDK and is not saved yet, so it is looked up there and not on the
  // disk.
  EXPECT_NE(qmrGetHmiClass(u"library\\hmi\\Made.svg"), nullptr);
}

// Runs the import through refusal, success and failure, and checks that the library takes in a
// file only after a good copy.
TEST_F(FileCommands, ImportAsksCopiesLoadsAndStopsOnAFailedCopy) {
  const std::string page = Bytes(m_project / "picture" / "Second.svg");
  std::ofstream(m_outside / "New.svg") << page;
  // Second.svg's content under Main.svg's name. An overwrite therefore changes the bytes of the
  // project's Main.svg, and a refused one can be told apart from it.
  std::ofstream(m_outside / "Main.svg") << page;
  std::ofstream(m_outside / "Note.txt") << "x";
  fs::copy_file(m_project / "style" / "Style.qmrr", m_outside / "Other.qmrr");
  const std::string mainBefore = Bytes(m_project / "picture" / "Main.svg");

  struct Case {
    const char *title;
    int command;
    fs::path chosen;
    int answer;
    std::vector<std::string> messages;
    // When this is empty, the disk is checked after the loop for the cases that need it.
    fs::path target;     // relative to the project; empty when nothing lands
    const char *library; // the loaded name, or null
  } cases[] = {
      {"new picture, Cancel",
       32841,
       m_outside / "New.svg",
       IDCANCEL,
       {"프로젝트 Picture 디렉토리로 복사합니다.\n가져오기를 수행 할까요?"},
       "",
       nullptr},
      {"new picture, OK",
       32841,
       m_outside / "New.svg",
       IDOK,
       {"프로젝트 Picture 디렉토리로 복사합니다.\n가져오기를 수행 할까요?"},
       "picture/New.svg",
       "picture\\New.svg"},
      {"existing picture, No",
       32841,
       m_outside / "Main.svg",
       IDNO,
       {"이미 프로젝트 Picture 디렉토리에 동일한 파일이 존재합니다. \n덮어쓰기를 수행 할까요?"},
       "",
       nullptr},
      {"unknown extension",
       32841,
       m_outside / "Note.txt",
       IDOK,
       {"Unknown file extention type."},
       "",
       nullptr},
      {"failed copy",
       32841,
       m_outside / "Gone.svg",
       IDOK,
       {"프로젝트 Picture 디렉토리로 복사합니다.\n가져오기를 수행 할까요?",
        (m_outside / "Gone.svg").string() + " : the file could not be copied into the project."},
       "",
       nullptr},
      {"new style, OK",
       32844,
       m_outside / "Other.qmrr",
       IDOK,
       {"프로젝트 style 디렉토리로 복사합니다.\n가져오기를 수행 할까요?"},
       "style/Other.qmrr",
       nullptr},
  };
  // The cases run on one project in order, so files copied by earlier ones are still there for
  // later ones.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    Choose(c.chosen);
    ScriptedAnswerer answers;
    // The answer goes to the import question. The failed copy raises a second message, which only
    // reports.
    answers.Push(c.answer);
    // Sent as a menu event and not by calling the import method, so the binding of each import
    // command to its kind is tested too.
    wxCommandEvent event(wxEVT_MENU, c.command);
    Frame().ProcessWindowEvent(event);
    EXPECT_EQ(MessageTexts(answers), c.messages);
    if (!c.target.empty()) {
      EXPECT_EQ(Bytes(m_project / c.target), Bytes(c.chosen));
    }
    if (c.library != nullptr) {
      EXPECT_NE(qmrGetPageClass(FromUtf8(c.library)), nullptr);
    }
  }
  // Gone.svg was never written, so its copy failed after the question was accepted. Neither the
  // disk nor the library may know it, and Main.svg must have kept its bytes after the No.
  EXPECT_FALSE(fs::exists(m_project / "picture" / "Gone.svg"));
  EXPECT_EQ(qmrGetPageClass(u"picture\\Gone.svg"), nullptr);
  EXPECT_EQ(Bytes(m_project / "picture" / "Main.svg"), mainBefore);
  PumpPending();
  // A picture copied in fresh is not opened.
  EXPECT_EQ(DocumentCount(), 0);

  // Overwriting a picture copies it and opens its page.
  Choose(m_outside / "Main.svg");
  ScriptedAnswerer answers;
  // The overwrite question takes Yes or No, while the one for a new file takes OK or Cancel.
  answers.Push(IDYES);
  Frame().ImportProjectFile(ProjectFileKind::Picture);
  EXPECT_EQ(Bytes(m_project / "picture" / "Main.svg"), page);
  EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 1; }));
}

// Covers the three ways out of the removal dialog, then a deletion aimed at a file outside the
// project.
TEST_F(FileCommands, RemoveKeepsTheFileDeleteRemovesItAndNothingOutsideTheProjectIsDeleted) {
  {
    ScriptedAnswerer answers;
    // Remove forgets the style in the library but leaves its file on the disk.
    wxTEST_DIALOG(EXPECT_TRUE(Frame().RemoveProjectFile(ProjectFileKind::Style, u"Style.qmrr")),
                  RemoveAnswer(CDlgRemoveFile::kIdRemove));
    EXPECT_TRUE(fs::exists(m_project / "style" / "Style.qmrr"));
    EXPECT_EQ(qmrGetResourceClass(u"style\\Style.qmrr"), nullptr);
  }
  {
    // Cancel returns false, and the global file stays loaded.
    wxTEST_DIALOG(EXPECT_FALSE(Frame().RemoveProjectFile(ProjectFileKind::Global, u"Global.svg")),
                  RemoveAnswer(wxID_CANCEL));
    EXPECT_NE(qmrGetGlobalClass(u"global\\Global.svg"), nullptr);
  }
  {
    // The open view of the page closes first.
    ASSERT_TRUE(Frame().OpenPageFile(u"Second.svg"));
    // Waits for the page to be really open; otherwise the removal would find no view to close and
    // the last check would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return DocumentCount() == 1; }));
    wxTEST_DIALOG(EXPECT_TRUE(Frame().RemoveProjectFile(ProjectFileKind::Picture, u"Second.svg")),
                  RemoveAnswer(CDlgRemoveFile::kIdDelete));
    EXPECT_FALSE(fs::exists(m_project / "picture" / "Second.svg"));
    EXPECT_EQ(qmrGetPageClass(u"picture\\Second.svg"), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 0; }));
  }
  std::ofstream(m_outside / "Keep.svg") << "keep";
  // One full path and one that climbs out: below the global folder, ..\..\import\Keep.svg leads to
  // the same file. The refusal must catch both.
  const std::string names[] = {(m_outside / "Keep.svg").string(), "..\\..\\import\\Keep.svg"};
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    ScriptedAnswerer answers;
    wxTEST_DIALOG(EXPECT_FALSE(Frame().RemoveProjectFile(ProjectFileKind::Global, FromUtf8(name))),
                  RemoveAnswer(CDlgRemoveFile::kIdDelete));
    // Asserted and not just expected, since the next line reads the first message.
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_NE(ToUtf8(answers.Messages()[0].text).find("outside the project folder"),
              std::string::npos);
    EXPECT_EQ(Bytes(m_outside / "Keep.svg"), "keep");
  }
  // The refused deletions must not have dropped the project's own global file either.
  EXPECT_NE(qmrGetGlobalClass(u"global\\Global.svg"), nullptr);
}

// Checks the message for each outcome. Style None.qmrr does not exist, so its save fails with the
// error text, yet the method still returns true.
TEST_F(FileCommands, SaveInPlaceSaysHowItWent) {
  struct Case {
    ProjectFileKind kind;
    const char16_t *name;
    const char *message;
  } cases[] = {
      {ProjectFileKind::Style, u"Style.qmrr", "style\\Style.qmrr (리소스 파일을 저장하였습니다.)"},
      {ProjectFileKind::Global, u"Global.svg",
       "global\\Global.svg (Global 파일을 저장하였습니다.)"},
      {ProjectFileKind::HmiLibrary, u"Hmi.svg",
       "library\\hmi\\Hmi.svg (HMI 라이브러리를 저장하였습니다.)"},
      {ProjectFileKind::Picture, u"Main.svg", "picture\\Main.svg (픽쳐 파일을 저장하였습니다.)"},
      {ProjectFileKind::Style, u"None.qmrr", "style\\None.qmrr (리소스 파일 저장 오류입니다.)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedAnswerer answers;
    EXPECT_TRUE(Frame().SaveProjectFileInPlace(c.kind, c.name));
    EXPECT_EQ(MessageTexts(answers), std::vector<std::string>{c.message});
  }
}

// Picks a kind (and a name in the project form) and presses OK.
// The notebook gives its tab strip the keyboard when it activates a new tab: an opened page's
// Delete, arrows and typing went there instead of to the page.
TEST_F(FileCommands, AnOpenedPageHasTheKeyboardAndNotTheTabStrip) {
  for (const char16_t *page : {u"Main.svg", u"Second.svg", u"Scene.x3d"}) {
    SCOPED_TRACE(ToUtf8(page));
    // Counted anew for each page, because the pages opened earlier stay open.
    const int before = DocumentCount();
    ASSERT_TRUE(Frame().OpenPageFile(page));
    ASSERT_TRUE(PumpUntil([&] { return DocumentCount() == before + 1; }));
    CQuillmarView *view = Frame().GetActiveEditorView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetSdkView(), nullptr);
    // Focus changes may still be queued after the page opens, so they are let through before the
    // focus is read.
    PumpPending();
    wxWindow *focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    // The keyboard may be with a window inside the canvas, so the check is for a descendant and
    // not for one exact window.
    EXPECT_TRUE(view->GetCanvas()->IsDescendant(focus))
        << "the keyboard is with a " << wxString(focus->GetClassInfo()->GetClassName());
  }
}

// The kind is a row of the type list; the tests use 0 for a picture, 3 for a style and 4 for a
// global file. OnInvoked is const, so the form it met is reported through a pointer that must
// outlive the dialog.
class NewFileAnswer : public wxExpectModalBase<CDlgNewFile> {
public:
  NewFileAnswer(int kind, std::string name, bool *projectForm)
      : m_kind(kind), m_name(std::move(name)), m_projectForm(projectForm) {}

protected:
  int OnInvoked(CDlgNewFile *dialog) const override {
    *m_projectForm = dialog->GetFileNameEdit()->IsShown();
    dialog->GetTypeList()->SetItemState(m_kind, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Without a project the name box is hidden and is left alone.
    if (*m_projectForm)
      dialog->GetFileNameEdit()->SetValue(wxString::FromUTF8(m_name));
    return PressDialogButton(dialog, wxID_OK);
  }

private:
  int m_kind;
  std::string m_name;
  bool *m_projectForm;
};

// Makes a style, tries a name with folders, makes a picture after a symbol view, and last uses the
// form without a project. The order matters, as closing the project ends the use of the earlier
// form.
TEST_F(FileCommands, NewFileMakesAFileOfTheChosenKindOrWithoutAProjectAnUntitledView) {
  bool projectForm = false;
  // The name is typed without an extension, and the file must come out as Fresh.qmrr.
  wxTEST_DIALOG(Frame().OnNewFile(), NewFileAnswer(3, "Fresh", &projectForm));
  EXPECT_TRUE(projectForm);
  EXPECT_TRUE(fs::exists(m_project / "style" / "Fresh.qmrr"));
  {
    ScriptedAnswerer answers;
    // If the name were accepted, global\..\..\Out.svg would land in the program's folder, next to
    // the project. That is where the check looks.
    wxTEST_DIALOG(Frame().OnNewFile(), NewFileAnswer(4, "..\\..\\Out", &projectForm));
    EXPECT_EQ(answers.Messages().size(), 1u);
    EXPECT_FALSE(fs::exists(m_program.Folder() / "Out.svg"));
  }

  // A picture made after a symbol's view was opened is titled by its own name only.
  ASSERT_TRUE(Frame().OpenHmiSymbol(u"Hmi.svg", u"Lamp"));
  // Taken after the symbol was opened, so the wait below counts only documents added by the new
  // file.
  const int before = DocumentCount();
  // Opening the symbol left its name in the open request. CreateProjectFile has to clear it, or
  // the new picture would carry the symbol's name.
  wxTEST_DIALOG(Frame().OnNewFile(), NewFileAnswer(0, "page2", &projectForm));
  ASSERT_TRUE(PumpUntil([&] { return DocumentCount() == before + 1; }));
  std::vector<std::string> titles;
  for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
    titles.push_back(doc->GetTitle().utf8_string());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "page2.svg"), titles.end())
      << ::testing::PrintToString(titles);

  Frame().CloseProject();
  wxTEST_DIALOG(Frame().OnNewFile(), NewFileAnswer(0, "", &projectForm));
  EXPECT_FALSE(projectForm);
  // A count of exactly one also shows that closing the project took the earlier documents with it.
  EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 1; }));
  EXPECT_EQ(Frame().GetOpenRequest().mode, OpenMode::NewUntitled);
}

// The application menu's pick of a command, as the menu sends it.
void PickMenuCommand(CMainFrame &frame, int command) {
  wxCommandEvent pick(wxEVT_MENU, ribbon::MenuItemId(command));
  frame.GetRibbonBar()->GetEventHandler()->ProcessEvent(pick);
}

// The save chooser of Save As: what it offers, then the user's name for the copy.
class SaveAsAnswer : public wxExpectModalBase<wxFileDialog, SaveAsAnswer> {
public:
  // The offered text is written through the pointer, because the dialog is gone by the time the
  // test can look at it.
  SaveAsAnswer(std::string *offered, std::string typed)
      : m_offered(offered), m_typed(wxString::FromUTF8(typed)) {}

protected:
  int OnInvoked(wxFileDialog *dialog) const override {
    // The native chooser reports its starting path once it has taken it in.
    EXPECT_TRUE(PumpUntil([&] { return !dialog->GetPath().empty(); }));
    *m_offered = (dialog->GetWildcard() + "|" + dialog->GetPath()).utf8_string();
    dialog->SetPath(m_typed);
    // Setting a path may take effect late. Returning before it did would let Save As read the old
    // name.
    EXPECT_TRUE(PumpUntil([&] { return dialog->GetPath() == m_typed; })) << dialog->GetPath();
    // This becomes the result of the dialog's ShowModal, so the command goes on as if the user had
    // pressed Save.
    return wxID_OK;
  }

private:
  std::string *m_offered;
  wxString m_typed;
};

// Saves the active page under a new name, then closes it with unsaved changes, first answering
// Cancel and then No.
TEST_F(FileCommands, SaveAsWritesTheActivePageUnderTheChosenNameAndCloseFileAsksFirst) {
  ASSERT_TRUE(Frame().OpenPageFile(u"Main.svg"));
  // The view can be active before its SDK view is made, and saving needs the page, so both are
  // awaited.
  ASSERT_TRUE(PumpUntil([&] {
    CQuillmarView *view = Frame().GetActiveEditorView();
    return view != nullptr && view->GetSdkView() != nullptr;
  }));
  CQuillmarView *view = Frame().GetActiveEditorView();
  std::string offered;
  // A name without extension gets the page's own.
  const fs::path copy = m_project / "picture" / "Copy";
  wxTEST_DIALOG(PickMenuCommand(Frame(), 57604), SaveAsAnswer(&offered, copy.string()));
  // The chooser must offer the SVG filter only and start at the page's present file.
  EXPECT_EQ(offered, "SVG(*.svg)|*.svg|" + (m_project / "picture" / "Main.svg").string());
  EXPECT_TRUE(fs::exists(m_project / "picture" / "Copy.svg"));
  // The view names the page as the project does, below its folder, so that its next save
  // finds it.
  EXPECT_EQ(ToUtf8(view->GetPagePath()), "picture\\Copy.svg");
  EXPECT_TRUE(view->SaveFile());
  // The open document took on the new name; no second one was opened for the copy.
  EXPECT_EQ(DocumentCount(), 1);

  // Close File asks about unsaved changes; Cancel keeps the tab, No closes it.
  view->GetDocument()->Modify(true);
  {
    // The inner block ends this answerer before the next one starts, so each sees only the
    // messages of its own close.
    ScriptedAnswerer answers;
    answers.Push(IDCANCEL);
    PickMenuCommand(Frame(), 57602);
    EXPECT_EQ(answers.Messages().size(), 1u);
  }
  // A wrongly accepted close could still be pending, so the queue is run before the document is
  // counted as kept.
  PumpPending();
  EXPECT_EQ(DocumentCount(), 1);
  ScriptedAnswerer answers;
  answers.Push(IDNO);
  PickMenuCommand(Frame(), 57602);
  EXPECT_EQ(answers.Messages().size(), 1u);
  EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 0; }));
}

// An edit marks the page in the library: Close File (Ctrl+W) of an edited 3D page asks as for a
// 2D page; Cancel keeps the tab, No closes it.
TEST_F(FileCommands, CloseFileOfAnEditedPageAsksForBothKinds) {
  // The edit is a function so that the page is looked up when it runs, after the page has been
  // opened.
  const struct {
    const char16_t *page;
    std::function<void()> edit;
  } pages[] = {
      {u"Main.svg", [] { qmrGetSvgPageClass(u"picture\\Main.svg")->SetModify(true); }},
      {u"Scene.x3d", [] { qmrGetX3dPageClass(u"picture\\Scene.x3d")->SetModify(true); }},
  };
  for (const auto &p : pages) {
    SCOPED_TRACE(ToUtf8(p.page));
    ASSERT_TRUE(Frame().OpenPageFile(p.page));
    ASSERT_TRUE(PumpUntil([&] {
      CQuillmarView *view = Frame().GetActiveEditorView();
      return view != nullptr && view->GetSdkView() != nullptr;
    }));
    // Marks the page in the SDK and leaves the document's own flag alone, unlike the test above.
    // The question must therefore come from the page's state.
    p.edit();
    {
      ScriptedAnswerer answers;
      answers.Push(IDCANCEL);
      PickMenuCommand(Frame(), 57602);
      ASSERT_EQ(answers.Messages().size(), 1u);
      // A position of 0 means the text begins with these words; the page's name may follow.
      EXPECT_EQ(answers.Messages()[0].text.Find(u"Save changes to"), 0);
    }
    PumpPending();
    EXPECT_EQ(DocumentCount(), 1);
    ScriptedAnswerer answers;
    answers.Push(IDNO);
    PickMenuCommand(Frame(), 57602);
    EXPECT_EQ(answers.Messages().size(), 1u);
    // Waiting for zero also gives the next page a clean start, as its checks expect exactly one
    // document.
    EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 0; }));
  }
}

} // namespace
} // namespace qm::test

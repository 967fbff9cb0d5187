/*
 * Checks how a page's window title is composed and what a new-document command makes of the
 * frame's open request. The title cases call the formatter directly. The others start the program,
 * fill the request, send the menu command, then read back the documents, their titles and the
 * message texts. A scripted answerer stands in for the user, so an answer is queued before the
 * step that asks.
 */
#include "app/AppTestSupport.h"

#include "app/PropertiesWnd.h"
#include "app/QuillmarDoc.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <gtest/gtest.h>
#include <wx/aui/tabmdi.h>

namespace qm::test {
namespace {

TEST(PageTitle, NamesTheFileTheSymbolAndTheMark) {
  struct Row {
    const char16_t *file;
    const char16_t *symbol;
    bool modified;
    const char *title;
  };
  // Slashes are turned first, then the symbol is added and the mark last: library\logic\gates.svg
  // with the symbol "and" gives library/logic/gates.svg(and).
  const Row rows[] = {
      {u"a.svg", u"pump", false, "a.svg(pump)"},
      {u"a.svg", u"pump", true, "a.svg(pump)*"},
      {u"page1.svg", u"", true, "page1.svg*"},
      {u"page_Quillmar2", u"", false, "page_Quillmar2"},
      {u"library\\logic\\gates.svg", u"and", false, "library/logic/gates.svg(and)"},
      {u"sub\\b.svg", u"", true, "sub/b.svg*"},
  };
  for (const Row &row : rows)
    EXPECT_EQ(ToUtf8(FormatPageTitle(row.file, row.symbol, row.modified)), row.title);
}

// The started program without a project: documents made from the frame's open request.
class DocumentRequests : public testing::Test {
protected:
  // A fatal failure here keeps the test body from running, so Frame() is not used on a program
  // that did not start.
  void SetUp() override { ASSERT_TRUE(m_program.Start()); }

  CMainFrame &Frame() { return m_program.Frame(); }
  std::vector<wxDocument *> Documents() {
    const wxDocVector docs = Frame().GetDocumentManager()->GetDocumentsVector();
    return std::vector<wxDocument *>(docs.begin(), docs.end());
  }
  void NewDocument() {
    wxCommandEvent event(wxEVT_MENU, ID_FILE_NEW);
    Frame().ProcessWindowEvent(event);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto &message : m_answers.Messages())
      texts.push_back(ToUtf8(message.text));
    return texts;
  }

  // Answers also the questions of the close at the end.
  ScriptedAnswerer m_answers;
  // Declared after the answerer and so destroyed before it: questions asked while the program ends
  // still find their answers.
  StartedProgram m_program;
};

TEST_F(DocumentRequests, UntitledPagesCountOnAndAreDroppedWhenClosedWithoutProject) {
  OpenRequest &request = Frame().GetOpenRequest();
  request.kind = ProjectFileKind::Picture;
  request.mode = OpenMode::NewUntitled;
  NewDocument();
  // A bare new-document command repeats the last request.
  NewDocument();
  const std::vector<wxDocument *> docs = Documents();
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0]->GetTitle().utf8_string(), "page_Quillmar1*");
  EXPECT_EQ(docs[1]->GetTitle().utf8_string(), "page_Quillmar2*");
  EXPECT_TRUE(docs[0]->IsModified());
  ASSERT_NE(qmrGetSvgPageClass(u"page_Quillmar1"), nullptr);
  EXPECT_FALSE(Frame().GetBanner()->IsShown());

  // Closing asks to save; "No" drops the page of no project.
  m_answers.Push(IDNO);
  m_answers.Push(IDNO);
  // Deleting the last view deletes its document too, so the pointers in docs are not used after
  // this loop.
  for (wxDocument *doc : docs)
    ASSERT_TRUE(doc->Close() && doc->DeleteAllViews());
  EXPECT_TRUE(PumpUntil([&] { return Documents().empty(); }));
  EXPECT_EQ(qmrGetSvgPageClass(u"page_Quillmar1"), nullptr);
  EXPECT_EQ(Frame().GetLastActiveEditorView(), nullptr);
  EXPECT_EQ(Frame().GetPropertiesWnd()->GetCurrentNode(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return Frame().GetBanner()->IsShown(); }));
  // One question per document: "No" clears the modified flag and sets m_bChangesKept, so
  // OnSaveModified passes if the same close asks again.
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[0], "Save changes to page_Quillmar1*?");
}

TEST_F(DocumentRequests, StylesAndGlobalsAreRefusedAndLibrariesCannotBeUntitled) {
  struct Row {
    ProjectFileKind kind;
    OpenMode mode;
    // Documents open after the row, not made by it; the library row comes last because its
    // document stays open.
    std::size_t documents;
    std::vector<std::string> messages;
  };
  const Row rows[] = {
      {ProjectFileKind::Style, OpenMode::CreateNamed, 0, {"리소스 생성 이벤트 : DOC"}},
      {ProjectFileKind::Global,
       OpenMode::ShowExisting,
       0,
       {"글로벌 파일 생성 이벤트 입니다: error"}},
      {ProjectFileKind::HmiLibrary,
       OpenMode::NewUntitled,
       1,
       {"파일뷰의 DOC 생성은 픽쳐에서만 가능합니다.",
        "뷰의 파일 NEW의 생성은 PICTURE에서만 가능합니다."}},
  };
  // Refused documents use up a name as well: the style takes Quillmar1, the global file Quillmar2,
  // which leaves Quillmar3 for the library page.
  for (const Row &row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    ScriptedAnswerer answers;
    OpenRequest &request = Frame().GetOpenRequest();
    request.kind = row.kind;
    request.mode = row.mode;
    // No row's outcome depends on this name: two kinds are refused before it is used, and an
    // untitled page is named from the document's title.
    request.fileName = u"a.qmrr";
    NewDocument();
    EXPECT_TRUE(PumpUntil([&] { return Documents().size() == row.documents; }));
    std::vector<std::string> texts;
    for (const auto &message : answers.Messages())
      texts.push_back(ToUtf8(message.text));
    EXPECT_EQ(texts, row.messages);
  }
  // The refused library page keeps the document's own name; the close asks to save it.
  EXPECT_EQ(Documents()[0]->GetTitle().utf8_string(), "Quillmar3*");
  m_answers.Push(IDNO);
}

} // namespace
} // namespace qm::test

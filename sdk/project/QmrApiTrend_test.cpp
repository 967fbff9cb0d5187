/*
 * Checks the popup trend exports from creation through destruction to the entries written into a
 * saved project file. A fake window factory hands out trends that keep the kind, variables,
 * database and rectangle they were given, so the tests can compare the handle an export returns
 * with the project's own popup list. The exports take no project argument and work on the active
 * project, so a test sets one first and sets null again before that project is destroyed. The file
 * tests save the project and read the result back, once as raw UTF-16 text and once through the
 * XML reader.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/Xml.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Trend windows that remember where they were placed and count their destruction.
class TrendWindows : public FakeWindows {
public:
  // The owner is held by reference and its counter is written in the destructor, so the factory
  // has to outlive each trend it made.
  struct Trend : IDlgDBTrend {
    Trend(TrendWindows &owner, int kind, const CString &variables, CDBManager *database)
        : owner(owner), kind(kind), variables(variables), database(database) {}
    ~Trend() override { ++owner.trendsDestroyed; }
    WindowRect GetScreenRect() const override { return rect; }
    CString GetVariables() const override { return variables; }
    // Takes a size but stores edges: 11, 21, 310, 210 becomes left 11, top 21, right 321 and
    // bottom 231.
    void PlaceWindow(int x, int y, int width, int height) override {
      rect = {x, y, x + width, y + height};
    }
    TrendWindows &owner;
    int kind;
    CString variables;
    CDBManager *database;
    WindowRect rect;
  };
  std::unique_ptr<IDlgDBTrend> CreateDBTrend(void *, int kind, const CString &variables,
                                             CDBManager *database) override {
    return std::make_unique<Trend>(*this, kind, variables, database);
  }
  int trendsDestroyed = 0;
};

// Goes back to the interface pointer first and only then down to Trend. This holds only for
// handles of living trends that TrendWindows made.
TrendWindows::Trend *TrendOf(QmrWindow window) {
  return static_cast<TrendWindows::Trend *>(static_cast<IDlgDBTrend *>(window));
}

class PopupTrendTest : public ::testing::TestWithParam<bool> {
protected:
  // With and without a worker: the windows are made on the test's thread either way.
  PopupTrendTest() : project(nullptr, GetParam()) { SetActiveProject(&project); }
  ~PopupTrendTest() override { SetActiveProject(nullptr); }

  // Members are destroyed in reverse order: the project goes first, with the trends still in its
  // list, while the factory they count in is alive.
  qm::ScriptedAnswerer answers;
  TrendWindows windows;
  CQMRProject project;
};

TEST_P(PopupTrendTest, PlacesTheWindowAsAskedOrAtThePointer) {
  project.SetPointerPosition(123, -45);
  // All four placement values are 0, so the window opens at the pointer in the default size of 750
  // by 450. With the pointer at 123, -45 its right edge is 873 and its bottom edge 405.
  QmrWindow atPointer = qmrCreatePopupTrend(0, u"@a,@b", 0, 0, 0, 0);
  ASSERT_NE(atPointer, nullptr);
  const WindowRect rect = TrendOf(atPointer)->rect;
  EXPECT_EQ(rect.left, 123);
  EXPECT_EQ(rect.top, -45);
  EXPECT_EQ(rect.right - rect.left, 750);
  EXPECT_EQ(rect.bottom - rect.top, 450);
  EXPECT_EQ(TrendOf(atPointer)->kind, 0);
  EXPECT_EQ(TrendOf(atPointer)->variables, u"@a,@b");
  EXPECT_EQ(TrendOf(atPointer)->database, &project.GetDBManager());

  // Any placement value other than 0 takes all four as given.
  QmrWindow placed = qmrCreatePopupTrend(1, u"x", 0, 0, 0, 20);
  // One nonzero value, here the height, is enough to leave the pointer out of it: right is 0 + 0
  // and bottom is 0 + 20, a window without width.
  EXPECT_EQ(TrendOf(placed)->rect.right, 0);
  EXPECT_EQ(TrendOf(placed)->rect.bottom, 20);
  ASSERT_EQ(project.GetPopupTrendList().size(), 2u);
  // The kind is kept as a flag in the list record: 0 gives false and 1 gives true.
  EXPECT_FALSE(project.GetPopupTrendList()[0]->bType);
  EXPECT_TRUE(project.GetPopupTrendList()[1]->bType);
}

TEST_P(PopupTrendTest, DestroyingTwiceSaysTheTrendIsGone) {
  QmrWindow a = qmrCreatePopupTrend(0, u"a", 1, 2, 3, 4);
  QmrWindow b = qmrCreatePopupTrend(0, u"b", 1, 2, 3, 4);
  qmrDestoryPopupTrend(a);
  EXPECT_EQ(windows.trendsDestroyed, 1);
  EXPECT_TRUE(answers.Messages().empty());
  // The handle is stale by now. The call finds no record for it, shows the message and leaves both
  // the count and the other trend alone.
  qmrDestoryPopupTrend(a);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, u"Could not find Trend Pointer.");
  EXPECT_EQ(windows.trendsDestroyed, 1);
  ASSERT_EQ(project.GetPopupTrendList().size(), 1u);
  EXPECT_EQ(project.GetPopupTrendList()[0]->pWindow.get(), static_cast<IDlgDBTrend *>(b));

  // The list now holds b and this trend, so destroying all of them takes the count from 1 to 3.
  qmrCreatePopupTrend(1, u"c", 1, 2, 3, 4);
  qmrDestoryAllPopupTrend();
  EXPECT_EQ(windows.trendsDestroyed, 3);
  EXPECT_TRUE(project.GetPopupTrendList().empty());
}

INSTANTIATE_TEST_SUITE_P(Worker, PopupTrendTest, ::testing::Bool());

TEST(PopupTrendFileTest, TheProjectFileListsEachTrendWithItsKindAndPlace) {
  qm::ScriptedAnswerer answers;
  TrendWindows windows;
  const qm::test::TempFolder folder("qm_popup_trend");
  CQMRProject project;
  SetActiveProject(&project);
  QmrWindow db = qmrCreatePopupTrend(0, u"@level&\"x\"", 10, 20, 300, 200);
  // Kind 7 is written as LOGIC, while kind 0 is written as DB.
  qmrCreatePopupTrend(7, u"pump.speed", 5, 6, 70, 80);
  // Moved after it was made: the file takes the window's place at saving time.
  TrendOf(db)->PlaceWindow(11, 21, 310, 210);
  const auto file = folder.Path() / "trends.qmrp";
  ASSERT_TRUE(project.SaveProject(CString(qm::Utf8ToUtf16(file.string()))));
  SetActiveProject(nullptr);

  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text;
  // Starts at 2 to skip the first two bytes, where a UTF-16 file carries its byte order mark, and
  // joins each pair with the low byte first, so 3C 00 becomes "<". The casts to unsigned char keep
  // bytes of 0x80 and above from being sign-extended into the high half.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  // The ampersand and the quotes have to be escaped, since the variables stand inside a quoted
  // attribute.
  EXPECT_NE(text.find(u"\t<popup-trend x=\"11\" y=\"21\" width=\"310\" height=\"210\" type=\"DB\" "
                      u"variables=\"@level&amp;&quot;x&quot;\"/>\n"),
            std::u16string::npos);
  EXPECT_NE(text.find(u"\t<popup-trend x=\"5\" y=\"6\" width=\"70\" height=\"80\" type=\"LOGIC\" "
                      u"variables=\"pump.speed\"/>\n"),
            std::u16string::npos);
}

TEST(PopupTrendFileTest, AReaderGetsTheVariablesBackUnchanged) {
  qm::ScriptedAnswerer answers;
  TrendWindows windows;
  const qm::test::TempFolder folder("qm_popup_trend_text");
  CQMRProject project;
  SetActiveProject(&project);
  // An XML reader turns a literal tab or line break inside an attribute into a space, so these
  // characters come back unchanged only if they were written as character references. The two
  // spaces in a row must survive as well.
  const CString variables(u"<a> & 'b'\t\"c\"\r\nd  e");
  qmrCreatePopupTrend(0, variables, 1, 2, 3, 4);
  const auto file = folder.Path() / "trends.qmrp";
  ASSERT_TRUE(project.SaveProject(CString(qm::Utf8ToUtf16(file.string()))));
  SetActiveProject(nullptr);

  qm::XmlDocument document;
  ASSERT_EQ(document.LoadFile(CString(qm::Utf8ToUtf16(file.string()))), qm::XmlLoadStatus::Ok);
  const pugi::xml_node trend = document.Root().child("popup-trend");
  ASSERT_TRUE(trend);
  EXPECT_EQ(qm::Utf8ToUtf16(trend.attribute("variables").value()),
            std::u16string(variables.View()));
}

// There is no TrendWindows object in this test, so even with an active project no factory can make
// a window. Creation then gives null and adds no record, and the destroy exports accept the
// missing project.
TEST(PopupTrendFileTest, NothingWithoutProjectOrWindowFactory) {
  EXPECT_EQ(qmrCreatePopupTrend(0, u"a", 0, 0, 0, 0), nullptr);
  qmrDestoryPopupTrend(nullptr);
  qmrDestoryAllPopupTrend();
  CQMRProject project;
  SetActiveProject(&project);
  EXPECT_EQ(qmrCreatePopupTrend(0, u"a", 0, 0, 0, 0), nullptr);
  EXPECT_TRUE(project.GetPopupTrendList().empty());
  SetActiveProject(nullptr);
}

} // namespace

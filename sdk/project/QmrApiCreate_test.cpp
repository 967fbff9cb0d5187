/*
 * Calls the page creators, 2D and 3D, and reads the resulting nodes back from the page.
 * Synchronous creators hand back their node; the Async ones leave a request in the project's
 * queue, which the fixture's tests run or drop by hand. Both forms are compared through the text a
 * node saves to, with generated ids masked, so a value lost on one route shows as a difference.
 * The last test uses a project built to work through its queue without such help, to check the
 * order of requests.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/File.h"
#include "platform/Utf.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/CreationRecords.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Transform.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace {

// A page whose subtrees can be written as the page file writes them.
class Page : public TestPage {
public:
  explicit Page(CQMRProject *project)
      : TestPage(project, ProjectFileKind::Picture, u"picture\\made.svg") {}
  // The node's element with its subtree, generated ids masked.
  std::string Saved(CSvgNodeBase *node) {
    // Saving covers the whole subtree, so two nodes compare equal only if their children match
    // too.
    qm::MemoryWriter out;
    SvgItemSave(&out, node, 0);
    return Masked(out);
  }
  // The writer holds UTF-16 with the low byte first, so the bytes 0x41 0x00 become 0x0041, "A".
  // The condition i + 1 < size copes with an empty buffer, where size - 1 would wrap around, and
  // ignores an odd last byte.
  static std::string Masked(const qm::MemoryWriter &out) {
    std::u16string text;
    const auto &bytes = out.Bytes();
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    // Generated ids differ from node to node, so "ID_3fA" becomes "ID_*" before comparison; an id
    // given by the caller, such as "same", stays readable.
    return std::regex_replace(qm::ToUtf8(CString(text.c_str())), std::regex("ID_[0-9A-Za-z]+"),
                              "ID_*");
  }
};

class Page3D : public X3DTestPage {
public:
  explicit Page3D(CQMRProject *project) : X3DTestPage(project) {}
  std::string Saved(CX3DNodeBase *node) {
    qm::MemoryWriter out;
    X3dItemSave(&out, node, 0);
    return Page::Masked(out);
  }
};

std::string AttributeOf(CSvgNodeBase *node, const char16_t *name) {
  // Zeroed first, so no stray stack contents reach the conversion if GetAttribute writes nothing.
  VariableStruct value{};
  node->GetAttribute(name, &value);
  return qm::ToUtf8(CString(value.value));
}

class CreateApiTest : public ::testing::Test {
protected:
  // Creators look up the active project and return null without one, so it is set before each test
  // body and cleared before the project goes away.
  CreateApiTest() { SetActiveProject(&project); }
  ~CreateApiTest() override { SetActiveProject(nullptr); }

  // The worker's complaints about a 3D record (a use of a missing symbol is reported too, by
  // its page).
  int CarrierReports() const {
    int count = 0;
    // Each report adds at most one, even if it contains both texts, because the two searches are
    // joined by "or".
    for (const CQMRProject::Report &report : project.GetReports())
      count += qm::ToUtf8(report.message).find("Create3DObjectEvent") != std::string::npos ||
               qm::ToUtf8(report.message).find("정보가 없습니다") != std::string::npos;
    return count;
  }

  CQMRProject project;
  // Both pages keep to the project's lifetime: they are declared after it and therefore destroyed
  // before it.
  Page page{&project};
  Page3D page3D{&project};
};

TEST_F(CreateApiTest, EachCreatorPutsItsValuesOnThePage) {
  auto *line = dynamic_cast<CSvgNodeGbase *>(qmrCreateLine(&page, u"l1", 1, 2, 3, 4, 7, 8));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Get_pg_type(), DEF_NODE_LINE);
  EXPECT_EQ(static_cast<CSvgNodeLine *>(static_cast<CSvgNodeBase *>(line))->Get_x2(), 3.0f);
  // The call passes no stroke values, so the cap, join and opacity checked here are the creator's
  // own defaults.
  EXPECT_EQ(line->Get_stroke_linecap(), 512);
  EXPECT_EQ(line->Get_stroke_linejoin(), 8192);
  EXPECT_EQ(line->Get_stroke_opacity(), 1.0f);
  // The last two arguments, 7 and 8, become the translation. The searched text stops before the
  // closing quote, so further transform parts may follow.
  EXPECT_NE(page.Saved(line).find("transform=\"translate(7,8)"), std::string::npos)
      << page.Saved(line);
  EXPECT_EQ(page.GetObjectById(page.GetRootObject(), u"l1", 0), line);

  auto *circle = dynamic_cast<CSvgNodeEllipse *>(qmrCreateCircle(&page, u"c1", 5, 10, 20, 0, 0));
  ASSERT_NE(circle, nullptr);
  // Circles and ellipses share one node class, so the cast alone would accept either; the type
  // code tells them apart.
  EXPECT_EQ(circle->Get_pg_type(), DEF_NODE_CIRCLE);
  EXPECT_EQ(circle->Get_r(), 5.0f) << "the radius comes first";
  EXPECT_EQ(circle->Get_cx(), 10.0f);
  EXPECT_EQ(circle->Get_cy(), 20.0f);
  EXPECT_EQ(circle->Get_stroke_linejoin(), 8192);

  auto *text = dynamic_cast<CSvgNodeText *>(qmrCreateText(&page, u"t1", 1, 2, 0, 0, u"hi", 0, 0));
  ASSERT_NE(text, nullptr);
  // No argument is 20, so this size is a default as well.
  EXPECT_EQ(text->Get_font_size(), 20.0f);
  EXPECT_EQ(text->Get_text(), u"hi");
  EXPECT_EQ(text->Get_stroke_linecap(), 512);

  auto *path = dynamic_cast<CSvgNodeGbase *>(qmrCreatePath(&page, u"p1", u"M 0 0 L 5 5", 0, 0));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Get_pg_type(), DEF_NODE_PATH);
  EXPECT_EQ(AttributeOf(path, u"d"), "M 0 0 L 5 5");
  EXPECT_EQ(path->Get_stroke_linecap(), 512);
  EXPECT_EQ(path->Get_stroke_linejoin(), 0) << "a path joins by code 0";

  auto *trend = dynamic_cast<CSvgNodePgTrend *>(qmrCreateTrend(&page, u"tr", 0, 0, 200, 100, 0, 0));
  ASSERT_NE(trend, nullptr);
  // Unlike the line above, whose opacity defaults to 1.
  EXPECT_EQ(trend->Get_stroke_opacity(), 0.0f) << "a new trend has no frame stroke";
  EXPECT_EQ(trend->Get_width(), 200.0);

  auto *box = dynamic_cast<CSvgNodePgEditBox *>(
      qmrCreateEditbox(&page, u"e1", 1, 2, 30, 40, u"typed", 0, 0));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Get_pg_type(), DEF_NODE_PG_EDITBOX);
  EXPECT_EQ(box->Get_text(), u"typed");
  EXPECT_EQ(box->Get_width(), 30.0f);

  auto *use = dynamic_cast<CSvgNodeUse *>(qmrCreateUse(&page, u"u1", 0, 0, u"#pump", u"hmi", 3, 4));
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->Get_href(), u"#pump");
  EXPECT_EQ(CString(use->Get_type()), u"hmi");

  auto *image = dynamic_cast<CSvgNodeImage *>(
      qmrCreateImage(&page, u"i1", 0, 0, 10, 10, u"image\\a.png", 0, 0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CString(image->Get_href()), u"image\\a.png");

  // An empty id is made by the page; the node carries it and the page finds it by it.
  CSvgNodeBase *unnamed = qmrCreateRect(&page, u"", 1, 1, 2, 2, 0, 0);
  ASSERT_NE(unnamed, nullptr);
  // The id is read from the node because the caller cannot know it in advance.
  const CString made = unnamed->Get_id();
  EXPECT_TRUE(made.Left(3) == u"ID_") << qm::ToUtf8(made);
  EXPECT_EQ(page.GetObjectById(page.GetRootObject(), made, 0), unnamed);
  EXPECT_NE(qmrCreatePolygon(&page, nullptr, u"0,0 1,0 1,1", 0, 0), nullptr) << "a null id";

  auto *cube = dynamic_cast<CX3D_Box *>(qmrCreate3DBox(&page3D, u"b1", 2, 1, 2, 3));
  ASSERT_NE(cube, nullptr);
  // One edge length, 2, fills the box size, and the remaining 1, 2, 3 are its position.
  EXPECT_EQ(cube->Get_size()[0], 2.0f);
  EXPECT_EQ(cube->Get_size()[2], 2.0f);
  // The creator returns the geometry, but the position is kept on the Transform above it, so the
  // page is asked for that node. The z value, 3, is the third entry.
  auto *placed = dynamic_cast<CX3D_Transform *>(page3D.GetTransformFromGeometry(cube));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Get_translation()[2], 3.0f);
  // The arguments run radius 4, height 5, subdivision 6, then the position.
  auto *cone = dynamic_cast<CX3D_Cone *>(qmrCreate3DCone(&page3D, u"k1", 4, 5, 6, 0, 0, 0));
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->Get_bottomRadius(), 4.0f);
  EXPECT_EQ(cone->Get_height(), 5.0f);
  EXPECT_EQ(cone->Get_subdivision(), 6.0f);
  EXPECT_EQ(CarrierReports(), 0) << "the carriers hold what the worker needs";
}

// One pair of creators: the synchronous one returns its node, the Async one leaves it as the
// last child of the root (3D: of the scene, under its Transform and Shape).
struct Pair {
  const char *name;
  // A pair fills either the 2D or the 3D functions and leaves the others null; the test loop picks
  // its branch by whether sync2D is set.
  std::function<CSvgNodeBase *(CSvgHandler *)> sync2D;
  std::function<void(CSvgHandler *)> async2D;
  std::function<CX3DNodeBase *(CX3DHandler *)> sync3D;
  std::function<void(CX3DHandler *)> async3D;
};

// Builds a Pair from one creator name: qmrCreateRect gives the label "qmrCreateRect", a call to
// qmrCreateRect and a call to qmrCreateRectAsync. Both calls get the same pasted arguments, so the
// Async form must take the same parameter list. The id is fixed to "same" because the test
// searches for it later.
#define QMR_PAIR_2D(name, ...)                                                                               \
  Pair {                                                                                                     \
#name,                                                                                                   \
        [](CSvgHandler *                                                                                     \
           p) { return name(p, u"same", __VA_ARGS__); },                                                     \
                                                      [](CSvgHandler *                                       \
                                                         p) { name##Async(p, u"same",                        \
                                                                          __VA_ARGS__); },       \
                                                                                                    nullptr, \
                                                                                                    nullptr  \
  }
// The two leading nulls fill the 2D slots; the initialisers must follow the member order of Pair.
#define QMR_PAIR_3D(name, ...)                                                                        \
  Pair {                                                                                              \
#name, nullptr, nullptr,                                                                          \
        [](CX3DHandler *                                                                              \
           p) { return name(p, u"same", __VA_ARGS__); },                                              \
                                                      [](CX3DHandler *                                \
                                                         p) { name##Async(p, u"same",                 \
                                                                          __VA_ARGS__); } \
  }

TEST_F(CreateApiTest, SyncAndAsyncCreatorsMakeTheSameNode) {
  const Pair pairs[] = {
      QMR_PAIR_2D(qmrCreateLine, 1, 2, 3, 4, 5, 6),
      QMR_PAIR_2D(qmrCreatePolyline, u"0,0 5,5 9,1", 2, 3),
      QMR_PAIR_2D(qmrCreatePolygon, u"0,0 5,0 5,5", 2, 3),
      QMR_PAIR_2D(qmrCreateCircle, 5, 10, 20, 1, 1),
      QMR_PAIR_2D(qmrCreateEllipse, 5, 6, 10, 20, 1, 1),
      QMR_PAIR_2D(qmrCreateRect, 1, 2, 30, 40, 5, 6),
      QMR_PAIR_2D(qmrCreateText, 1, 2, 3, 4, u"words", 5, 6),
      QMR_PAIR_2D(qmrCreateEditbox, 1, 2, 30, 40, u"typed", 5, 6),
      QMR_PAIR_2D(qmrCreateImage, 1, 2, 30, 40, u"image\\a.png", 5, 6),
      QMR_PAIR_2D(qmrCreateTrend, 1, 2, 300, 200, 5, 6),
      QMR_PAIR_2D(qmrCreatePath, u"M 0 0 L 10 10 Z", 5, 6),
      QMR_PAIR_2D(qmrCreateUse, 1, 2, u"#pump", u"hmi", 5, 6),
      QMR_PAIR_3D(qmrCreate3DLineSet, u"0 0 0, 1 1 1", 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DFaceSet, u"0 0 0, 1 0 0, 1 1 0", u"0 1 2 -1", 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DCylinder, 4, 1, 16, 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DSphere, 2, 24, 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DCone, 2, 4, 12, 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DBox, 2, 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DText, u"label", u"BOLD", 3, 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DInline, u"part.x3d", 1, 2, 3),
      QMR_PAIR_3D(qmrCreate3DTerrain, 100, 8, 1, 2, 3),
  };
  for (const Pair &pair : pairs) {
    // New pages for each pair, since every node has the id "same" and an earlier one would be
    // found instead.
    Page waited(&project), posted(&project);
    Page3D waited3D(&project), posted3D(&project);
    std::string made, later;
    if (pair.sync2D) {
      CSvgNodeBase *node = pair.sync2D(&waited);
      ASSERT_NE(node, nullptr) << pair.name;
      made = waited.Saved(node);
      pair.async2D(&posted);
      // Exactly one also shows that the synchronous call before it left nothing in the queue.
      EXPECT_EQ(project.GetQueuedRequestCount(), 1u) << pair.name << " returns before the worker";
      project.ExecutePendingRequests();
      // The Async form returns no pointer, so the node is looked up by its id once the queue has
      // run.
      later = posted.Saved(posted.GetObjectById(posted.GetRootObject(), u"same", 0));
    } else {
      CX3DNodeBase *node = pair.sync3D(&waited3D);
      ASSERT_NE(node, nullptr) << pair.name;
      // Saved from the Transform down, so that position and appearance are compared along with the
      // geometry.
      made = waited3D.Saved(waited3D.GetTransformFromGeometry(node));
      pair.async3D(&posted3D);
      EXPECT_EQ(project.GetQueuedRequestCount(), 1u) << pair.name << " returns before the worker";
      project.ExecutePendingRequests();
      CX3DNodeBase *scene = posted3D.Scene();
      CX3DNodeBase *top = scene != nullptr ? scene->GetFirstChild() : nullptr;
      // New 3D content is appended to the scene, so the last child is the Transform just made. A
      // missing scene leaves top null.
      while (top != nullptr && top->GetNextSibling() != nullptr)
        top = top->GetNextSibling();
      later = posted3D.Saved(top);
    }
    // Guards the comparison below, which two empty texts would also pass.
    EXPECT_NE(made.find("same"), std::string::npos) << pair.name << ": " << made;
    EXPECT_EQ(made, later) << pair.name;
  }
  EXPECT_EQ(CarrierReports(), 0);
}

#undef QMR_PAIR_3D
#undef QMR_PAIR_2D

TEST_F(CreateApiTest, AnAsyncRecordIsFreedWhetherItRunsOrIsDropped) {
  // The dropped round comes first: once a round has run, the page holds "t" and the lookup could
  // no longer show that a dropped request made nothing.
  for (const bool run : {false, true}) {
    // A text carries its words in a child node, so its record is a tree of two and shows whether
    // the child is freed along with its parent.
    qmrCreateTextAsync(&page, u"t", 0, 0, 0, 0, u"words", 0, 0);
    qmrCreate3DBoxAsync(&page3D, u"b", 1, 0, 0, 0);
    // Requests leave the queue in the order they came, so this is the text and the box stays
    // queued.
    std::unique_ptr<ProjectRequest> request = project.PopRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->nCode, 22);
    auto *record = static_cast<CSvgNodeBase *>(request->pFirst);
    CSvgNodeBase *content = record->GetFirstChild();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(CSvgNodeBase::IsLiveNode(record) && CSvgNodeBase::IsLiveNode(content));
    if (run)
      project.ExecuteRequest(std::move(request));
    else
      request.reset();
    // Both pointers are stale by now and serve only as values for the live check; they must not be
    // dereferenced.
    EXPECT_FALSE(CSvgNodeBase::IsLiveNode(record)) << run;
    EXPECT_FALSE(CSvgNodeBase::IsLiveNode(content)) << run;
    // The record is gone in both rounds, so the node on the page is a separate object that exists
    // only if the request ran.
    EXPECT_EQ(page.GetObjectById(page.GetRootObject(), u"t", 0) != nullptr, run);
    // The 3D record goes with its request too (the sanitizer build sees a leak).
    if (run)
      project.ExecutePendingRequests();
    else
      project.ClearRequests();
    // The next round pops the first request and expects the text, so nothing may be left over from
    // this one.
    EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
  }
}

TEST_F(CreateApiTest, NothingIsMadeWithoutAPageOrProject) {
  EXPECT_EQ(qmrCreateRect(nullptr, u"r", 0, 0, 1, 1, 0, 0), nullptr);
  qmrCreateRectAsync(nullptr, u"r", 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(qmrCreate3DBox(nullptr, u"b", 1, 0, 0, 0), nullptr);
  qmrCreate3DBoxAsync(nullptr, u"b", 1, 0, 0, 0);
  // Queued requests are counted as well as results, because the Async creators return nothing that
  // could show a refusal.
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
  SetActiveProject(nullptr);
  EXPECT_EQ(qmrCreateRect(&page, u"r", 0, 0, 1, 1, 0, 0), nullptr);
  qmrCreateRectAsync(&page, u"r", 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(qmrCreate3DSphere(&page3D, u"s", 1, 8, 0, 0, 0), nullptr);
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
  // An untouched root shows that the calls without a project did not reach the page by some other
  // way.
  EXPECT_EQ(page.GetRootObject()->GetFirstChild(), nullptr);
}

TEST(CreateApiWorkerTest, ASynchronousCreatorReturnsOnceTheWorkerMadeEverythingBefore) {
  // With true as the second argument the queue is worked off without ExecutePendingRequests, which
  // this test never calls. The creators also find this project as the active one with no
  // SetActiveProject call here.
  CQMRProject project(nullptr, true);
  Page page(&project);
  for (int i = 0; i < 50; ++i)
    qmrCreateRectAsync(&page, nullptr, static_cast<float>(i), 0, 1, 1, 0, 0);
  // This request queues behind the 50 posted ones, so its return means they are done too, and the
  // tree can be walked without the worker changing it.
  CSvgNodeBase *last = qmrCreateRect(&page, u"last", 0, 0, 1, 1, 0, 0);
  ASSERT_NE(last, nullptr);
  int count = 0;
  CSvgNodeBase *tail = nullptr;
  // The count rises together with the step to the next sibling, so it equals the number of
  // children, and tail keeps the last node that was not null.
  for (CSvgNodeBase *node = page.GetRootObject()->GetFirstChild(); node != nullptr;
       node = node->GetNextSibling(), ++count)
    tail = node;
  // 50 posted rectangles and the one waited for; the check on tail adds that the waited one was
  // appended last.
  EXPECT_EQ(count, 51);
  EXPECT_EQ(tail, last);
  SetActiveProject(nullptr);
}

} // namespace

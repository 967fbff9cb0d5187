/*
 * Runs the renderer on small pages built in code and judges it by pixels read back, by the picked
 * object and by what the project records. The fixture joins a page, a front buffer and a 256 by
 * 256 renderer, and routes the project's callbacks into globals that start cleared for each test.
 * Draw renders a frame and copies it out of the front buffer; Click draws first, then presses and
 * releases. Tests that bind their own page in a loop bind the fixture's page again before theirs
 * goes out of scope. The parser of hit records is tested without a window, on hand-written
 * buffers.
 */
#include "tests/support/TreePaths.h"
#include "tests/support/WindowTestSupport.h"

#include "sdk/view/OpenGLHandler.h"

#include "platform/gfx/FrontBuffer.h"
#include "sdk/project/QMRProject.h"
#include "sdk/view/QMR3D_Base.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Background.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_X3DBoundedObject.h"
#include "tests/support/TempFolder.h"
#include "tests/support/X3DPageTestSupport.h"
#include "tests/tools/RenderTestTools.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

namespace {

constexpr int kSize = 256;
constexpr int kCentre = kSize / 2;

using qm::test::Frame;
using qm::test::Rgba;

// A wide band rather than an exact colour, because lighting changes the shade of a face.
bool IsRed(const Rgba &c) {
  return c.r > 100 && c.g < 40 && c.b < 40;
}
bool IsGreen(const Rgba &c) {
  return c.g > 100 && c.r < 60 && c.b < 60;
}

// The callbacks below capture nothing, so they leave their results in globals. The fixture's
// constructor resets these, or one test would see the clicks of another.
CX3DNodeBase *g_selected = nullptr;
int g_selectCalls = 0;
int g_tool = 0;

class RendererTest : public X3DPageTest {
protected:
  RendererTest() {
    renderer.SetFrontBuffer(frontBuffer);
    renderer.Resize(kSize, kSize);
    g_selected = nullptr;
    g_selectCalls = 0;
    g_tool = 0;
    project.SetCallBackSelectEvent3D([](void *, CX3DNodeBase *node) {
      g_selected = node;
      ++g_selectCalls;
    });
    project.SetCallBackSelect3DToolBar([](int tool) { g_tool = tool; });
  }
  // Unhooks the callbacks, so that later project events do not write into the globals.
  ~RendererTest() override {
    project.SetCallBackSelectEvent3D(nullptr);
    project.SetCallBackSelect3DToolBar(nullptr);
  }

  // The pixels come from the front buffer the renderer publishes to, not from GL, so a test sees
  // what a window would be given.
  Frame Draw() {
    EXPECT_TRUE(renderer.DrawFrame());
    Frame frame;
    frontBuffer->Copy(frame.pixels, frame.size, frame.stride);
    return frame;
  }
  // A box of that edge at the point with a diffuse colour ("r,g,b"), bound afresh.
  CX3DNodeBase *AddBox(float edge, const float *at, const char16_t *colour = u"1,0,0") {
    CX3DNodeBase *box = page.Create_Box(nullptr, u"", edge, edge, edge, at);
    page.UpdateAttribute(page.GetMaterialFromGeometry(box), u"diffuseColor", colour, false, false);
    page.UpdateAttribute(page.GetMaterialFromGeometry(box), u"transparency", u"1", false, false);
    renderer.SetX3DHandler(&page);
    return box;
  }
  // A press and release after a frame, as a window shows one before any click.
  void Click(int x, int y) {
    Draw();
    renderer.OnLButtonDown(x, y);
    renderer.OnLButtonUp(x, y);
  }

  // Members are destroyed in reverse order: the renderer goes first, while the page and the front
  // buffer it uses still exist.
  X3DTestPage page{&project};
  std::shared_ptr<qm::gfx::FrontBuffer> frontBuffer = std::make_shared<qm::gfx::FrontBuffer>();
  COpenGLHandler renderer{nullptr, &project};
};

constexpr float kOrigin[] = {0, 0, 0};

// With a height of 0 the frame is refused before anything is set up; the same renderer then draws
// and initialises once it has a real size.
TEST_F(RendererTest, AFrameWaitsForAWindowWithAHeight) {
  COpenGLHandler flat(nullptr, &project);
  flat.SetClientSize(kSize, 0);
  EXPECT_FALSE(flat.DrawFrame());
  EXPECT_FALSE(flat.IsInitialized());
  flat.Resize(kSize, kSize);
  EXPECT_TRUE(flat.DrawFrame());
  EXPECT_TRUE(flat.IsInitialized());
  EXPECT_NE(flat.GetChartFontBase(), 0u) << "the first frame builds the chart-label font";
}

// The sky lags by one frame: the frame that first meets the Background is still cleared in black,
// and the next one uses its colour.
TEST_F(RendererTest, TheFrameAfterABackgroundIsClearedWithItsSky) {
  renderer.SetX3DHandler(&page);
  EXPECT_EQ(Draw().At(4, 4), (Rgba{0, 0, 0, 255}));
  CX3DNodeBase *background = page.Add(page.Scene(), DEF_X3D_BACKGROUND);
  page.UpdateAttribute(background, u"skyColor", u"0,0,1", false, false);
  EXPECT_EQ(Draw().At(4, 4), (Rgba{0, 0, 0, 255})) << "met during this frame";
  EXPECT_EQ(Draw().At(4, 4), (Rgba{0, 0, 255, 255}));
}

TEST_F(RendererTest, TheCameraLooksAtTheOriginFromNegativeYAboveTheGrid) {
  AddBox(100, kOrigin);
  Frame frame = Draw();
  EXPECT_TRUE(IsRed(frame.At(kCentre, kCentre))) << frame.At(kCentre, kCentre);
  // The eye sits near (0, -1371, 499): a box on the line from there to the origin hides the
  // origin's box from the centre.
  const float between[] = {0, -1371 * 0.5f, 499 * 0.5f};
  // The small box stands half way to the eye, at (0, -685.5, 249.5), so blue at the centre proves
  // both the viewing direction and the depth test.
  AddBox(20, between, u"0,0,1");
  frame = Draw();
  const Rgba centre = frame.At(kCentre, kCentre);
  EXPECT_GT(centre.b, 100) << centre;
  EXPECT_LT(centre.r, 40) << centre;
  // Up the screen is up the z axis.
  const float above[] = {0, 0, 300};
  AddBox(60, above, u"0,1,0");
  frame = Draw();
  int greenRow = -1;
  // Scans the centre column from the top down to the middle and stops at the first green row; -1
  // is left when there is none.
  for (int y = 0; y < kCentre && greenRow < 0; ++y)
    if (IsGreen(frame.At(kCentre, y)))
      greenRow = y;
  EXPECT_GE(greenRow, 0) << "the box above the origin shows above the centre";
}

// A 3D page view closed and opened again, as the program does: the first renderer draws on the
// worker and is destroyed on another thread while its context is still current on the worker
// (as the thread the worker is parked for does); the next one draws on the same worker.
TEST_F(RendererTest, ARendererMadeAfterOneDestroyedOffTheWorkerDrawsOnTheWorker) {
  AddBox(100, kOrigin);
  const auto centreOf = [this](COpenGLHandler &drawn) {
    drawn.SetFrontBuffer(frontBuffer);
    drawn.Resize(kSize, kSize);
    drawn.SetX3DHandler(&page);
    EXPECT_TRUE(drawn.DrawFrame());
    Frame frame;
    frontBuffer->Copy(frame.pixels, frame.size, frame.stride);
    return frame.At(kCentre, kCentre);
  };
  auto first = std::make_unique<COpenGLHandler>(nullptr, &project);
  Rgba before{}, after{};
  // The two promises fix the order: the worker draws, this thread destroys the first renderer, and
  // only then does the worker build the second.
  std::promise<void> drawn, destroyed;
  std::thread worker([&] {
    before = centreOf(*first);
    drawn.set_value();
    // Keeps the worker alive and idle, so the first renderer's context is still current on it
    // during the destruction.
    destroyed.get_future().wait();
    COpenGLHandler second(nullptr, &project);
    after = centreOf(second);
  });
  drawn.get_future().wait();
  // This thread has its own renderer current: the first one's deletions must not reach it.
  ASSERT_TRUE(renderer.DrawFrame());
  const unsigned fonts = renderer.GetChartFontBase();
  // Runs on this thread, whose current context belongs to the fixture's renderer. List numbers are
  // valid per context, so deleting them here by number would hit the wrong fonts.
  first.reset();
  destroyed.set_value();
  worker.join();
  EXPECT_TRUE(IsRed(before)) << before;
  EXPECT_TRUE(IsRed(after)) << after;
  ASSERT_TRUE(renderer.MakeCurrent());
  EXPECT_TRUE(glIsList(fonts)) << "this thread's renderer keeps its font lists";
}

// Leaving edit mode takes away the grid alone: its pixel turns black, while the cube of the axes
// keeps exactly the same colour.
TEST_F(RendererTest, GridAndAxesShowOnlyWhileEditing) {
  renderer.SetX3DHandler(&page);
  Frame frame = Draw();
  // The grid's y axis runs up the middle of the lower half; the axes cube sits at (90, 90)
  // from the bottom-left corner.
  const Rgba grid = frame.At(kCentre, kSize - 30);
  EXPECT_GT(grid.g, grid.r) << grid;
  EXPECT_GT(grid.g, grid.b) << grid;
  const Rgba cube = frame.At(90, kSize - 90);
  EXPECT_GT(cube.r, 100) << cube;
  // Equal channels mean grey, which tells the cube from the coloured lines.
  EXPECT_EQ(cube.r, cube.g);
  EXPECT_EQ(cube.g, cube.b);
  renderer.SetEditMode(false);
  frame = Draw();
  EXPECT_EQ(frame.At(kCentre, kSize - 30), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(frame.At(90, kSize - 90), cube) << "the axes stay";
}

TEST_F(RendererTest, ThePickedShapeIsHighlightedInGreen) {
  // The box is grey, so its own faces never count as green.
  CX3DNodeBase *box = AddBox(100, kOrigin, u"0.5,0.5,0.5");
  const auto greenPixels = [](const Frame &frame) {
    int count = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        count += IsGreen(frame.At(x, y)) ? 1 : 0;
    return count;
  };
  // The grid is greenish too, so it is switched off before counting. The count before picking
  // covers the green that remains, and 50 pixels more must come from the highlight.
  renderer.SetEditMode(false);
  const int before = greenPixels(Draw());
  renderer.SetPickedObject(renderer.FindRenderObject(box));
  EXPECT_GT(greenPixels(Draw()), before + 50);
}

TEST_F(RendererTest, AShapeNotRenderedGetsNoPickName) {
  CX3DNodeBase *hidden = AddBox(100, kOrigin);
  const float aside[] = {300, 0, 0};
  CX3DNodeBase *shown = AddBox(100, aside);
  X3DNodeAs<CX3D_X3DBoundedObject>(hidden->GetParent())->Set_render(false);
  // 7 is a marker on both objects. Drawing gives the shown one the first name, 0, and leaves the
  // hidden one's marker, which proves the hidden shape was passed over in the numbering.
  renderer.FindRenderObject(shown)->SetLoadIndex(7);
  renderer.FindRenderObject(hidden)->SetLoadIndex(7);
  const Frame frame = Draw();
  EXPECT_FALSE(IsRed(frame.At(kCentre, kCentre)));
  EXPECT_EQ(renderer.FindRenderObject(shown)->GetLoadIndex(), 0);
  EXPECT_EQ(renderer.FindRenderObject(hidden)->GetLoadIndex(), 7);
}

// The box behind lies on the line of sight beyond the origin, at (0, 274.2, -99.8), so both boxes
// are under the pointer. Building them in either order shows that depth decides the pick and not
// the order of drawing.
TEST_F(RendererTest, AClickPicksTheFrontBoxWhateverTheirOrder) {
  const float behind[] = {0, 1371 * 0.2f, -499 * 0.2f};
  for (bool frontFirst : {true, false}) {
    X3DTestPage scene(&project);
    CX3DNodeBase *front = nullptr;
    for (bool isFront : {frontFirst, !frontFirst}) {
      CX3DNodeBase *box = scene.Create_Box(nullptr, u"", 100, 100, 100, isFront ? kOrigin : behind);
      if (isFront)
        front = box;
    }
    renderer.SetX3DHandler(&scene);
    Draw();
    Click(kCentre, kCentre);
    EXPECT_EQ(renderer.GetPickedShape(), front) << frontFirst;
    EXPECT_EQ(g_selected, front->GetParent()) << "the host hears of the Shape";
    // The scene ends with this pass of the loop, so the renderer must let go of it first.
    renderer.SetX3DHandler(&page);
  }
}

TEST_F(RendererTest, EmptySpaceOrTheGridPicksNothingAndHandsTheRoot) {
  AddBox(100, kOrigin);
  // The second point, (128, 226), is on the grid's y axis. The grid is drawn there, yet it must
  // count as empty space.
  for (const auto &[x, y] : {std::pair{4, 4}, std::pair{kCentre, kSize - 30}}) {
    Click(x, y);
    EXPECT_EQ(renderer.GetPickedObject(), nullptr);
    EXPECT_EQ(g_selected, page.GetRootObject());
  }
  // A press at x = -1 is turned away; the count of 2 comes from the two clicks of the loop.
  renderer.OnLButtonDown(-1, 10);
  EXPECT_EQ(g_selectCalls, 2) << "nothing happens outside the client area";
}

// Builds by hand the tree that loading an Inline would give. The nodes sit below the Inline and
// also carry it through SetInline; the pick climbs the parents from the box and ends at the
// Inline, not at the Shape.
TEST_F(RendererTest, GeometryLoadedByAnInlinePicksTheInline) {
  CX3DNodeBase *inlineNode = page.Add(page.Scene(), DEF_X3D_INLINE);
  CX3DNodeBase *transform = page.Add(inlineNode, DEF_X3D_TRANSFORM);
  CX3DNodeBase *shape = page.Add(transform, DEF_X3D_SHAPE);
  CX3DNodeBase *box = page.Add(shape, DEF_X3D_BOX);
  page.UpdateAttribute(box, u"size", u"100,100,100", false, false);
  for (CX3DNodeBase *node : {transform, shape, box}) {
    page.UpdateNodeAttribute(node);
    node->SetInline(inlineNode);
  }
  renderer.SetX3DHandler(&page);
  Click(kCentre, kCentre);
  ASSERT_NE(renderer.GetPickedObject(), nullptr);
  EXPECT_EQ(renderer.GetPickedShape(), inlineNode);
  EXPECT_EQ(g_selected, inlineNode);
}

TEST_F(RendererTest, TheSphereToolMakesASphereAndResets) {
  renderer.SetX3DHandler(&page);
  project.SetSelect3DTool(DEF_X3D_SPHERE);
  // The corner is empty, so the pick after the press can only be the sphere the tool made.
  renderer.OnLButtonDown(4, 4);
  CX3DNodeBase *made = renderer.GetPickedShape();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Get_pg_type(), DEF_X3D_SPHERE);
  EXPECT_EQ(X3DNodeAs<CX3D_Sphere>(made)->Get_radius(), 5.0f);
  // The tool wraps its geometry: the sphere's parent is a Shape, above that a Transform, and above
  // that the Scene.
  EXPECT_EQ(made->GetParent()->GetParent()->GetParent(), page.Scene());
  renderer.OnLButtonUp(4, 4);
  // The release puts the tool back to -1, and the toolbar's callback hears of it.
  EXPECT_EQ(project.GetSelect3DTool(), -1);
  EXPECT_EQ(g_tool, -1);
  EXPECT_EQ(g_selected, made->GetParent());
}

// A grey sphere and a grey cone, picked: the light shades each by the angle of its surface to
// the light, brightest where it faces the eye; their green outlines leave the axes' cube filled.
TEST_F(RendererTest, RoundShapesShadeByTheirAngleToTheLight) {
  for (const int type : {DEF_X3D_SPHERE, DEF_X3D_CONE}) {
    X3DTestPage scene(&project);
    CX3DNodeBase *shape = type == DEF_X3D_SPHERE
                              ? scene.Create_Sphere(nullptr, u"", 150, 24, kOrigin)
                              : scene.Create_Cone(nullptr, u"", 150, 300, 24, kOrigin);
    scene.UpdateAttribute(scene.GetMaterialFromGeometry(shape), u"diffuseColor", u"0.8,0.8,0.8",
                          false, false);
    renderer.SetX3DHandler(&scene);
    renderer.SetPickedObject(renderer.FindRenderObject(shape));
    const Frame frame = Draw();
    // The lit greys of the middle of the view, by level.
    int brightest = 0;
    std::vector<int> levels;
    for (int y = kCentre - 60; y < kCentre + 60; ++y)
      for (int x = kCentre - 60; x < kCentre + 60; ++x) {
        const Rgba c = frame.At(x, y);
        // Equal channels above 60 keep the lit grey surface and drop the black background and the
        // green outline.
        if (c.r > 60 && c.r == c.g && c.g == c.b) {
          levels.push_back(c.r);
          brightest = std::max(brightest, int(c.r));
        }
      }
    // Both ranges are relative to the brightest level: at 200 the first count covers 194 to 200
    // and the second 61 to 170. A flat, unshaded shape would leave the second empty.
    const auto count = [&](int low, int high) {
      return std::count_if(levels.begin(), levels.end(),
                           [&](int level) { return level >= low && level <= high; });
    };
    EXPECT_GT(count(brightest - 6, brightest), 50) << type << " faces the light";
    EXPECT_GT(count(61, brightest - 30), 50) << type << " turns away from it";
    const Rgba cube = frame.At(90, kSize - 90);
    EXPECT_GT(cube.r, 100) << type << " " << cube;
    // Drops the pick and the page before the scene ends, since both refer to its nodes.
    renderer.SetPickedObject(nullptr);
    renderer.SetX3DHandler(&page);
  }
}

// A move counts only between press and release. The 60 pixels from 100 to 160 make 10 degrees,
// sideways about the z axis and downwards about the x axis; the last move, after the release,
// changes nothing.
TEST_F(RendererTest, DraggingTurnsTheCameraBySixPixelsADegree) {
  renderer.SetX3DHandler(&page);
  const COpenGLHandler::Camera start = renderer.GetCamera();
  renderer.OnMouseMove(160, 100);
  EXPECT_EQ(renderer.GetCamera().rotation[2], start.rotation[2]) << "not dragging yet";
  renderer.OnLButtonDown(100, 100);
  renderer.OnMouseMove(160, 100);
  EXPECT_FLOAT_EQ(renderer.GetCamera().rotation[2], start.rotation[2] + 10);
  renderer.OnMouseMove(160, 160);
  EXPECT_FLOAT_EQ(renderer.GetCamera().rotation[0], start.rotation[0] + 10);
  renderer.OnLButtonUp(160, 160);
  renderer.OnMouseMove(220, 220);
  EXPECT_FLOAT_EQ(renderer.GetCamera().rotation[0], start.rotation[0] + 10);
}

TEST_F(RendererTest, DeletingThePickedShapeDropsEveryObjectOfItsSubtree) {
  CX3DNodeBase *box = AddBox(100, kOrigin);
  const std::size_t objects = renderer.GetRenderObjectCount();
  Click(kCentre, kCentre);
  ASSERT_EQ(renderer.GetPickedShape(), box);
  renderer.DeleteSelectedShape();
  EXPECT_EQ(renderer.GetPickedObject(), nullptr);
  // Only the box had a render object in the subtree, so the count falls by one although the
  // Transform and the Shape go with it.
  EXPECT_EQ(renderer.GetRenderObjectCount(), objects - 1);
  EXPECT_EQ(page.Scene()->GetFirstChild(), nullptr) << "the Transform went with its box";
  EXPECT_EQ(project.GetQueuedRequestCount(), 1u) << "a frame is asked for";
  project.ClearRequests();
  // With no pick the method returns before it posts, so the cleared queue stays empty.
  renderer.DeleteSelectedShape();
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u) << "nothing picked: nothing happens";
  EXPECT_FALSE(IsRed(Draw().At(kCentre, kCentre)));
}

// The same click is made twice, without and with the handler function in the Shape's script, so
// the one queued request can only come from the function.
TEST_F(RendererTest, AtRunTimeAClickRunsTheShapesMouseDownFunction) {
  CX3DNodeBase *box = AddBox(100, kOrigin);
  renderer.SetEditMode(false);
  Click(kCentre, kCentre);
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u) << "a shape without the function runs nothing";
  page.AddScript(box->GetParent(), u"function _onmousedown()\nend");
  renderer.SetX3DHandler(&page);
  Click(kCentre, kCentre);
  EXPECT_EQ(project.GetQueuedRequestCount(), 1u) << "the call is posted to the event engine";
}

// Removing the picked object also clears the pick. A second removal finds nothing and reports it,
// and binding a null page is reported while the old page stays bound.
TEST_F(RendererTest, RemovingObjectsReportsOnlyWhatItDidNotDraw) {
  CX3DNodeBase *box = AddBox(100, kOrigin);
  renderer.SetPickedObject(renderer.FindRenderObject(box));
  renderer.RemoveRenderObject(box);
  EXPECT_EQ(renderer.GetPickedObject(), nullptr);
  EXPECT_EQ(renderer.FindRenderObject(box), nullptr);
  renderer.RemoveRenderObject(box);
  EXPECT_TRUE(Reported("error : redner object not founded : "));
  renderer.SetX3DHandler(nullptr);
  EXPECT_TRUE(Reported("error : X3d Handler is NULL Pointer."));
  EXPECT_EQ(renderer.GetX3DHandler(), &page) << "the page stays";
}

} // namespace

namespace {

TEST_F(RendererTest, AFixturePageOfEveryShapeMatchesItsGolden) {
  CX3DHandler shapes;
  shapes.SetProjectClass(&project);
  const std::string folder = std::string(QM_FIXTURES_DIR) + "/x3d/render/";
  ASSERT_TRUE(shapes.LoadX3dFile(qm::FromUtf8(folder + "shapes.x3d"), ProjectFileKind::Picture));
  renderer.SetX3DHandler(&shapes);
  renderer.SetEditMode(false);
  // The first frame only meets the page's Background; the second is cleared with its sky and is
  // the one compared.
  Draw();
  const Frame frame = Draw();
  // The sky (0.2, 0.2, 0.3), each channel rounded to the nearest byte.
  EXPECT_EQ(frame.At(4, 4), (Rgba{51, 51, 77, 255})) << "the page's sky";
  const Rgba centre = frame.At(kCentre, kCentre);
  EXPECT_GT(centre.b, 100) << "the sphere, not the Shape that is not rendered: " << centre;
  EXPECT_LT(centre.r, 60) << centre;
  const qm::test::GoldenComparison golden =
      qm::test::CompareWithGolden(frame, folder + "shapes.png", 4);
  EXPECT_TRUE(golden.Matches()) << golden.offPixels << " of " << golden.pixels;
  // Detaches the project before the local handler is destroyed at the end of the test.
  shapes.SetProjectClass(nullptr);
}

} // namespace

namespace {

// The two depths lie on either side of the sign bit: read as signed numbers, 0xC0000000 would be
// negative and win over 0x40000000. Each expected name fails under such a reading, under a
// different tie rule or under a read past the end.
TEST(NearestHitName, TheSmallestUnsignedNearDepthWinsInEitherRecordOrder) {
  // Records: name count, nearest depth, farthest depth, names.
  const std::uint32_t nearFront = 0x40000000u, pastHalf = 0xC0000000u;
  struct Case {
    std::vector<std::uint32_t> records;
    int hits;
    int name;
  };
  // In the cut-off case the second record starts at 4 and claims five names, so it would end at 12
  // in a buffer of 8; the walk stops and keeps 4.
  const Case cases[] = {
      {{1, nearFront, nearFront, 4, 1, pastHalf, pastHalf, 9}, 2, 4},
      {{1, pastHalf, pastHalf, 9, 1, nearFront, nearFront, 4}, 2, 4},
      {{1, pastHalf, pastHalf, 9, 1, pastHalf, pastHalf, 4}, 2, 9},   // a tie: the earlier
      {{2, pastHalf, pastHalf, 0xFFFFFFFFu, 3}, 1, -1},               // the grid's name -1
      {{1, nearFront, nearFront, 4, 5, pastHalf, pastHalf, 9}, 2, 4}, // a cut-off record
      {{}, 0, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(COpenGLHandler::NearestHitName(c.records, c.hits), c.name) << c.records.size();
}

} // namespace

namespace {

// Chooses the file in the open dialog: GTK's chooser takes the path asynchronously, so the
// answer waits until the dialog reports it.
class ChooseFile : public wxExpectModalBase<wxFileDialog> {
public:
  explicit ChooseFile(const wxString &path) : m_path(path) {}

protected:
  int OnInvoked(wxFileDialog *dialog) const override {
    dialog->SetPath(m_path);
    // Returning sooner would let the caller read a path the chooser has not taken yet.
    EXPECT_TRUE(qm::test::PumpUntil([&] { return dialog->GetPath() == m_path; }));
    return wxID_OK;
  }

private:
  wxString m_path;
};

TEST_F(RendererTest, TheInlineToolImportsAChosenPageIntoThePictureFolderWhenAllowed) {
  const qm::test::TempFolder projectFolder("qm_inline_project");
  const qm::test::TempFolder elsewhere("qm_inline_source");
  // The import copies a file but makes no folder, so the picture folder must exist beforehand.
  std::filesystem::create_directory(projectFolder.Path() / "picture");
  // The trailing slash matters: the import appends the picture folder straight to the project
  // path.
  project.SetProjectPath(qm::FromUtf8(projectFolder.Path().string() + "/"));
  const std::filesystem::path source = elsewhere.Path() / "part.x3d";
  std::filesystem::copy_file(std::string(QM_FIXTURES_DIR) + "/x3d/inline_content.x3d", source);
  const std::filesystem::path copy = projectFolder.Path() / "picture" / "part.x3d";
  renderer.SetX3DHandler(&page);
  struct Case {
    bool exists;
    int answer;
    bool made;
  };
  // Each question is answered once with a refusal and once with consent, for a new file and for
  // one already there.
  const Case cases[] = {{false, qm::IDCANCEL, false},
                        {false, qm::IDOK, true},
                        {true, qm::IDNO, false},
                        {true, qm::IDYES, true}};
  for (const Case &c : cases) {
    // Removes what the case before left behind, so each case starts with exactly the copy it asks
    // for.
    std::filesystem::remove(copy);
    // Three bytes of old content, so comparing sizes shows whether the copy was really replaced.
    if (c.exists)
      std::ofstream(copy) << "old";
    // The answer must be queued before the call, because the question is asked inside it.
    answers.Push(c.answer);
    CQMR3D_Base *made = nullptr;
    wxTEST_DIALOG(made = renderer.CreateObjectByTool(DEF_X3D_INLINE, 0, 0),
                  ChooseFile(source.string()));
    EXPECT_EQ(made != nullptr, c.made) << c.exists << " " << c.answer;
    EXPECT_EQ(std::filesystem::exists(copy) &&
                  std::filesystem::file_size(copy) == std::filesystem::file_size(source),
              c.made)
        << "copied only when allowed";
    if (made != nullptr) {
      EXPECT_EQ(made->GetNode()->Get_pg_type(), DEF_X3D_INLINE);
      EXPECT_EQ(qm::ToUtf8(CString(X3DNodeAs<CX3D_Inline>(made->GetNode())->Get_url())),
                "picture\\part.x3d");
    }
  }
  const std::vector<std::string> boxes = Boxes();
  // One box for each case: a refused import shows no error message after its question. Boxes 0 and
  // 2 are the first of each wording.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "프로젝트 Picture 디렉토리로 복사합니다.\n가져오기를 수행 할까요?");
  EXPECT_EQ(boxes[2],
            "이미 프로젝트 Picture 디렉토리에 동일한 파일이 존재합니다. \n덮어쓰기를 수행 할까요?");
}

} // namespace

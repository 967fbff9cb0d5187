// The page written as an image file and the clipboard pasted onto the page, on a real engine
// with a project folder: the file's format and pixels against the window's frame, clean
// failures, and what an image or a text on the clipboard leaves on the page.
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Clipboard.h"
#include "platform/Ui.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Counters.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeText.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary and cuts the result to the bytes really read, so a missing file gives an empty
// string and a short one a shorter string. Neither can match a signature through leftover zero
// padding.
std::string FirstBytes(const fs::path &path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), std::streamsize(n));
  return bytes.substr(0, std::size_t(in.gcount()));
}

// The pixels of a decoded file as straight RGBA.
std::vector<qm::test::Rgba> Decoded(const fs::path &path, gfx::SizeU &size) {
  std::unique_ptr<gfx::Bitmap> bitmap;
  // An unreadable file gives no pixels and leaves the caller's size as it was; callers notice it
  // by the pixel count, which is never zero for the images tested here.
  if (gfx::Bitmap::LoadFromFile(path.string(), bitmap) != gfx::Result::Ok)
    return {};
  size = bitmap->GetPixelSize();
  gfx::BitmapLock lock(*bitmap);
  // The copied range is stride times height, so padding at the end of a row comes along, and the
  // stride is handed over with it for finding a pixel.
  qm::test::Frame frame{
      size, lock.Stride(), {lock.Data(), lock.Data() + lock.Stride() * size.height}};
  std::vector<qm::test::Rgba> out;
  for (std::uint32_t y = 0; y < size.height; ++y)
    for (std::uint32_t x = 0; x < size.width; ++x)
      out.push_back(frame.At(int(x), int(y)));
  return out;
}

// The frame's pixels row by row from the top, in the same order as Decoded gives them, so that
// equal indexes in both lists mean the same point.
std::vector<qm::test::Rgba> Straight(const qm::test::Frame &frame) {
  std::vector<qm::test::Rgba> out;
  for (std::uint32_t y = 0; y < frame.size.height; ++y)
    for (std::uint32_t x = 0; x < frame.size.width; ++x)
      out.push_back(frame.At(int(x), int(y)));
  return out;
}

// A page zoomed and panned away from its defaults, with a visible and a hidden shape, so that an
// export ignoring the view or the hidden look would differ from the window. The project is set on
// the engine because failed exports are reported to it.
struct ExportPage {
  qm::test::RenderTestPage f{200, 100};
  qm::test::TempFolder folder{"qm-export"};
  CQMRProject project;
  ExportPage() {
    f.engine.SetProject(&project);
    f.engine.SetBackgroundColor(0.2f, 0.4f, 0.6f);
    f.engine.SetZoomScale(0.5f);
    f.engine.SetPan(20, 10);
    f.Add(nullptr, DEF_NODE_RECT,
          {{u"x", u"20"},
           {u"y", u"20"},
           {u"width", u"120"},
           {u"height", u"80"},
           {u"fill", u"rgb(200,30,30)"}});
    // Hidden, this shape is drawn checkered, which makes the export use the hidden brush it
    // creates for itself.
    auto *hidden = static_cast<CSvgNodeGbase *>(
        f.Add(nullptr, DEF_NODE_RECT,
              {{u"x", u"160"}, {u"y", u"20"}, {u"width", u"160"}, {u"height", u"120"}}));
    hidden->Set_visibility(false, true);
  }
  CString Path(const char *name) const { return qm::FromUtf8((folder.Path() / name).string()); }
  // Names of files and folders alike, in no fixed order: with more than one entry, compare the
  // count and not the list.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder.Path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

TEST(Direct2DHandlerExportTest, TheFileIsThePngOrBitmapOfTheWindowFrameWhateverItsExtension) {
  ExportPage p;
  // The first frame may create things that are kept afterwards, so the steady counts are taken
  // over the second.
  p.f.Render();
  const gfx::CreationCounts beforeSteady = gfx::GetCreationCounts();
  const qm::test::Frame frame = p.f.Render();
  const gfx::CreationCounts steady = gfx::GetCreationCounts() - beforeSteady;
  const std::vector<qm::test::Rgba> shown = Straight(frame);
  // The colour around the page, the page, the red shape and the checkered hidden one.
  EXPECT_EQ(frame.At(2, 2), (qm::test::Rgba{51, 102, 153, 255}));
  EXPECT_EQ(frame.At(40, 30), (qm::test::Rgba{200, 30, 30, 255}));
  // Two points ten pixels apart fall on different squares of the checker; a plain fill would make
  // them equal.
  EXPECT_NE(frame.At(120, 30), frame.At(130, 30));
  struct Case {
    const char *name;
    const char16_t *format;
    // The signature the file must begin with. Its length sets how many bytes are read: two for a
    // bitmap and four for PNG, as the P ends the hex escape.
    const char *magic;
  };
  // Only the format text "png" writes PNG; any other text, whatever the extension, BMP.
  const Case cases[] = {
      {"page.png", u"", "BM"},         {"page.bmp", u"bmp", "BM"},      {"page", u"jpg", "BM"},
      {"shot.png", u"png", "\x89PNG"}, {"shot.bmp", u"PNG", "\x89PNG"}, {"shot", u"png", "\x89PNG"},
  };
  // The cases share one page, so each export also runs on what the one before left behind.
  for (const Case &c : cases) {
    const char *name = c.name;
    const gfx::CreationCounts before = gfx::GetCreationCounts();
    ASSERT_TRUE(p.f.engine.SaveImageToFile(p.Path(name), CString(c.format))) << name;
    // The shapes draw the export with the brushes they have: it makes what a steady frame
    // makes and its own hidden brush.
    const gfx::CreationCounts made = gfx::GetCreationCounts() - before;
    EXPECT_EQ(made[gfx::CreatedKind::Brush], steady[gfx::CreatedKind::Brush] + 1) << name;
    EXPECT_EQ(made[gfx::CreatedKind::StrokeStyle], steady[gfx::CreatedKind::StrokeStyle]) << name;
    EXPECT_EQ(FirstBytes(p.folder.Path() / name, std::strlen(c.magic)), c.magic) << name;
    gfx::SizeU size;
    const std::vector<qm::test::Rgba> saved = Decoded(p.folder.Path() / name, size);
    EXPECT_EQ(size.width, 200u);
    EXPECT_EQ(size.height, 100u);
    ASSERT_EQ(saved.size(), shown.size()) << name;
    // Counted first and checked once, so that a wrong image gives one failure and not up to 20000,
    // one for each pixel of 200 by 100.
    int different = 0;
    for (std::size_t i = 0; i < saved.size(); ++i)
      different += saved[i] != shown[i];
    EXPECT_EQ(different, 0) << name;
    // The window's next frame is the one it had, and as steady.
    const gfx::CreationCounts shownAgain = gfx::GetCreationCounts();
    EXPECT_EQ(p.f.Render().pixels, frame.pixels) << name;
    const gfx::CreationCounts again = gfx::GetCreationCounts() - shownAgain;
    EXPECT_EQ(again[gfx::CreatedKind::Brush], steady[gfx::CreatedKind::Brush]) << name;
    EXPECT_EQ(again[gfx::CreatedKind::StrokeStyle], steady[gfx::CreatedKind::StrokeStyle]) << name;
  }
  // Six cases with six different names leave six files; a ".partial" file left beside them would
  // be a seventh.
  EXPECT_EQ(p.Files().size(), std::size(cases));
}

// Three ways to fail at different steps. "taken" is a folder, so the partial file can't be renamed
// over it; "missing" doesn't exist, so the partial file can't be saved; the empty path is refused
// before anything is drawn.
TEST(Direct2DHandlerExportTest, AFileThatCannotBeWrittenFailsWithAReportAndNoFileLeft) {
  ExportPage p;
  p.f.Render();
  fs::create_directory(p.folder.Path() / "taken");
  const CString paths[] = {p.Path("taken"), p.Path("missing/page.bmp"), CString()};
  for (const CString &path : paths) {
    // Counted anew for each path, so that every failure must add exactly one report.
    const std::size_t reports = p.project.GetReports().size();
    EXPECT_FALSE(p.f.engine.SaveImageToFile(path, CString(u"png"))) << qm::ToUtf8(path);
    ASSERT_EQ(p.project.GetReports().size(), reports + 1);
    EXPECT_EQ(p.project.GetReports().back().message.Left(8), u"error : ");
  }
  // Comparing the whole list also catches a "taken.partial" left over from the failed rename.
  EXPECT_EQ(p.Files(), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_directory(p.folder.Path() / "taken"));
  // After the failures the window must still be able to draw a frame.
  p.f.Render();
}

// The window of the engine as far as a paste asks it.
struct OwnerView : IDrawScrollView {
  void SetProject(CViewProjectServices *) override {}
  IDirect2DHandler *CreateRenderEngine() override { return nullptr; }
  void DetachPage(CSvgHandler *) override {}
  // Keeps the path and makes no node. PasteImage doesn't look at the returned node, so the paste
  // still succeeds while the page's child count stays the same.
  CSvgNodeBase *CreateImage(const CString &path) override {
    paths.push_back(qm::ToUtf8(path));
    return nullptr;
  }
  std::vector<std::string> paths;
};

// An engine with what PasteImage needs before it writes anything: a project path and an owner
// view. Without either it returns false.
struct PastePage {
  qm::test::RenderTestPage f{200, 100};
  qm::test::TempFolder folder{"qm-paste"};
  CQMRProject project;
  OwnerView owner;
  qm::ScriptedAnswerer answers;
  // The swap runs while the members are built, before the constructor's body; the value kept here
  // goes back in the destructor.
  qm::UiHost *previous = qm::SetUiHost(nullptr);
  PastePage() {
    // The clipboard outlives the page, so it is emptied at both ends to keep one test's content
    // out of the next.
    qm::EmptyClipboard();
    // PasteImage joins "resource\" straight onto the project path, hence the closing slash.
    project.SetProjectPath(qm::FromUtf8(folder.Path().string() + "/"));
    f.engine.SetProject(&project);
    f.engine.SetOwnerView(&owner);
    f.Render();
  }
  ~PastePage() {
    qm::EmptyClipboard();
    qm::SetUiHost(previous);
  }
  int Children() { return f.ChildCount(); }
  CSvgNodeBase *Last() { return f.LastChild(); }
};

// Three by two pixels, stored as blue, green, red, alpha, four bytes each, which fits the row
// length of width times 4 that PasteImage passes on. The six colours all differ, so swapped
// channels, rows or columns would show.
qm::ClipboardImage TestImage() {
  qm::ClipboardImage image{3, 2, {}};
  const std::uint8_t colours[6][3] = {{255, 0, 0},  {0, 255, 0},    {0, 0, 255},
                                      {10, 20, 30}, {200, 100, 50}, {255, 255, 255}};
  for (const auto &c : colours)
    image.pixels.insert(image.pixels.end(), {c[2], c[1], c[0], 255});
  return image;
}

TEST(Direct2DHandlerExportTest, APastedImageIsABitmapFileOfItsPixelsPlacedByTheView) {
  PastePage p;
  const qm::ClipboardImage image = TestImage();
  const std::string text = "beside";
  ASSERT_TRUE(qm::SetClipboardImage(image, &text));
  const int children = p.Children();
  ASSERT_TRUE(p.f.engine.PasteFromClipboard());
  // Pasted a second time to show that each paste gets a file name of its own and doesn't overwrite
  // the first.
  ASSERT_TRUE(p.f.engine.PasteFromClipboard());
  // The image goes before the text: no text node is made.
  EXPECT_EQ(p.Children(), children);
  ASSERT_EQ(p.owner.paths.size(), 2u);
  EXPECT_NE(p.owner.paths[0], p.owner.paths[1]);
  for (const std::string &path : p.owner.paths) {
    ASSERT_EQ(path.rfind("\\resource\\", 0), 0u) << path;
    ASSERT_EQ(path.substr(path.size() - 4), ".bmp");
    // "\resource\" is ten characters, so what follows is the bare file name; the path is put
    // together again with the separators of the platform.
    const fs::path file = p.folder.Path() / "resource" / path.substr(10);
    EXPECT_EQ(FirstBytes(file, 2), "BM");
    gfx::SizeU size;
    const std::vector<qm::test::Rgba> pixels = Decoded(file, size);
    ASSERT_EQ(pixels.size(), 6u) << path;
    EXPECT_EQ(size.width, 3u);
    // The clipboard's bytes are turned round to red, green, blue: pixel 3 is stored as 30, 20, 10
    // and must be read back as 10, 20, 30.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(pixels[i], (qm::test::Rgba{image.pixels[i * 4 + 2], image.pixels[i * 4 + 1],
                                           image.pixels[i * 4], 255}))
          << i;
  }
}

// An image offered without data gives one message and ends the paste. An empty clipboard and an
// empty text also paste nothing, but silently, so the message count stays at one.
TEST(Direct2DHandlerExportTest, AnOfferedImageWithoutDataIsToldAndNothingIsPasted) {
  PastePage p;
  ASSERT_TRUE(qm::SetClipboardImage({}));
  EXPECT_FALSE(p.f.engine.PasteFromClipboard());
  ASSERT_EQ(p.answers.Messages().size(), 1u);
  EXPECT_EQ(p.answers.Messages()[0].text, u"hDIB Empty");
  EXPECT_TRUE(p.owner.paths.empty());
  qm::EmptyClipboard();
  EXPECT_FALSE(p.f.engine.PasteFromClipboard());
  ASSERT_TRUE(qm::SetClipboardText(""));
  EXPECT_FALSE(p.f.engine.PasteFromClipboard());
  EXPECT_EQ(p.answers.Messages().size(), 1u);
}

// The limit is 2047 units and the dots take 5, so a longer text keeps 2042. With 2041 letters
// before the pair, its first half is the last unit kept, so one more is taken and the result is
// 2048 long. With 2040 the pair just fits and the result is 2047. A text of exactly 2047 isn't
// cut.
TEST(Direct2DHandlerExportTest, APastedTextBecomesOneTextNodeCutWithDotsKeepingPairsWhole) {
  const std::u16string pair = u"\U0001F600";
  struct Case {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"펌프 1", u"펌프 1"},
      {std::u16string(2047, u'a'), std::u16string(2047, u'a')},
      {std::u16string(3000, u'a'), std::u16string(2042, u'a') + u"....."},
      {std::u16string(2041, u'a') + pair + std::u16string(100, u'b'),
       std::u16string(2041, u'a') + pair + u"....."},
      {std::u16string(2040, u'a') + pair + std::u16string(100, u'b'),
       std::u16string(2040, u'a') + pair + u"....."},
  };
  for (const Case &c : cases) {
    // A new page for each case: a paste leaves its text in editing, and the next one would go into
    // that text instead of making a node.
    PastePage p;
    ASSERT_TRUE(qm::SetClipboardText(qm::ToUtf8(CString(c.text.c_str()))));
    const std::size_t steps = p.f.page.GetEventHandle()->GetEventCount();
    const int children = p.Children();
    ASSERT_TRUE(p.f.engine.PasteFromClipboard());
    ASSERT_EQ(p.Children(), children + 1);
    CSvgNodeBase *made = p.Last();
    ASSERT_EQ(made->Get_pg_type(), DEF_NODE_TEXT);
    auto *object = dynamic_cast<CQmrText *>(p.f.Object(made));
    ASSERT_NE(object, nullptr);
    // Wrapped as strings to compare the contents; on failure the expected length is added to the
    // message.
    EXPECT_EQ(std::u16string(object->GetNodeText().GetString()), c.expected) << c.expected.size();
    EXPECT_EQ(p.f.page.GetEventHandle()->GetEventCount(), steps + 1);
    EXPECT_TRUE(p.f.engine.GetTextEditing());
    EXPECT_EQ(p.f.engine.GetEditedText(), made);
    EXPECT_FLOAT_EQ(static_cast<CSvgNodeGbase *>(made)->Get_pg_xtranslate(), 100);
    EXPECT_FLOAT_EQ(static_cast<CSvgNodeGbase *>(made)->Get_pg_ytranslate(), 100);
  }
}

TEST(Direct2DHandlerExportTest, TextPastedWhileEditingReplacesTheSelectionAsOneUndoStep) {
  const struct {
    const char *name;
    int tool;
    bool readOnly;
    // The selection lies between the two in either order, and equal values mean a bare caret. With
    // anchor 2 and caret 1 in "ab" the "b" is replaced, giving "aXY" with the caret at 1 + 2 = 3.
    int anchor, caret;
    const char16_t *expected;
    int expectedCaret;
    bool pasted;
  } cases[] = {
      {"at the caret", DEF_NODE_TEXT, false, 1, 1, u"aXYb", 3, true},
      {"over the selection", DEF_NODE_TEXT, false, 0, 2, u"XY", 2, true},
      {"over a selection made backwards", DEF_NODE_PG_EDITBOX, false, 2, 1, u"aXY", 3, true},
      {"into a read-only box", DEF_NODE_PG_EDITBOX, true, 1, 1, u"ab", 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    PastePage p;
    p.project.SetSelectTool(c.tool, CString(), CString());
    // A click with the tool places the node and opens it for typing, which is what sends the paste
    // into the text.
    p.f.engine.OnLButtonDown(40, 30);
    p.f.engine.OnLButtonUp(40, 30);
    CSvgNodeBase *text = p.Last();
    ASSERT_EQ(text->Get_pg_type(), c.tool);
    ASSERT_TRUE(p.f.engine.GetTextEditing());
    auto *object = dynamic_cast<CQmrText *>(p.f.Object(text));
    ASSERT_NE(object, nullptr);
    object->SetNodeText(u"ab");
    // The text is committed before the paste, so that undoing the paste has "ab" to go back to.
    p.f.engine.CommitTextEdit(text);
    if (auto *box = dynamic_cast<CSvgNodePgEditBox *>(text))
      box->Set_read_only(c.readOnly);
    object->selectionAnchor = c.anchor;
    object->caret = c.caret;
    const int children = p.Children();
    CDataEventHandler &events = *p.f.page.GetEventHandle();
    // Taken after the setup, so that the steps from placing and typing don't count towards the
    // paste.
    const std::size_t steps = events.GetEventCount();
    ASSERT_TRUE(qm::SetClipboardText("XY"));
    EXPECT_EQ(p.f.engine.PasteFromClipboard(), c.pasted);
    EXPECT_EQ(object->GetNodeText(), c.expected);
    EXPECT_EQ(object->caret, c.expectedCaret);
    EXPECT_EQ(p.Children(), children);
    ASSERT_EQ(events.GetEventCount(), steps + (c.pasted ? 1 : 0));
    // A refused paste recorded no step, so an undo here would take back part of the setup.
    if (!c.pasted)
      continue;
    events.Undo();
    EXPECT_EQ(object->GetNodeText(), u"ab");
  }
}

} // namespace

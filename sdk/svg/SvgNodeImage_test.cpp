/*
 * Checks the image node first on its own, where attributes go in as text and come back through
 * typed getters, saved text and writable addresses, and then on the page of a project with a cache
 * on disk and a picture server. A download ends on another thread, so those tests either poll for
 * a local file or a report, or destroy the node, whose destructor waits for the thread. The
 * server's request list and the project's reports and cache rows then show what the download did.
 * The last test loads a whole drawing and checks which picture paths it may use.
 */
#include "sdk/svg/SvgNodeImage.h"

#include "tests/support/TempFolder.h"

#include "sdk/core/CacheDB.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// What a node with untouched stroke and transform saves ahead of its placement. Expected texts are
// built as this plus the part from x on, so a changed default is edited in one place.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";
// The hex escape ends at the P, which is no hex digit. The bytes are no decodable picture, which
// is enough here because the tests look at paths, files and reports.
const std::string kPicture = "\x89PNG picture bytes";

// A folder path as the system writes it: backslashes, ending with one.
CString SystemFolder(const fs::path &path) {
  CString text = qm::FromUtf8(path.string());
  text.Replace(u'/', u'\\');
  return text + u"\\";
}

// Copies the characters, so an expectation compares contents and the result outlives a temporary
// CString such as the one Get_local_file returns.
std::u16string U16(const CString &text) {
  return std::u16string(text.View());
}

// The folders are made first because a stream does not create them. The temporary stream closes at
// the end of its statement, so the file is complete before a node looks for it.
void WriteFile(const fs::path &path, const std::string &bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Waits for the download thread's result; the deadline only guards against a hang.
bool WaitFor(const std::function<bool()> &done) {
  // The steady clock is not moved by changes of the system time, which could otherwise end the
  // wait early or stretch it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The condition is tested before the deadline, so a result that is already there returns without
  // a sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(SvgNodeImage, FreshNodeAndAttributes) {
  CSvgNodeImage node;
  EXPECT_EQ(node.Get_pg_type(), 22);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"image");
  EXPECT_EQ(SavedText(node),
            kGraphicPieces + u" x=\"0.00\" y=\"0.00\" width=\"0.00\" height=\"0.00\"");

  // The check reads the typed value back, with its present flag for the numbers; saved is the text
  // expected after kGraphicPieces.
  struct Case {
    const char16_t *name;
    const char16_t *value;
    std::function<bool(CSvgNodeImage &)> check;
    std::u16string saved;
  };
  // The rows fix the parsing rules: the unit of 1.5px is dropped, abc reads as 0 but still counts
  // as present, and -2 is not clamped. Both href names fill the same field, which is saved as
  // xlink:href with the ampersand escaped.
  const Case cases[] = {
      {u"x", u"1.5px", [](CSvgNodeImage &n) { return n.Get_x() == 1.5f && n.Get_b_x(); },
       u" x=\"1.50\" y=\"0.00\" width=\"0.00\" height=\"0.00\""},
      {u"y", u"abc", [](CSvgNodeImage &n) { return n.Get_y() == 0 && n.Get_b_y(); },
       u" x=\"0.00\" y=\"0.00\" width=\"0.00\" height=\"0.00\""},
      {u"width", u"30", [](CSvgNodeImage &n) { return n.Get_width() == 30 && n.Get_b_width(); },
       u" x=\"0.00\" y=\"0.00\" width=\"30.00\" height=\"0.00\""},
      {u"height", u"-2", [](CSvgNodeImage &n) { return n.Get_height() == -2 && n.Get_b_height(); },
       u" x=\"0.00\" y=\"0.00\" width=\"0.00\" height=\"-2.00\""},
      {u"href", u"a&b.png",
       [](CSvgNodeImage &n) { return std::u16string(n.Get_href()) == u"a&b.png"; },
       u" x=\"0.00\" y=\"0.00\" width=\"0.00\" height=\"0.00\" xlink:href=\"a&amp;b.png\""},
      {u"xlink:href", u"b.png",
       [](CSvgNodeImage &n) { return std::u16string(n.Get_href()) == u"b.png"; },
       u" x=\"0.00\" y=\"0.00\" width=\"0.00\" height=\"0.00\" xlink:href=\"b.png\""},
  };
  for (const auto &c : cases) {
    // A new node for each row keeps the other attributes at their defaults, as the saved text
    // expects.
    CSvgNodeImage image;
    EXPECT_TRUE(image.SetAttribute(c.name, c.value));
    EXPECT_TRUE(c.check(image));
    EXPECT_EQ(SavedText(image), kGraphicPieces + c.saved);
  }
  // A name nobody knows is refused, while stroke-width is no attribute of the picture itself and
  // is still accepted.
  EXPECT_FALSE(node.SetAttribute(u"src", u"x"));
  EXPECT_TRUE(node.SetAttribute(u"stroke-width", u"3"));
}

TEST(SvgNodeImage, GetAttributeCodesAndWritableAddresses) {
  CSvgNodeImage node;
  node.Set_width(12, true);
  VariableStruct var;
  ASSERT_TRUE(node.GetAttribute(u"width", &var));
  EXPECT_EQ(var.type, 1);
  // This text has six decimals, unlike the two of the saved form.
  EXPECT_EQ(std::u16string(var.value), u"12.000000");
  *static_cast<float *>(var.pValue) = 7;
  // The address handed out is that of the field itself, so writing 7 through it changes the width
  // without a setter call.
  EXPECT_FLOAT_EQ(node.Get_width(), 7);
  for (const char16_t *name : {u"x", u"y", u"height"}) {
    EXPECT_TRUE(node.GetAttribute(name, &var));
    EXPECT_EQ(var.type, 1);
  }
  // SetAttribute takes this name but GetAttribute does not. The variable still holds the height
  // from the loop, so the checks below also prove that a failed look-up clears the old type and
  // address.
  EXPECT_FALSE(node.GetAttribute(u"xlink:href", &var));
  EXPECT_EQ(var.type, -1);
  EXPECT_EQ(var.pValue, nullptr);

  node.Set_href(u"old.png");
  ASSERT_TRUE(node.GetAttribute(u"href", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(std::u16string(var.value), u"old.png");
  *static_cast<CString *>(var.pValue) = u"new.png";
  // The write goes straight into the field and Set_href does not run, so only the text changes and
  // no file is looked up.
  EXPECT_EQ(std::u16string(node.Get_href()), u"new.png");

  // A text too long for the variable's value does not fail the call; a fixed message takes its
  // place.
  node.Set_href(CString(std::u16string(3000, u'a')));
  ASSERT_TRUE(node.GetAttribute(u"href", &var));
  EXPECT_EQ(std::u16string(var.value), u"Value Data Too Long");
}

// A page of a project with an open download cache, and a picture server on the loopback.
class SvgNodeImageDownload : public ::testing::Test {
protected:
  // Nodes need an open cache and a page that knows its project before a source is set. If the
  // server does not start, the fatal check keeps the test body from running.
  void SetUp() override {
    fs::create_directories(m_root / "project");
    m_project = std::make_unique<CQMRProject>();
    m_project->SetProjectPath(SystemFolder(m_root / "project"));
    m_project->GetCacheDB().Open(SystemFolder(m_root / "project" / "cache"));
    SetActiveProject(m_project.get());
    m_page.SetProjectClass(m_project.get());
    ASSERT_TRUE(m_server.Start());
  }
  // Images are locals of the test bodies, so their destructors have already waited for the
  // downloads, which hold a plain pointer to the project. The active project is cleared before the
  // project is destroyed, so that it does not point at a dead object.
  void TearDown() override {
    SetActiveProject(nullptr);
    m_server.Stop();
    m_project.reset();
  }

  // The page is set here, before a test sets a source, because a node without a page resolves
  // nothing. Reports name the node by this id, as #img1.
  std::unique_ptr<CSvgNodeImage> NewImage() {
    auto image = std::make_unique<CSvgNodeImage>();
    image->SetSvgHandler(&m_page);
    image->Set_id(u"img1");
    return image;
  }

  CString Url(const std::string &path) const { return qm::FromUtf8(m_server.Url(path)); }
  CString CacheFolder() const { return m_project->GetCacheDB().GetFolder(); }
  // Returns a copy, so a report added later by a download does not change a list a test already
  // holds.
  std::vector<CQMRProject::Report> Reports() const { return m_project->GetReports(); }

  // Three outcomes: the two pictures get a body, /img/empty.png gets the default status with an
  // empty body, and any other path gets 404.
  qm::test::TestHttpServer m_server{[](const qm::test::TestHttpRequest &request) {
    qm::test::TestHttpReply reply;
    if (request.path == "/img/a.png" || request.path == "/img/b.png")
      reply.body = kPicture;
    else if (request.path != "/img/empty.png")
      reply.status = 404;
    return reply;
  }};
  qm::test::TempFolder m_folder{"qm_image"};
  // Must be declared after m_folder, since members are initialized in order of declaration.
  const fs::path m_root = m_folder.Path();
  std::unique_ptr<CQMRProject> m_project;
  CSvgHandler m_page;
};

TEST_F(SvgNodeImageDownload, HrefResolutionTable) {
  WriteFile(m_root / "project" / "picture" / "a.png", kPicture);
  WriteFile(m_root / "project" / "picture" / "b.png", kPicture);
  const CString folder = SystemFolder(m_root / "project");
  struct Case {
    const char16_t *source;
    std::u16string localFile;
  };
  // The folder already ends with a separator, so leading ones are taken off the source:
  // \/picture\b.png loses both and gives folder + picture\b.png. Separators further in stay as
  // written, as the third row shows.
  const Case cases[] = {
      // The folder and the source meet at one separator, with or without one in the source.
      {u"\\picture\\a.png", U16(folder + u"picture\\a.png")},
      {u"picture\\b.png", U16(folder + u"picture\\b.png")},
      {u"/picture/a.png", U16(folder + u"picture/a.png")},
      {u"\\/picture\\b.png", U16(folder + u"picture\\b.png")},
  };
  for (const auto &c : cases) {
    auto image = NewImage();
    image->Set_href(c.source);
    // No wait is needed, since a file found in place is applied within Set_href.
    EXPECT_EQ(U16(image->Get_local_file()), c.localFile);
  }
  // A missing file goes to the download thread, which ends on a page without internet address.
  auto missing = NewImage();
  missing->Set_href(u"\\picture\\none.png");
  // Destroying the node waits for its thread, so the request and report lists below are final.
  missing.reset();
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_TRUE(Reports().empty());

  // A node of no page resolves nothing and keeps its picture.
  CSvgNodeImage detached;
  detached.Set_href(u"\\picture\\a.png");
  EXPECT_EQ(U16(detached.Get_local_file()), u"");
  EXPECT_EQ(std::u16string(detached.Get_href()), u"\\picture\\a.png");

  auto image = NewImage();
  image->Set_href(u"\\picture\\a.png");
  image->Set_href(u"");
  EXPECT_EQ(U16(image->Get_local_file()), u"");
  EXPECT_EQ(std::u16string(image->Get_href()), u"");
}

TEST_F(SvgNodeImageDownload, OneDownloadPerSource) {
  const CString source = Url("/img/a.png");
  auto first = NewImage();
  first->Set_href(source);
  // Setting the same source again must not start a second download; the request count below would
  // show it.
  first->Set_href(source);
  ASSERT_TRUE(WaitFor([&] { return !first->Get_local_file().IsEmpty(); }));
  const CString local = first->Get_local_file();
  // The cache row holds a bare file name, while the node's local file is the cache folder followed
  // by that name.
  const CString name = m_project->GetCacheDB().GetCacheTarget(source);
  EXPECT_EQ(U16(local), U16(CacheFolder() + name));
  // Eight digits, _ID_, six letters or digits, then possibly more digits, as in 12345678_ID_aB3xYz
  // or 12345678_ID_aB3xYz2.
  EXPECT_TRUE(std::regex_match(qm::ToUtf8(name), std::regex("[0-9]{8}_ID_[0-9A-Za-z]{6}[0-9]*")));
  EXPECT_TRUE(qm::FileExists(local));
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].path, "/img/a.png");

  auto second = NewImage();
  second->Set_href(source);
  ASSERT_TRUE(WaitFor([&] { return !second->Get_local_file().IsEmpty(); }));
  EXPECT_EQ(U16(second->Get_local_file()), U16(local));
  // Still one request: the second node got its picture from the cache row of the first.
  EXPECT_EQ(m_server.Requests().size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SvgNodeImageDownload, PathsOfTheInternetAddress) {
  // A source that is no file of the project is now joined to this address.
  m_page.SetInternetAddress(Url(""));
  auto image = NewImage();
  image->Set_href(u"/img/b.png");
  ASSERT_TRUE(WaitFor([&] { return !image->Get_local_file().IsEmpty(); }));
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].path, "/img/b.png");
  // The row is keyed by the full address that was fetched, not by the short source the node was
  // given.
  const CString key = CString(m_page.GetInternetAddress()) + u"/img/b.png";
  EXPECT_FALSE(m_project->GetCacheDB().GetCacheTarget(key).IsEmpty());
}

TEST_F(SvgNodeImageDownload, FailedDownloadsLeaveNoPictureAndNoCacheRow) {
  // A stale row is a cache entry whose file does not exist; the download must fail and the row
  // must go too.
  struct Case {
    std::string path;
    bool staleRow;
  };
  const Case cases[] = {
      {"/img/missing.png", false}, {"/img/empty.png", false}, {"/img/missing.png", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    const CString source = Url(c.path);
    CCacheDB &cache = m_project->GetCacheDB();
    if (c.staleRow)
      cache.AddCacheEntry(source, u"gone");
    // Reports pile up over the rows of the table, so each row counts from its own start.
    const size_t reportsBefore = Reports().size();
    auto image = NewImage();
    image->Set_href(source);
    // The local file stays empty on failure, so the report is the only sign that the download has
    // ended.
    ASSERT_TRUE(WaitFor([&] { return Reports().size() > reportsBefore; }));
    EXPECT_EQ(U16(image->Get_local_file()), u"");
    const auto report = Reports().back();
    EXPECT_EQ(U16(report.message), u"error : Could not download image (" + U16(source) + u")");
    EXPECT_EQ(U16(report.object), u"#img1");
    EXPECT_EQ(U16(cache.GetCacheTarget(source)), u"");
    // A failed source still counts as applied. Setting it again and then waiting through the
    // destructor must add no second report.
    image->Set_href(source);
    image.reset();
    EXPECT_EQ(Reports().size(), reportsBefore + 1);
  }
  // Only the database is left: a failed reply leaves no file behind.
  for (const auto &entry : fs::directory_iterator(m_root / "project" / "cache"))
    EXPECT_EQ(entry.path().filename().string().rfind("cache.db", 0), 0u);
}

TEST_F(SvgNodeImageDownload, AddressWithoutObjectIsNotFetched) {
  // The server's bare address, which names no picture on it.
  const CString source = Url("");
  auto image = NewImage();
  image->Set_href(source);
  image.reset();
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_TRUE(Reports().empty());

  // With a stale row present the same address is reported once as invalid, and the row is removed;
  // without one it was passed over silently.
  m_project->GetCacheDB().AddCacheEntry(source, u"gone");
  image = NewImage();
  image->Set_href(source);
  image.reset();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(U16(Reports()[0].message), u"error :Invalid address name (" + U16(source) + u")");
  EXPECT_EQ(U16(m_project->GetCacheDB().GetCacheTarget(source)), u"");
}

TEST_F(SvgNodeImageDownload, CloneShowsThePictureWithoutADownload) {
  WriteFile(m_root / "project" / "picture" / "a.png", kPicture);
  auto source = NewImage();
  source->Set_href(u"\\picture\\a.png");
  source->Set_x(1, true);
  source->Set_y(2, true);
  source->Set_width(3, true);
  source->Set_height(4, true);
  source->Set_id(u"src");
  auto copy = NewImage();
  // The clone takes the id too, so src replaces the img1 given by NewImage.
  copy->Clone(source.get());
  EXPECT_EQ(U16(copy->Get_local_file()), U16(source->Get_local_file()));
  EXPECT_EQ(std::u16string(copy->Get_href()), u"\\picture\\a.png");
  EXPECT_EQ(std::u16string(copy->Get_id()), u"src");
  EXPECT_FLOAT_EQ(copy->Get_height(), 4);
  // The four values are copied, but their present flags stay unset.
  EXPECT_FALSE(copy->Get_b_x() || copy->Get_b_y() || copy->Get_b_width() || copy->Get_b_height());
  // The source counts as applied: setting it again starts nothing.
  fs::remove(m_root / "project" / "picture" / "a.png");
  // The file is gone, so a new look-up could not find it; the path that remains shows none was
  // made.
  copy->Set_href(u"\\picture\\a.png");
  EXPECT_FALSE(copy->Get_local_file().IsEmpty());
  EXPECT_EQ(SavedText(*copy), SavedText(*source));
}

} // namespace

// Pictures are laid out beside the drawing, above it and in the project folder, and a link beside
// the drawing leads outside. A path is judged by where it ends up: pictures/../b.png is used,
// while link.png is refused.
TEST_F(SvgNodeImageDownload, DrawingsBySvgRulesFindPicturesBesideThemselvesOnly) {
  const fs::path drawings = m_root / "drawings";
  WriteFile(drawings / "pictures" / "a.png", kPicture);
  WriteFile(drawings / "b.png", kPicture);
  WriteFile(m_root / "outside.png", kPicture);
  WriteFile(m_root / "project" / "pictures" / "c.png", kPicture);
  fs::create_symlink(m_root / "outside.png", drawings / "link.png");
  // The missing picture has neither a local file nor a warning, so refused cannot be derived from
  // an empty localFile.
  const struct {
    const char *id;
    std::string href;
    std::string localFile; // below the drawings folder; empty for none
    bool refused;
  } cases[] = {
      {"below", "pictures/a.png", "pictures/a.png", false},
      {"backslashes", "pictures\\a.png", "pictures/a.png", false},
      {"step-up-inside", "pictures/../b.png", "b.png", false},
      {"missing", "pictures/none.png", "", false},
      // Relative to the project folder on the project's own pages, not on a drawing's.
      {"project-relative", "\\pictures\\c.png", "", true},
      {"above", "../outside.png", "", true},
      {"absolute", (m_root / "outside.png").string(), "", true},
      {"link-outside", "link.png", "", true},
      {"file-url", "file://" + (m_root / "outside.png").string(), "", true},
      {"fetched", m_server.Url("/img/a.png"), "", true},
  };
  std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">";
  for (const auto &c : cases)
    text += "<image id=\"" + std::string(c.id) + "\" width=\"4\" height=\"4\" xlink:href=\"" +
            c.href + "\"/>";
  text += "</svg>";
  WriteFile(drawings / "drawing.svg", text);
  ASSERT_TRUE(m_page.LoadSvgFile(qm::FromUtf8((drawings / "drawing.svg").string()),
                                 ProjectFileKind::Picture));
  // Taken once after loading, so the refusals of all images are in this one list.
  const std::vector<CQMRProject::Report> reports = Reports();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    auto *image = dynamic_cast<CSvgNodeImage *>(
        m_page.GetObjectById(m_page.GetRootObject(), qm::FromUtf8(c.id), 0));
    ASSERT_NE(image, nullptr);
    // The drawings folder is resolved to its real path first, because the temporary folder may
    // itself lie behind a link. The step up is gone from the result: pictures/../b.png gives b.png
    // directly below it.
    const std::string expected =
        c.localFile.empty() ? std::string() : (fs::canonical(drawings) / c.localFile).string();
    EXPECT_EQ(qm::ToUtf8(image->Get_local_file()), expected);
    const std::string warning =
        "warning : picture (" + c.href + ") is not beside the drawing; it is not read";
    // The warning quotes the href as written, which ties it to one row although the list is
    // shared.
    const bool reported = std::any_of(reports.begin(), reports.end(), [&](const auto &report) {
      return qm::ToUtf8(report.message) == warning;
    });
    // Compared both ways: a refused picture needs its warning, and any other must not have it.
    EXPECT_EQ(reported, c.refused);
  }
  // The address row names a picture the server would deliver, so an empty list proves it was not
  // asked for.
  EXPECT_TRUE(m_server.Requests().empty());
}

/*
 * Drives CSvgHandler through real files in temporary folders: pages are built by hand or written
 * as text, saved, loaded again and compared. Helpers turn UTF-16 text into the bytes a page file
 * holds and back, and flatten a node tree into records, so files are checked byte for byte and
 * trees node by node. A second strand covers the side file that goes with a page and the autosave
 * copies ending in '~'. It blocks or breaks single file steps to show that the page and side file
 * on disk, the modify flag and the stored file name stay as they were.
 */
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TreePaths.h"

#include "tests/support/TempFolder.h"

#include "platform/File.h"
#include "platform/String.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/NestingLimit.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeDesc.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/PageFile.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts a hand-built root in place, so that a page can be saved without loading a file or calling
// NewSvgFile first.
class RootedHandler : public CSvgHandler {
public:
  void SetRoot(CSvgNodeBase *root) { m_pRootObject = root; }
};

// A test's own folder, naming its files in both forms.
class PageFolder : public qm::test::TempFolder {
public:
  PageFolder() : TempFolder("svg-file") {}
  // An empty name yields the folder itself with a trailing separator; the tests use that as the
  // project path and as the start of directory walks.
  fs::path File(const char *name) const { return TempFolder::Path() / name; }
  CString Path(const char *name) const { return qm::FromUtf8(File(name).string()); }
};

// A file that cannot be opened gives an empty vector, because the stream has nothing to iterate
// over. Comparing the bytes of an absent file before and after a step therefore still works.
std::vector<unsigned char> ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page file bytes of a text: byte order mark, then UTF-16 little-endian units.
std::vector<unsigned char> PageBytes(const std::u16string &text) {
  std::vector<unsigned char> bytes = {0xFF, 0xFE};
  for (char16_t unit : text) {
    // The low byte goes first, so '<' (0x003C) becomes 3C 00.
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return bytes;
}

// The reverse of PageBytes. It starts at index 2 to step over the byte order mark without checking
// it, and the bound i + 1 < size drops an odd last byte. Input of fewer than four bytes gives an
// empty text.
std::u16string TextOf(const std::vector<unsigned char> &bytes) {
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

// Has no line break at its end: the writer puts the break in front of each element instead, which
// is why the expected texts go on with "\n<svg".
const std::u16string kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// Appends the new node as the last child of the parent, so the order of the calls is the order of
// the elements in the saved page. The id is set before the node joins the tree.
CSvgNodeBase *Add(RootedHandler &handler, CSvgNodeBase *parent, int code, const char16_t *id) {
  CSvgNodeBase *node = handler.CreateSvgObjectType(code, nullptr);
  node->Set_id(id);
  handler.InsertObjectTail(parent, node);
  return node;
}

} // namespace

// SavedText supplies the root's attributes, so the test pins down only what surrounds them: the
// declaration, the tags and the byte form. A root without children closes on its own line, and
// neither a side file nor a temporary file remains.
TEST(SvgHandlerFileSave, RootOnlyPageBytes) {
  PageFolder folder;
  RootedHandler handler;
  CSvgNodeBase *root = handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  handler.SetRoot(root);
  ASSERT_TRUE(handler.SaveSvgFile(folder.Path("page.svg")));
  const std::u16string expected = kDeclaration + u"\n<svg" + SavedText(*root) + u"></svg>";
  EXPECT_EQ(ReadBytes(folder.File("page.svg")), PageBytes(expected));
  EXPECT_FALSE(fs::exists(folder.File("page.dat")));
  EXPECT_FALSE(fs::exists(folder.File("page.svg.saving")));
}

// Pins down the layout: each written child starts a new line, one tab deeper than its parent. An
// element with written children closes on a line at its own depth, while a leaf closes right after
// its opening tag.
TEST(SvgHandlerFileSave, GroupWithTwoRectsBytes) {
  PageFolder folder;
  RootedHandler handler;
  CSvgNodeBase *root = handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  handler.SetRoot(root);
  CSvgNodeBase *group = Add(handler, root, DEF_NODE_G, u"g1");
  CSvgNodeBase *first = Add(handler, group, DEF_NODE_RECT, u"r1");
  CSvgNodeBase *second = Add(handler, group, DEF_NODE_RECT, u"r2");
  // Nodes the page file leaves out.
  Add(handler, group, DEF_NODE_LINEAR_GRADIENT, u"grad");
  // Set by hand so that the check after the save shows the flag being cleared, whatever building
  // the tree did to it.
  handler.SetModify(true);
  ASSERT_TRUE(handler.SaveSvgFile(folder.Path("page.svg")));
  const std::u16string expected = kDeclaration + u"\n<svg" + SavedText(*root) + u">" + u"\n\t<g" +
                                  SavedText(*group) + u">" + u"\n\t\t<rect" + SavedText(*first) +
                                  u"></rect>" + u"\n\t\t<rect" + SavedText(*second) + u"></rect>" +
                                  u"\n\t</g>" + u"\n</svg>";
  EXPECT_EQ(TextOf(ReadBytes(folder.File("page.svg"))), expected);
  EXPECT_EQ(ReadBytes(folder.File("page.svg")), PageBytes(expected));
  EXPECT_FALSE(handler.GetModify());
  // A successful save also makes its target the handler's file name.
  EXPECT_EQ(qm::ToUtf8(handler.GetSvgFileName()), folder.File("page.svg").string());
}

TEST(SvgHandlerFileSave, EmptyPathSavesUnderTheProjectFolder) {
  PageFolder folder;
  CQMRProject project;
  project.SetProjectPath(folder.Path(""));
  RootedHandler handler;
  handler.SetProjectClass(&project);
  handler.SetRoot(handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr));
  handler.SetSvgFileName(u"relative.svg");
  // An empty path makes the save use the stored name, and a relative one is taken as lying in the
  // project folder. By the end of the test the stored name is the full path, so the folder must
  // not be put in front of it a second time.
  ASSERT_TRUE(handler.SaveSvgFile(u""));
  EXPECT_TRUE(fs::exists(folder.File("relative.svg")));
  // A name already inside the project folder is taken as it is.
  ASSERT_TRUE(handler.SaveSvgFile(u""));
  EXPECT_EQ(qm::ToUtf8(handler.GetSvgFileName()), folder.File("relative.svg").string());
}

// A plain handler starts without a root; the save then returns false and leaves no file under the
// requested name.
TEST(SvgHandlerFileSave, WithoutRootNothingIsWritten) {
  PageFolder folder;
  CSvgHandler handler;
  EXPECT_FALSE(handler.SaveSvgFile(folder.Path("page.svg")));
  EXPECT_FALSE(fs::exists(folder.File("page.svg")));
}

TEST(SvgHandlerFileSave, FailedSaveLeavesThePreviousFiles) {
  PageFolder folder;
  // The temporary stream closes at the end of the statement, so the old file is complete on disk
  // before the handler runs.
  std::ofstream(folder.File("page.svg"), std::ios::binary) << "old page";
  std::ofstream(folder.File("page.dat"), std::ios::binary) << "old side";
  // A folder in the way of the temporary page file makes its creation fail, whoever runs.
  fs::create_directories(folder.File("page.svg.saving"));
  CQMRProject project;
  RootedHandler handler;
  // The handler reports its errors through the project, so one has to be attached for the report
  // checked below.
  handler.SetProjectClass(&project);
  handler.SetRoot(handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr));
  // Differs from the save target, so a failing save that took over the new name too early would
  // show.
  handler.SetSvgFileName(u"before.svg");
  handler.SetModify(true);

  EXPECT_FALSE(handler.SaveSvgFile(folder.Path("page.svg")));
  const std::vector<unsigned char> oldPage = {'o', 'l', 'd', ' ', 'p', 'a', 'g', 'e'};
  const std::vector<unsigned char> oldSide = {'o', 'l', 'd', ' ', 's', 'i', 'd', 'e'};
  EXPECT_EQ(ReadBytes(folder.File("page.svg")), oldPage);
  EXPECT_EQ(ReadBytes(folder.File("page.dat")), oldSide);
  // The side file's temporary must not be left behind either, although it was the page's temporary
  // that could not be created.
  EXPECT_FALSE(fs::exists(folder.File("page.dat.saving")));
  EXPECT_TRUE(handler.GetModify());
  EXPECT_EQ(qm::ToUtf8(handler.GetSvgFileName()), "before.svg");
  const auto reports = project.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  // The prefix is eight characters long; the rest of the message is left open.
  EXPECT_EQ(reports[0].message.Left(8), CString(u"error : "));

  // Once the way is clear the save goes through; without side data the old side file goes.
  EXPECT_TRUE(fs::is_directory(folder.File("page.svg.saving")));
  // fs::remove takes away a folder only if it is empty, so this also relies on the failed save
  // having put nothing into it.
  fs::remove(folder.File("page.svg.saving"));
  EXPECT_TRUE(handler.SaveSvgFile(folder.Path("page.svg")));
  EXPECT_NE(ReadBytes(folder.File("page.svg")), oldPage);
  EXPECT_FALSE(fs::exists(folder.File("page.dat")));
}

TEST(SvgHandlerFileSave, UnwritableFolderFails) {
  RootedHandler handler;
  handler.SetRoot(handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr));
  // On Linux /proc is provided by the kernel and accepts no new folders, even from root, so the
  // save cannot succeed whoever runs the test. No project is attached, so the failure must also
  // get by without anyone to report to.
  EXPECT_FALSE(handler.SaveSvgFile(u"/proc/no-such-folder/page.svg"));
}

namespace {

// Element names, type codes, saved attribute texts and depths of a tree in pre-order.
struct NodeRecord {
  int code;
  std::string name;
  std::u16string saved;
  int depth;
  // Compares all four fields, which lets two whole trees be compared as vectors with one check.
  bool operator==(const NodeRecord &) const = default;
};

// Records the node before its children. Together with the depth this order fixes the shape of the
// tree: a root holding one group with two rects gives depths 0, 1, 2, 2, and another nesting would
// give other numbers.
void Walk(CSvgNodeBase *node, int depth, std::vector<NodeRecord> &out) {
  out.push_back(
      {node->Get_pg_type(), qm::ToUtf8(node->Get_pg_nodename()), SavedText(*node), depth});
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    Walk(child, depth + 1, out);
}

// Needs a page with a root, because Walk uses the node it is given without checking it for null.
std::vector<NodeRecord> Records(CSvgHandler &handler) {
  std::vector<NodeRecord> records;
  Walk(handler.GetRootObject(), 0, records);
  return records;
}

CString FixturePage(const char *name) {
  return qm::FromUtf8(std::string(QM_FIXTURES_DIR) + "/pages/" + name);
}

} // namespace

TEST(SvgHandlerFileLoad, LoadSaveLoadKeepsThePage) {
  PageFolder folder;
  CQMRProject project;
  CSvgHandler first;
  first.SetProjectClass(&project);
  ASSERT_TRUE(first.LoadSvgFile(FixturePage("roundtrip.svg"), ProjectFileKind::Picture));
  EXPECT_FALSE(first.GetModify());
  // The page name is the file's name without folder and extension.
  EXPECT_EQ(qm::ToUtf8(first.GetPageName()), "roundtrip");
  EXPECT_EQ(qm::ToUtf8(first.GetSvgFileName()), qm::ToUtf8(FixturePage("roundtrip.svg")));
  ASSERT_FALSE(project.GetReports().empty());
  // Only the last report is compared, so loading may add others before it.
  EXPECT_EQ(project.GetReports().back().message, CString(u"info - svg file loaded. (roundtrip)"));

  const std::vector<NodeRecord> loaded = Records(first);
  std::vector<int> codes;
  for (const NodeRecord &record : loaded)
    codes.push_back(record.code);
  // svg: style(#text(style item)), g(rect, rect), path, text(#text), script(cdata).
  const std::vector<int> expectedCodes = {DEF_NODE_SVG,        DEF_NODE_STYLE,  DEF_NODE_SHARP_TEXT,
                                          DEF_NODE_STYLE_ITEM, DEF_NODE_G,      DEF_NODE_RECT,
                                          DEF_NODE_RECT,       DEF_NODE_PATH,   DEF_NODE_TEXT,
                                          DEF_NODE_SHARP_TEXT, DEF_NODE_SCRIPT, DEF_NODE_CDATA};
  EXPECT_EQ(codes, expectedCodes);
  // The root takes the file's id, so that every load of the page gives it the same one.
  EXPECT_EQ(qm::ToUtf8(first.GetRootObject()->Get_id()), "page");

  EXPECT_EQ(first.GetSvgWidth(), 800.0f);
  EXPECT_EQ(first.GetSvgHeight(), 600.0f);

  ASSERT_TRUE(first.SaveSvgFile(folder.Path("saved.svg")));
  CSvgHandler second;
  // This handler has no project attached: loading and saving have to work without one as well.
  ASSERT_TRUE(second.LoadSvgFile(folder.Path("saved.svg"), ProjectFileKind::Picture));
  EXPECT_EQ(second.GetSvgWidth(), 800.0f);
  EXPECT_EQ(second.GetSvgHeight(), 600.0f);
  std::vector<NodeRecord> reloaded = Records(second);
  // Must stop the test on a mismatch, since the loop below indexes both vectors by the first one's
  // size.
  ASSERT_EQ(reloaded.size(), loaded.size());
  for (size_t i = 0; i < loaded.size(); ++i)
    EXPECT_EQ(reloaded[i], loaded[i]) << "node " << i << " " << loaded[i].name;

  // Saving the reloaded page writes the same file again, byte for byte, root included.
  ASSERT_TRUE(second.SaveSvgFile(folder.Path("again.svg")));
  EXPECT_EQ(ReadBytes(folder.File("again.svg")), ReadBytes(folder.File("saved.svg")));
  const std::u16string saved = TextOf(ReadBytes(folder.File("saved.svg")));
  EXPECT_NE(saved.find(u"<svg id=\"page\""), std::u16string::npos);
  EXPECT_EQ(saved.find(u"comment"), std::u16string::npos);
  EXPECT_EQ(saved.find(u"<none"), std::u16string::npos);
}

// Follows one text in both directions. The file's "a &lt; b &amp; c" must reach the node as "a < b
// & c", decoded a single time, and the save must escape it again, or the bare '<' and '&' would
// make the page unreadable as XML.
TEST(SvgHandlerFileLoad, EntitiesAreDecodedOnceAndWrittenBack) {
  PageFolder folder;
  CSvgHandler handler;
  ASSERT_TRUE(handler.LoadSvgFile(FixturePage("roundtrip.svg"), ProjectFileKind::Picture));
  CSvgNodeBase *text = handler.GetObjectById(handler.GetRootObject(), u"t1", DEF_NODE_TEXT);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->GetFirstChild(), nullptr);
  // The cast is unchecked and relies on the first child of a text element being its #text node, as
  // the expected codes in the test above show for the same page.
  auto *content = static_cast<CSvgNodeSharpText *>(text->GetFirstChild());
  EXPECT_EQ(qm::ToUtf8(content->Get_text()), "a < b & c");
  ASSERT_TRUE(handler.SaveSvgFile(folder.Path("saved.svg")));
  const std::u16string saved = TextOf(ReadBytes(folder.File("saved.svg")));
  EXPECT_NE(saved.find(u"a &lt; b &amp; c"), std::u16string::npos);
}

TEST(SvgHandlerFileLoad, ScriptTextReachesTheCdataNode) {
  CSvgHandler handler;
  ASSERT_TRUE(handler.LoadSvgFile(FixturePage("roundtrip.svg"), ProjectFileKind::Picture));
  CSvgNodeBase *script = nullptr;
  // Looks only at direct children of the root and keeps the last script it meets, which is enough
  // for the fixture's single script.
  for (CSvgNodeBase *c = handler.GetRootObject()->GetFirstChild(); c; c = c->GetNextSibling())
    if (c->Get_pg_type() == DEF_NODE_SCRIPT)
      script = c;
  ASSERT_NE(script, nullptr);
  // Casting a null pointer gives null, so checking after the cast is in time.
  auto *cdata = static_cast<CSvgNodeCdata *>(script->GetFirstChild());
  ASSERT_NE(cdata, nullptr);
  // Asks for a function by name, so the element's text must have arrived in the node in a form in
  // which it can find its functions.
  EXPECT_TRUE(cdata->IsExistFunction(u"onclick"));
}

TEST(SvgHandlerFileLoad, MissingOrBrokenFilesAreNotRead) {
  PageFolder folder;
  qm::ScriptedAnswerer answerer;
  CSvgHandler handler;
  EXPECT_FALSE(handler.LoadSvgFile(folder.Path("missing.svg"), ProjectFileKind::Picture));
  // The group is never closed, so this is not well-formed XML, and the load has to refuse it as a
  // whole.
  std::ofstream(folder.File("broken.svg")) << "<svg><g></svg>";
  EXPECT_FALSE(handler.LoadSvgFile(folder.Path("broken.svg"), ProjectFileKind::Picture));
  // After a refused load there is no root, not even a partly built tree.
  EXPECT_EQ(handler.GetRootObject(), nullptr);
}

TEST(SvgHandlerFileLoad, CdataOutsideAScriptIsDropped) {
  PageFolder folder;
  // Has to exist before the load, because it collects the message that the dropped section raises;
  // exactly one is expected.
  qm::ScriptedAnswerer answerer;
  std::ofstream(folder.File("page.svg")) << "<svg><g id=\"g1\"><![CDATA[x = 1]]></g></svg>";
  CSvgHandler handler;
  ASSERT_TRUE(handler.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
  ASSERT_EQ(answerer.Messages().size(), 1u);
  ASSERT_TRUE(handler.SaveSvgFile(folder.Path("saved.svg")));
  const std::u16string saved = TextOf(ReadBytes(folder.File("saved.svg")));
  EXPECT_NE(saved.find(u"\n\t<g id=\"g1\""), std::u16string::npos);
  // The closing tag follows the opening one directly, so the group is kept while nothing is
  // written inside it.
  EXPECT_NE(saved.find(u"></g>"), std::u16string::npos);
  EXPECT_EQ(saved.find(u"CDATA"), std::u16string::npos);
}

// Element names are matched with their case: "circle" becomes a circle node, while "Circle"
// becomes an unknown node that remembers its own spelling.
TEST(SvgHandlerFileLoad, ElementNamesChooseTheNodeClass) {
  PageFolder folder;
  std::ofstream(folder.File("page.svg"))
      << "<svg><circle id=\"c1\"/><Circle id=\"c2\"/><linearGradient id=\"lg\">"
         "<stop offset=\"0\"/><stop offset=\"1\"/></linearGradient></svg>";
  CSvgHandler handler;
  ASSERT_TRUE(handler.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
  const struct {
    const char16_t *id;
    int code;
    const char *name;
  } cases[] = {{u"c1", DEF_NODE_CIRCLE, "circle"},
               {u"c2", DEF_NODE_UNKNOWN, "Circle"},
               {u"lg", DEF_NODE_LINEAR_GRADIENT, "linearGradient"}};
  for (const auto &c : cases) {
    // With 0 as the code the search is not tied to one type, so the same call finds the circle,
    // the unknown element and the gradient.
    CSvgNodeBase *node = handler.GetObjectById(handler.GetRootObject(), c.id, 0);
    ASSERT_NE(node, nullptr) << c.name;
    EXPECT_EQ(node->Get_pg_type(), c.code) << c.name;
    EXPECT_EQ(qm::ToUtf8(node->Get_pg_nodename()), c.name);
  }
  auto *gradient = static_cast<CSvgNodeGradient *>(
      handler.GetObjectById(handler.GetRootObject(), u"lg", DEF_NODE_LINEAR_GRADIENT));
  EXPECT_EQ(gradient->GetGradientStopCount(), 2);

  // An unknown element is written back under its own name; a tree gradient is not written.
  ASSERT_TRUE(handler.SaveSvgFile(folder.Path("saved.svg")));
  const std::u16string saved = TextOf(ReadBytes(folder.File("saved.svg")));
  EXPECT_NE(saved.find(u"\n\t<Circle id=\"c2\"></Circle>"), std::u16string::npos);
  EXPECT_EQ(saved.find(u"linearGradient"), std::u16string::npos);
}

namespace {

// A node that writes fixed side data while the page is saved, as large pin values do.
class SideDataNode : public CSvgNodeBase {
public:
  explicit SideDataNode(std::string bytes) : m_bytes(std::move(bytes)) {
    // Takes the type and element name of a description, so the page writer treats the node as one
    // and puts it out as a desc element.
    Set_pg_type(DEF_NODE_DESC);
    Set_pg_nodename(u"desc");
    // The id repeats the side data, so nodes with different data also have different ids.
    Set_id(qm::FromUtf8(m_bytes));
  }
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override {
    CSvgNodeBase::SaveAttribute(file, prefix);
    // The handler hands out the side file only when it has one open; otherwise the node writes
    // just its attributes. The handler pointer itself is not checked, so the node must be given
    // its handler before it is saved.
    if (qm::BinaryFile *side = GetSvgHandler()->GetArrayFileHandle())
      side->Write(m_bytes.data(), m_bytes.size());
  }

private:
  std::string m_bytes;
};

// A page whose side data is the given text (none when empty).
class AutosaveFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The project comes first because it carries the autosave flag and collects the reports that
    // the tests read.
    m_handler.SetProjectClass(&m_project);
    m_handler.SetRoot(m_handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr));
  }
  // Swaps the side node for a new one, so the tree never holds more than one. With empty bytes it
  // only removes the old node, which leaves a page without side data.
  void SetSideData(const std::string &bytes) {
    if (m_side != nullptr)
      m_handler.DeleteObjectWithChild(m_side);
    // Cleared at once, so that the early return below cannot leave a pointer to the deleted node
    // for the next call.
    m_side = nullptr;
    if (bytes.empty())
      return;
    // The fixture keeps this pointer only to find the node again; the node is removed through the
    // handler and not deleted here.
    m_side = new SideDataNode(bytes);
    m_side->SetSvgHandler(&m_handler);
    m_handler.InsertObjectTail(m_handler.GetRootObject(), m_side);
  }
  // Passes the same path for both kinds of save. The project's flag alone decides whether the page
  // itself or its '~' copy is written, and it is put back so that nothing after the call runs in
  // autosave mode.
  bool Save(bool autosave) {
    m_project.SetAutoSave(autosave);
    const bool saved = m_handler.SaveSvgFile(m_folder.Path("page.svg"));
    m_project.SetAutoSave(false);
    return saved;
  }
  static std::vector<unsigned char> Bytes(const std::string &text) {
    return {text.begin(), text.end()};
  }

  // Members are destroyed in reverse order: the handler goes first, while the project it points to
  // and the folder holding its files still exist. A handler can remove files when it is destroyed,
  // so keep this order.
  PageFolder m_folder;
  CQMRProject m_project;
  RootedHandler m_handler;
  CSvgNodeBase *m_side = nullptr;
};

} // namespace

TEST_F(AutosaveFixture, AutosaveLeavesTheSavedFilesAlone) {
  // Side data in the saved page and in the copy, or in only one of them.
  const struct {
    const char *saved;
    const char *copy;
  } cases[] = {{"saved side", "copy side"}, {"saved side", ""}, {"", "copy side"}};
  // All cases share one folder, so each begins with the files of the one before and must not
  // depend on an empty folder.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.saved) + " / " + c.copy);
    SetSideData(c.saved);
    ASSERT_TRUE(Save(false));
    const std::vector<unsigned char> page = ReadBytes(m_folder.File("page.svg"));
    // The side file's name differs between different side data, so it is looked up from the page
    // instead of being written down here.
    const fs::path savedSidePath = qm::test::SideFileOf(m_folder.File("page.svg"));
    const bool savedSide = fs::exists(savedSidePath);
    EXPECT_EQ(savedSide, *c.saved != '\0');
    // Empty when there is no side file, and empty again at the later comparison, so the same check
    // serves all three cases.
    const std::vector<unsigned char> side = ReadBytes(savedSidePath);

    SetSideData(c.copy);
    m_handler.SetModify(true);
    ASSERT_TRUE(Save(true));
    EXPECT_EQ(ReadBytes(m_folder.File("page.svg")), page);
    EXPECT_EQ(fs::exists(savedSidePath), savedSide);
    EXPECT_EQ(ReadBytes(savedSidePath), side);
    // The copy must hold the edited page; without this check an autosave that merely duplicated
    // the old file would pass.
    EXPECT_NE(ReadBytes(m_folder.File("page.svg~")), page);
    const fs::path copySide = qm::test::SideFileOf(m_folder.File("page.svg~"));
    EXPECT_EQ(fs::exists(copySide), *c.copy != '\0');
    if (*c.copy != '\0') {
      EXPECT_EQ(ReadBytes(copySide), Bytes(c.copy));
      // The copy's side file carries the '~' as well, which keeps it apart from the side file of
      // the saved page.
      EXPECT_EQ(copySide.string().back(), '~');
    }
    EXPECT_FALSE(fs::exists(m_folder.File("page.svg~.saving")));
    EXPECT_FALSE(fs::exists(m_folder.File("page.dat~.saving")));
    // A copy is no save: the edits are still unsaved.
    EXPECT_TRUE(m_handler.GetModify());
    // The stored name stays page.svg, so the next real save goes to the page and not to the copy.
    EXPECT_EQ(qm::ToUtf8(m_handler.GetSvgFileName()), m_folder.File("page.svg").string());
  }
}

TEST_F(AutosaveFixture, ALaterSaveRemovesTheCopies) {
  SetSideData("first");
  ASSERT_TRUE(Save(false));
  SetSideData("copy");
  ASSERT_TRUE(Save(true));
  // Looked up now, while page.svg~ still exists to name it; after the next real save both halves
  // of the copy should be gone.
  const fs::path copySide = qm::test::SideFileOf(m_folder.File("page.svg~"));
  ASSERT_TRUE(fs::exists(copySide));

  // So that no restore reads the older copy over what was saved.
  SetSideData("second");
  ASSERT_TRUE(Save(false));
  EXPECT_FALSE(m_handler.GetModify());
  EXPECT_EQ(ReadBytes(qm::test::SideFileOf(m_folder.File("page.svg"))), Bytes("second"));
  EXPECT_FALSE(fs::exists(m_folder.File("page.svg~")));
  EXPECT_FALSE(fs::exists(copySide));
  const std::u16string text = TextOf(ReadBytes(m_folder.File("page.svg")));
  EXPECT_NE(text.find(u"<desc"), std::u16string::npos);
}

TEST_F(AutosaveFixture, FailedAutosaveLeavesThePreviousCopy) {
  SetSideData("copy");
  ASSERT_TRUE(Save(true));
  const std::vector<unsigned char> copy = ReadBytes(m_folder.File("page.svg~"));
  // Sits where the copy's temporary file would go. The earlier copy must survive together with its
  // side file, so that a readable pair remains.
  fs::create_directories(m_folder.File("page.svg~.saving"));
  SetSideData("newer");
  m_handler.SetModify(true);

  EXPECT_FALSE(Save(true));
  EXPECT_EQ(ReadBytes(m_folder.File("page.svg~")), copy);
  EXPECT_EQ(ReadBytes(qm::test::SideFileOf(m_folder.File("page.svg~"))), Bytes("copy"));
  EXPECT_FALSE(fs::exists(m_folder.File("page.dat~.saving")));
  EXPECT_TRUE(m_handler.GetModify());
}

TEST_F(AutosaveFixture, ReadingPrefersTheCopyOnlyDuringAutosave) {
  // Saved before any side node exists, so the saved page has an empty root and only the copy has a
  // child.
  ASSERT_TRUE(Save(false));
  SetSideData("copy");
  ASSERT_TRUE(Save(true));

  // Each reader removes the copy when it is destroyed, so the copy is read first.
  for (const bool autosave : {true, false}) {
    SCOPED_TRACE(autosave);
    // A fresh project for each pass, so the modified state left by the first pass cannot reach the
    // second.
    CQMRProject project;
    project.SetAutoSave(autosave);
    CSvgHandler reader;
    reader.SetProjectClass(&project);
    ASSERT_TRUE(reader.LoadSvgFile(m_folder.Path("page.svg"), ProjectFileKind::Picture));
    // The child exists only in the copy, so its presence tells which of the two files was read.
    const bool hasDesc = reader.GetRootObject()->GetFirstChild() != nullptr;
    EXPECT_EQ(hasDesc, autosave);
    // Content taken from a copy has never been saved to the page, so both the handler and the
    // project count as modified. The file name below still points at the page itself.
    EXPECT_EQ(reader.GetModify(), autosave);
    EXPECT_EQ(project.GetModifyProject(), autosave);
    EXPECT_EQ(qm::ToUtf8(reader.GetSvgFileName()), m_folder.File("page.svg").string());
  }
}

TEST(SvgHandlerFileFields, TextsWrittenThroughHandedOutAddressesAreSaved) {
  PageFolder folder;
  const CString path = folder.Path("fields.svg");
  RootedHandler page;
  CSvgNodeBase *root = page.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  page.SetRoot(root);
  auto *group = static_cast<CSvgNodeGbase *>(Add(page, root, DEF_NODE_G, u"pump"));
  auto *desc = static_cast<CSvgNodeDesc *>(Add(page, group, DEF_NODE_DESC, u"note"));
  Add(page, group, DEF_NODE_RECT, u"body");

  char16_t *onclick = group->Get_onclick();
  char16_t *text = desc->Get_text();
  // Copies at most the buffer size less one, which leaves room for the terminator. The copy
  // function adds none itself, so this relies on the untouched buffer being zero after the text.
  std::u16string(u"start(\"a<b\")").copy(onclick, CSvgNodeGbase::kEventTextSize - 1);
  std::u16string(u"Pump & motor").copy(text, 2047);
  // Setters, attribute writes and clones keep the addresses handed out.
  group->Set_onmouseover(u"hover()");
  group->SetAttribute(u"onclick", u"first()");
  // The attribute write changed the text but not the buffer: the address taken earlier must stay
  // valid, as callers go on writing through it.
  EXPECT_EQ(group->Get_onclick(), onclick);
  std::u16string(u"start(\"a<b\")").copy(onclick, CSvgNodeGbase::kEventTextSize - 1);
  // The text has 12 characters at indexes 0 to 11, so the terminator belongs at index 12. It is
  // set by hand because the buffer has held other text in between.
  onclick[12] = u'\0';
  CSvgNodeDesc copy;
  copy.Clone(desc);
  EXPECT_EQ(desc->Get_text(), text);
  // A clone gets a buffer of its own; sharing one would let an edit of the copy change the
  // original.
  EXPECT_NE(copy.Get_text(), text);

  ASSERT_TRUE(page.SaveSvgFile(path));
  CSvgHandler loaded;
  ASSERT_TRUE(loaded.LoadSvgFile(path, ProjectFileKind::Picture));
  auto *savedGroup = dynamic_cast<CSvgNodeGbase *>(
      loaded.GetObjectById(loaded.GetRootObject(), u"pump", DEF_NODE_G));
  ASSERT_NE(savedGroup, nullptr);
  // A description reads no id, so it is found by its place.
  auto *savedDesc = dynamic_cast<CSvgNodeDesc *>(savedGroup->GetFirstChild());
  ASSERT_NE(savedDesc, nullptr);
  EXPECT_EQ(std::u16string(savedGroup->GetEventText(kOnClick)), u"start(\"a<b\")");
  EXPECT_EQ(std::u16string(savedGroup->GetEventText(kOnMouseOver)), u"hover()");
  // An event that was never set reads as an empty text, not as null, from which a string could not
  // be built.
  EXPECT_EQ(std::u16string(savedGroup->GetEventText(kOnLoad)), u"");
  EXPECT_EQ(std::u16string(savedDesc->GetText()), u"Pump & motor");
}

// The counterpart of the blocked page file: here the side file fails, and the page must not be
// replaced either, since a new page with the old side data would not match.
TEST_F(AutosaveFixture, ASideFileThatCannotBeCreatedFailsTheSave) {
  SetSideData("old side");
  ASSERT_TRUE(Save(false));
  const std::vector<unsigned char> page = ReadBytes(m_folder.File("page.svg"));
  const fs::path side = qm::test::SideFileOf(m_folder.File("page.svg"));
  ASSERT_EQ(ReadBytes(side), Bytes("old side"));
  // A folder in the way of the temporary side file makes its creation fail, whoever runs.
  fs::create_directories(m_folder.File("page.dat.saving"));
  SetSideData("new side");
  m_handler.SetModify(true);

  EXPECT_FALSE(Save(false));
  EXPECT_EQ(ReadBytes(m_folder.File("page.svg")), page);
  EXPECT_EQ(ReadBytes(side), Bytes("old side"));
  EXPECT_FALSE(fs::exists(m_folder.File("page.svg.saving")));
  EXPECT_TRUE(m_handler.GetModify());
  ASSERT_FALSE(m_project.GetReports().empty());
  EXPECT_EQ(m_project.GetReports().back().message.Left(8), CString(u"error : "));
}

namespace {

// Makes every rename onto a file of the given name fail while it lives, as a crash between
// putting the side file and the page in place would leave them.
class FailingRename {
public:
  // Only one object may live at a time, because its state is static. A second one would store
  // Rename itself as the previous call, and Rename would then call itself without end.
  explicit FailingRename(std::string name) {
    s_name = std::move(name);
    // Setting a table returns the one in force, so a default table is put in briefly just to
    // obtain it. The copy made from it changes only rename and leaves the other calls as they
    // were.
    s_previous = qm::SetFileSyscalls(qm::FileSyscalls{});
    qm::FileSyscalls calls = s_previous;
    calls.rename = Rename;
    qm::SetFileSyscalls(calls);
  }
  // Restores the earlier calls, so the fault ends with the enclosing block and the saves after it
  // work again.
  ~FailingRename() { qm::SetFileSyscalls(s_previous); }

private:
  static int Rename(const char *from, const char *to) {
    // Compares only the last part of the target path. With "page.svg" the page's final rename
    // fails, while the side file, which has another name, is still moved into place.
    if (fs::path(to).filename() == s_name) {
      // Set as a real failing rename would set it, for callers that read errno.
      errno = EIO;
      return -1;
    }
    return s_previous.rename(from, to);
  }
  static inline std::string s_name;
  static inline qm::FileSyscalls s_previous;
};

} // namespace

TEST_F(AutosaveFixture, PageAndSideFileAlwaysBelongTogether) {
  SetSideData("first");
  ASSERT_TRUE(Save(false));
  const std::vector<unsigned char> firstPage = ReadBytes(m_folder.File("page.svg"));
  const fs::path firstSide = qm::test::SideFileOf(m_folder.File("page.svg"));
  ASSERT_EQ(ReadBytes(firstSide), Bytes("first"));

  // The new side file is in place when the page's rename fails: the old page still names the
  // old side file, which is untouched.
  SetSideData("second");
  m_handler.SetModify(true);
  {
    FailingRename failing("page.svg");
    EXPECT_FALSE(Save(false));
  }
  EXPECT_EQ(ReadBytes(m_folder.File("page.svg")), firstPage);
  // The page on disk still leads to the first side file, although the second one may already lie
  // beside it under its own name.
  EXPECT_EQ(qm::test::SideFileOf(m_folder.File("page.svg")), firstSide);
  EXPECT_EQ(ReadBytes(firstSide), Bytes("first"));
  EXPECT_TRUE(m_handler.GetModify());

  // The next save puts the new pair in place and removes what the earlier ones left.
  ASSERT_TRUE(Save(false));
  const fs::path secondSide = qm::test::SideFileOf(m_folder.File("page.svg"));
  EXPECT_NE(secondSide, firstSide);
  EXPECT_EQ(ReadBytes(secondSide), Bytes("second"));
  EXPECT_FALSE(fs::exists(firstSide));
  // Counts the folder's entries: the page and its one side file. Any leftover temporary or older
  // side file would raise the number above 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.File("")), fs::directory_iterator()), 2);

  // The same page saved again is the same two files.
  const std::vector<unsigned char> secondPage = ReadBytes(m_folder.File("page.svg"));
  m_handler.SetModify(true);
  ASSERT_TRUE(Save(false));
  EXPECT_EQ(ReadBytes(m_folder.File("page.svg")), secondPage);
  // Unchanged side data keeps its file name, so repeated saves do not pile up side files.
  EXPECT_EQ(qm::test::SideFileOf(m_folder.File("page.svg")), secondSide);
  EXPECT_EQ(ReadBytes(secondSide), Bytes("second"));
}

// The side file's name joins the root's opening tag, one attribute a line as the root writes
// them, and the tree after it is written whole.
TEST_F(AutosaveFixture, APageWithSideDataNamesItInTheRootTag) {
  CSvgNodeBase *root = m_handler.GetRootObject();
  CSvgNodeBase *group = Add(m_handler, root, DEF_NODE_G, u"g1");
  CSvgNodeBase *rect = Add(m_handler, group, DEF_NODE_RECT, u"r1");
  SetSideData("side");
  ASSERT_TRUE(Save(false));
  const fs::path side = qm::test::SideFileOf(m_folder.File("page.svg"));
  ASSERT_EQ(ReadBytes(side), Bytes("side"));
  // The added line stands between the root's own attributes and the closing '>', which moves to a
  // line of its own. Only the file name is stored, without its folder. The description comes after
  // the group because it was appended last.
  const std::u16string expected = kDeclaration + u"\n<svg" + SavedText(*root) +
                                  u"\tpg-side-file=\"" + qm::Utf8ToUtf16(side.filename().string()) +
                                  u"\"\n>" + u"\n\t<g" + SavedText(*group) + u">" + u"\n\t\t<rect" +
                                  SavedText(*rect) + u"></rect>" + u"\n\t</g>" + u"\n\t<desc" +
                                  SavedText(*m_side) + u"></desc>" + u"\n</svg>";
  EXPECT_EQ(TextOf(ReadBytes(m_folder.File("page.svg"))), expected);
  EXPECT_EQ(ReadBytes(m_folder.File("page.svg")), PageBytes(expected));
}

namespace {

// A page file of n groups nested in one another.
void WriteNestedGroups(const fs::path &path, int n) {
  // The root does not count towards n: with n = 2 the text holds two groups, and the inner one
  // lies at depth 2 below the root.
  std::string text = "<svg id=\"page\" width=\"10\" height=\"10\">";
  for (int i = 0; i < n; ++i)
    text += "<g>";
  for (int i = 0; i < n; ++i)
    text += "</g>";
  text += "</svg>";
  std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The reader, the writer and the deletion recurse once per level: a page nested deeper than
// they follow is refused whole, with a report, instead of exhausting the stack.
TEST(SvgHandlerFileLoad, PagesNestedTooDeeplyAreRefused) {
  PageFolder folder;
  CQMRProject project;
  {
    CSvgHandler handler;
    handler.SetProjectClass(&project);
    // Exactly at the limit, so this page must still load. The save and the deletion below then
    // show that they can follow the same depth as the reader.
    WriteNestedGroups(folder.File("deepest.svg"), kMaxElementDepth);
    ASSERT_TRUE(handler.LoadSvgFile(folder.Path("deepest.svg"), ProjectFileKind::Picture));
    CSvgNodeBase *node = handler.GetRootObject();
    int depth = 0;
    // Goes down through first children and counts the steps, so the root is 0 and the innermost
    // group gives the number of groups.
    for (; node->GetFirstChild() != nullptr; node = node->GetFirstChild())
      ++depth;
    EXPECT_EQ(depth, kMaxElementDepth);
    EXPECT_TRUE(handler.SaveSvgFile(folder.Path("saved.svg")));
    EXPECT_TRUE(handler.DeleteObjectWithChild(handler.GetRootObject()->GetFirstChild()));
  }
  // One level past the limit checks the exact boundary; 40000 checks that the refusal comes before
  // the depth can use up the stack.
  for (const int levels : {kMaxElementDepth + 1, 40000}) {
    SCOPED_TRACE(levels);
    CSvgHandler handler;
    handler.SetProjectClass(&project);
    WriteNestedGroups(folder.File("deep.svg"), levels);
    EXPECT_FALSE(handler.LoadSvgFile(folder.Path("deep.svg"), ProjectFileKind::Picture));
    // The tree is refused as a whole and not cut off at the limit.
    EXPECT_EQ(handler.GetRootObject(), nullptr);
    CString report;
    report.Format(u"error : %s - The page nests its elements more than %d levels deep; it is "
                  u"not read.",
                  folder.Path("deep.svg"), kMaxElementDepth);
    ASSERT_FALSE(project.GetReports().empty());
    EXPECT_EQ(project.GetReports().back().message, report);
  }
}

// XML readers turn a plain line break or tab inside an attribute into a space, so these characters
// survive only as references such as &#10; and &#9;. The save has to write them in that form
// again.
TEST(SvgHandlerFileLoad, AttributeTextsKeepLineBreaksTabsAndControlCharacters) {
  PageFolder folder;
  std::ofstream(folder.File("page.svg"))
      << "<svg id=\"page\"><desc id=\"d1\" text=\"a&#10;b&#13;c&#9;d&#1;e&#13;&#10;f\"></desc>"
         "</svg>";
  // Split into two literals because a hex escape takes in all hex digits that follow: written
  // together, the 'e' would become part of the \x01 escape.
  const std::u16string expected = u"a\nb\rc\td\x01"
                                  u"e\r\nf";
  CSvgHandler first;
  ASSERT_TRUE(first.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
  auto *desc = static_cast<CSvgNodeDesc *>(first.GetRootObject()->GetFirstChild());
  ASSERT_NE(desc, nullptr);
  ASSERT_EQ(std::u16string(desc->Get_text()), expected);
  ASSERT_TRUE(first.SaveSvgFile(folder.Path("saved.svg")));
  const std::u16string saved = TextOf(ReadBytes(folder.File("saved.svg")));
  // Each character comes back as its own reference, and the pair &#13;&#10; is not merged into one
  // line break.
  EXPECT_NE(saved.find(u" text=\"a&#10;b&#13;c&#9;d&#1;e&#13;&#10;f\""), std::u16string::npos);

  CSvgHandler second;
  ASSERT_TRUE(second.LoadSvgFile(folder.Path("saved.svg"), ProjectFileKind::Picture));
  desc = static_cast<CSvgNodeDesc *>(second.GetRootObject()->GetFirstChild());
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(std::u16string(desc->Get_text()), expected);
}

// Reading and saving again changes nothing: neither the script text between its functions nor
// the ids of descriptions.
TEST(SvgHandlerFileLoad, APageSavedAgainIsTheSameFile) {
  PageFolder folder;
  // The function helper stands between two functions named like events, and blank lines separate
  // all three, so text that is lost, moved or reordered in the script shows in the comparison.
  std::ofstream(folder.File("page0.svg"))
      << "<svg id=\"page\" width=\"100\" height=\"100\">\n"
         "\t<desc id=\"note\" text=\"x\"></desc>\n"
         "\t<g id=\"g1\">\n"
         "\t\t<script type=\"text/lua\"><![CDATA[\nfunction onclick()\n  x = 1\nend\n\n"
         "function helper()\n  y = 2\nend\n\nfunction onload()\n  z = 3\nend\n]]></script>\n"
         "\t</g>\n"
         "</svg>";
  std::vector<std::u16string> saves;
  // Each pass loads the file the previous one saved: page0 gives page1, page1 gives page2 and
  // page2 gives page3. A fresh handler each time makes sure that everything comes from the file.
  for (int i = 0; i < 3; ++i) {
    CSvgHandler handler;
    ASSERT_TRUE(handler.LoadSvgFile(folder.Path(("page" + std::to_string(i) + ".svg").c_str()),
                                    ProjectFileKind::Picture));
    const std::string next = "page" + std::to_string(i + 1) + ".svg";
    ASSERT_TRUE(handler.SaveSvgFile(folder.Path(next.c_str())));
    // The same page saved twice is the same bytes.
    const std::vector<unsigned char> bytes = ReadBytes(folder.File(next.c_str()));
    // A second save from the same handler shows that saving does not change the page in memory.
    ASSERT_TRUE(handler.SaveSvgFile(folder.Path(next.c_str())));
    EXPECT_EQ(ReadBytes(folder.File(next.c_str())), bytes);
    saves.push_back(TextOf(bytes));
  }
  EXPECT_NE(saves[0].find(u"<desc id=\"note\""), std::u16string::npos) << qm::Utf16ToUtf8(saves[0]);
  // The comparison starts with the first save and not with page0, which was written by hand in
  // another encoding and layout.
  EXPECT_EQ(saves[1], saves[0]);
  EXPECT_EQ(saves[2], saves[0]);
}

TEST(SvgHandlerFileLoad, AnEmptyIdIsReadAsAMissingOne) {
  PageFolder folder;
  std::ofstream(folder.File("page.svg"))
      << "<svg id=\"page\" width=\"100\" height=\"100\">\n"
         "\t<rect id=\"\" x=\"1\" y=\"2\" width=\"3\" height=\"4\"></rect>\n"
         "\t<rect x=\"5\" y=\"6\" width=\"7\" height=\"8\"></rect>\n"
         "</svg>";
  CSvgHandler handler;
  ASSERT_TRUE(handler.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
  CSvgNodeBase *empty = handler.GetRootObject()->GetFirstChild();
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(empty->GetNextSibling(), nullptr);
  // Both the empty id and the absent one are replaced by a generated id that starts with "ID_".
  EXPECT_EQ(CString(empty->Get_id()).Left(3), u"ID_");
  EXPECT_EQ(CString(empty->GetNextSibling()->Get_id()).Left(3), u"ID_");

  // Saved with the id it was given, it reads back as the same page.
  ASSERT_TRUE(handler.SaveSvgFile(folder.Path("first.svg")));
  CSvgHandler again;
  ASSERT_TRUE(again.LoadSvgFile(folder.Path("first.svg"), ProjectFileKind::Picture));
  ASSERT_TRUE(again.SaveSvgFile(folder.Path("second.svg")));
  EXPECT_EQ(ReadBytes(folder.File("second.svg")), ReadBytes(folder.File("first.svg")));
}

TEST(SvgHandlerFileLoad, TextOfOnlyWhiteSpaceReferencesIsNoText) {
  PageFolder folder;
  std::ofstream(folder.File("page.svg"))
      << "<svg id=\"page\" width=\"100\" height=\"100\">\n"
         "\t<g id=\"g1\">&#10;&#32;&#9;<rect id=\"r1\"></rect>&#10;</g>\n"
         "\t<text id=\"t1\" x=\"1\" y=\"2\">&#32; a &#10;</text>\n"
         "</svg>";
  CSvgHandler handler;
  ASSERT_TRUE(handler.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
  CSvgNodeBase *group = handler.GetObjectById(handler.GetRootObject(), u"g1", 0);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->GetFirstChild(), nullptr);
  EXPECT_EQ(group->GetFirstChild()->Get_pg_type(), DEF_NODE_RECT);
  // The rect is the group's only child, so the blanks on either side of it made no text nodes.
  EXPECT_EQ(group->GetFirstChild()->GetNextSibling(), nullptr);
  CSvgNodeBase *text = handler.GetObjectById(handler.GetRootObject(), u"t1", 0);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->GetFirstChild(), nullptr);
  // White space is removed from both ends, whether it was written as a reference or as a plain
  // blank.
  EXPECT_EQ(std::u16string(static_cast<CSvgNodeSharpText *>(text->GetFirstChild())->Get_text()),
            u"a");

  ASSERT_TRUE(handler.SaveSvgFile(folder.Path("first.svg")));
  CSvgHandler again;
  ASSERT_TRUE(again.LoadSvgFile(folder.Path("first.svg"), ProjectFileKind::Picture));
  ASSERT_TRUE(again.SaveSvgFile(folder.Path("second.svg")));
  EXPECT_EQ(ReadBytes(folder.File("second.svg")), ReadBytes(folder.File("first.svg")));
}

// The page's file name is the handler's own record, held whole: a page read from a long path
// is saved back to that path.
TEST(SvgHandlerFileSave, LongPathsAreKeptWhole) {
  PageFolder folder;
  // Each folder name has 120 characters, which file systems commonly allow for a single name,
  // while the two together bring the whole path above the 260 checked below.
  const fs::path deep = folder.File("") / std::string(120, 'a') / std::string(120, 'b');
  fs::create_directories(deep);
  const fs::path file = deep / "page.svg";
  ASSERT_GT(file.string().size(), 260u);
  std::ofstream(file) << "<svg id=\"page\"><g id=\"g1\"></g></svg>";
  const CString path = qm::FromUtf8(file.string());

  CSvgHandler handler;
  ASSERT_TRUE(handler.LoadSvgFile(path, ProjectFileKind::Picture));
  EXPECT_EQ(CString(handler.GetSvgFileName()), path);
  // A null path works like an empty one: the page goes back to the file it was loaded from.
  ASSERT_TRUE(handler.SaveSvgFile(nullptr));
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the declaration. The hand-written file had none, so finding it proves that the
  // file was rewritten.
  EXPECT_EQ(TextOf(ReadBytes(file)).rfind(kDeclaration, 0), 0u) << "written back in place";
  std::size_t files = 0;
  for (const auto &entry : fs::recursive_directory_iterator(folder.File("")))
    files += entry.is_regular_file() ? 1 : 0;
  // A shortened path would have left a second file somewhere under the folder, which the recursive
  // count would find.
  EXPECT_EQ(files, 1u);
}

TEST(SvgHandlerFileLoad, ClipPathMadeInTheEditorReadsBackWithItsOutline) {
  PageFolder folder;
  RootedHandler first;
  CSvgNodeBase *root = first.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  first.SetRoot(root);
  CSvgNodeBase *clip = Add(first, root, DEF_NODE_CLIPPATH, u"clip1");
  Add(first, clip, DEF_NODE_RECT, u"outline");
  CSvgNodeBase *shape = Add(first, root, DEF_NODE_RECT, u"shape");
  // The shape refers to its clip path by id in the url(#...) form; the lookup after loading takes
  // the same form.
  ASSERT_TRUE(shape->SetAttribute(u"clip-path", u"url(#clip1)"));
  ASSERT_TRUE(first.SaveSvgFile(folder.Path("page.svg")));
  const std::u16string saved = TextOf(ReadBytes(folder.File("page.svg")));
  EXPECT_NE(saved.find(u"<clipPath id=\"clip1\">"), std::u16string::npos) << qm::Utf16ToUtf8(saved);

  CSvgHandler second;
  ASSERT_TRUE(second.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
  CSvgNodeClipPath *found = second.GetExternalClipPath(u"url(#clip1)");
  ASSERT_NE(found, nullptr);
  ASSERT_NE(found->GetFirstChild(), nullptr);
  EXPECT_EQ(qm::ToUtf8(found->GetFirstChild()->Get_id()), "outline");
  // Compares the complete trees, so the clip path, its outline and the shape's reference to it
  // must all come back unchanged.
  EXPECT_EQ(Records(second), Records(first));
}

// The reader hands most attributes straight to the node and the rest to the handler's
// sections: each attribute read from a file leaves the node as the editor's update of the same
// attribute does, whatever its name shares with another, its case, a "pg-" prefix, or a name
// nothing knows.
TEST(SvgHandlerFileLoad, EachAttributeReachesTheNodeAsAnUpdateDoes) {
  // Many rows are near misses on purpose: "stroke-width" stands beside a longer name and one in
  // another case, "pg-" is a bare prefix, and "data-name" is a name of the test's own. The last
  // row uses UTF-8 bytes outside ASCII for both name and value.
  const struct {
    const char *element;
    int code;
    const char *name;
    const char *value;
  } cases[] = {
      {"rect", DEF_NODE_RECT, "x", "12"},
      {"rect", DEF_NODE_RECT, "X", "12"},
      {"rect", DEF_NODE_RECT, "rx", "3"},
      {"rect", DEF_NODE_RECT, "stroke", "rgb(1,2,3)"},
      {"rect", DEF_NODE_RECT, "stroke-width", "4"},
      {"rect", DEF_NODE_RECT, "stroke-widthx", "4"},
      {"rect", DEF_NODE_RECT, "Stroke-Width", "4"},
      {"rect", DEF_NODE_RECT, "pg-xcenter", "5"},
      {"rect", DEF_NODE_RECT, "pg-xcenterx", "5"},
      {"rect", DEF_NODE_RECT, "pg-flip-vertical", "true"},
      {"rect", DEF_NODE_RECT, "pg-", "1"},
      {"rect", DEF_NODE_RECT, "fill", "rgb(9,8,7)"},
      {"rect", DEF_NODE_RECT, "fill-opacity", "0.5"},
      {"rect", DEF_NODE_RECT, "onclick", "_onclick()"},
      {"rect", DEF_NODE_RECT, "class", "none"},
      {"rect", DEF_NODE_RECT, "Class", "a"},
      {"rect", DEF_NODE_RECT, "classx", "a"},
      {"rect", DEF_NODE_RECT, "type", "lua"},
      {"rect", DEF_NODE_RECT, "style", "fill:rgb(1,2,3)"},
      {"rect", DEF_NODE_RECT, "data-name", "v"},
      {"g", DEF_NODE_G, "visibility", "hidden"},
      {"g", DEF_NODE_G, "transform", "translate(1,2) rotate(3) scale(2, 2)"},
      {"text", DEF_NODE_TEXT, "variable", "pump.run"},
      {"text", DEF_NODE_TEXT, "variable-format", "%d"},
      {"text", DEF_NODE_TEXT, "Variable", "pump.run"},
      {"Circle", DEF_NODE_UNKNOWN, "r", "7"},
      {"Circle", DEF_NODE_UNKNOWN, "data-\xC3\xA9", "\xEC\x9D\xB4"},
  };
  PageFolder folder;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.name);
    std::ofstream(folder.File("page.svg"))
        << "<svg id=\"page\" quillmar-version=\"\"><" << c.element << " id=\"n\" " << c.name
        << "=\"" << c.value << "\"/></svg>";
    CSvgHandler read;
    ASSERT_TRUE(read.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
    CSvgNodeBase *loaded = read.GetRootObject()->GetFirstChild();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->Get_pg_type(), c.code);

    CSvgHandler edited;
    ASSERT_TRUE(edited.NewSvgFile(folder.Path("edited.svg"), ProjectFileKind::Picture));
    // Builds the same element the editor's way. The code alone does not tell the name of an
    // unknown element, so the name is set separately before the texts are compared.
    CSvgNodeBase *made = edited.CreateSvgObjectType(c.code, nullptr);
    edited.InsertObjectTail(edited.GetRootObject(), made);
    made->Set_pg_nodename(qm::FromUtf8(c.element));
    ASSERT_TRUE(edited.UpdateAttribute(made, u"id", u"n", false, false));
    // The result is left unchecked, because the two ways are judged by what the nodes save
    // afterwards and not by whether an update reports success.
    edited.UpdateAttribute(made, qm::FromUtf8(c.name), qm::FromUtf8(c.value), false, false);
    // Converted to UTF-8 so that a mismatch prints as readable text.
    EXPECT_EQ(qm::Utf16ToUtf8(SavedText(*loaded)), qm::Utf16ToUtf8(SavedText(*made)));
  }
}

TEST(SvgHandlerFileLoad, ALockedShapeIsLockedWhenReadAgain) {
  PageFolder folder;
  // The second rect is the control: it is never locked, so a load that locked every shape would be
  // caught.
  std::ofstream(folder.File("page.svg"))
      << "<svg><rect id=\"locked\" width=\"5\" height=\"5\"/><rect id=\"free\"/></svg>";
  CSvgHandler first;
  ASSERT_TRUE(first.LoadSvgFile(folder.Path("page.svg"), ProjectFileKind::Picture));
  static_cast<CSvgNodeGbase *>(first.GetObjectById(first.GetRootObject(), u"locked", 0))
      ->SetLock(true);
  ASSERT_TRUE(first.SaveSvgFile(folder.Path("saved.svg")));
  CSvgHandler second;
  ASSERT_TRUE(second.LoadSvgFile(folder.Path("saved.svg"), ProjectFileKind::Picture));
  // The deduced pair type holds each literal as a plain pointer, so both pairs have the same type
  // and can share one list although the texts differ in length.
  for (const auto &[id, locked] : {std::pair{u"locked", true}, std::pair{u"free", false}}) {
    auto *node = static_cast<CSvgNodeGbase *>(second.GetObjectById(second.GetRootObject(), id, 0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetLock(), locked) << qm::ToUtf8(CString(id));
  }
}

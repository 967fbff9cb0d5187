/*
 * Drives page handlers through symbol definitions, the uses that draw them, and the renaming done
 * on pasted nodes. Tests write a small SVG body to a temporary file, read it back as a picture or
 * library page, call the handler and then inspect the node tree, the id maps, the modified flags
 * and the notices or reports produced. Pages share the fixture's project and its two library
 * pages, so an edit of a library symbol is visible through a use on another page. Copy and pin
 * numbers come from counters of the whole process, so tests compare them with each other and not
 * with fixed values.
 */
#include "sdk/svg/SvgHandler.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SymbolLibraryTestSupport.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a fixed-size UTF-16 field out of a raw structure value. The offset is in bytes but count
// is in 16-bit units, so a field of 16 units at offset 0 ends at byte 32, where the next one can
// start. The whole field is copied before it is cut, so count units must be readable there.
std::u16string WideMember(const void *value, int offset, int count) {
  std::u16string text(static_cast<const char16_t *>(
                          static_cast<const void *>(static_cast<const char *>(value) + offset)),
                      size_t(count));
  // Cuts at the first terminator. Without one, find gives npos and substr keeps the full field.
  return text.substr(0, text.find(u'\0'));
}

// The number after the last occurrence of marker in text; -1 without one.
long long NumberAfter(const CString &text, const char16_t *marker) {
  const std::u16string_view view = text.View();
  // Searching from the end matters when the marker also occurs in the base name: for a copy of a
  // copy, "Valve_copy3_copy7" gives 7.
  const size_t at = view.rfind(marker);
  if (at == std::u16string_view::npos)
    return -1;
  // The tail must begin with digits, since std::stoll throws on text that holds no number. A
  // marker at the very end leaves digits empty and gives -1, the same answer as a missing marker.
  std::string digits;
  for (char16_t c : view.substr(at + std::u16string_view(marker).size()))
    digits.push_back(static_cast<char>(c));
  return digits.empty() ? -1 : std::stoll(digits);
}

// A project with the logic library (Tank) and the HMI library (Lamp) of the fixtures, and
// pages read from texts against them.
class DefsPages : public SymbolLibraryTest {
protected:
  // A page of the kind read from the body text (inside <svg>); withLibraries lets it look
  // into the project's libraries.
  std::unique_ptr<CSvgHandler> Page(const std::string &body,
                                    ProjectFileKind kind = ProjectFileKind::Picture,
                                    bool withLibraries = true) {
    // The counter gives each page of one test its own file name, so a second page does not
    // overwrite the file of the first.
    const std::string name = "page" + std::to_string(m_pages++) + ".svg";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before ReadPage opens it.
    std::ofstream(TempFile(name.c_str()))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"page\">\n"
        << body << "</svg>\n";
    auto page = ReadPage(TempPath(name.c_str()), kind, withLibraries);
    // Both modified flags are cleared after reading, so a flag that is set later in a test comes
    // from the call under test and not from loading.
    page->SetModify(false);
    project.SetModifyProject(false);
    return page;
  }

  // A code of 0 accepts a node of any type, otherwise the type must match as well. The search
  // starts at the root, so it also reaches nodes inside defs and groups.
  static CSvgNodeBase *Node(CSvgHandler &page, const char16_t *id, int code = 0) {
    return page.GetObjectById(page.GetRootObject(), id, code);
  }
  // The cast relies on the type code passed to the search. A missing id stays a null pointer.
  static CSvgNodeUse *Use(CSvgHandler &page, const char16_t *id) {
    return static_cast<CSvgNodeUse *>(Node(page, id, DEF_NODE_USE));
  }
  // A use of the href and kind appended to the root, without instance.
  static CSvgNodeUse *BareUse(CSvgHandler &page, const char16_t *href, const char16_t *kind) {
    // The use is linked into the tree without CreateDynamicSymbol or SetTargetSymbolForUse being
    // called, so it starts with neither a target symbol nor an instance child, and tests can call
    // either one on it.
    auto *use = static_cast<CSvgNodeUse *>(page.CreateSvgObjectType(DEF_NODE_USE, nullptr));
    use->Set_href(href);
    use->Set_type(kind);
    page.InsertObjectTail(page.GetRootObject(), use);
    return use;
  }
  static std::string ArgumentValue(CSvgHandler &page, CSvgNodeUse *use, const char16_t *name) {
    CSvgNodePgAttribute *parameter = page.GetSymbolAttribute(use, name);
    return parameter != nullptr ? Utf8(parameter->GetValues()) : "<none>";
  }

private:
  int m_pages = 0;
};

// Three properties of this text are relied on below: Valve has a size and a parameter, Other has
// no width or height of its own, and Inner is nested in Valve and so is not a direct child of the
// defs.
constexpr const char *kValveDefs = R"(<defs>
  <symbol id="Valve" type="node" width="30" height="20">
    <rect id="body" x="0" y="0" width="30" height="20"></rect>
    <pg-attribute type="float" variable="gain" initial="1"></pg-attribute>
    <symbol id="Inner" type="node"></symbol>
  </symbol>
  <symbol id="Other" type="link">
    <rect id="shape" x="0" y="0" width="5" height="5"></rect>
  </symbol>
</defs>
)";

// Runs two lookups for each href and kind, on separate uses: CreateDynamicSymbol, which also
// builds the instance, and SetTargetSymbolForUse, which only sets the target. They differ for
// "#Tank" with an empty kind: the first finds the logic library's symbol, the second finds
// nothing.
TEST_F(DefsPages, UsesFindTheirSymbolInEachPlace) {
  // Where the symbol comes from: 'p' the page defs, 'h' the HMI library, 'l' the logic
  // library, '-' nowhere.
  struct Case {
    const char16_t *href;
    const char16_t *kind;
    bool libraries;
    char instance; // CreateDynamicSymbol
    char target;   // SetTargetSymbolForUse
  };
  const Case cases[] = {
      {u"#Valve", u"", true, 'p', 'p'},         {u"Valve", u"hmi", true, 'p', 'p'},
      {u"#Lamp", u"hmi", true, 'h', 'h'},       {u"#Tank", u"logic_svg", true, 'l', 'l'},
      {u"#Tank", u"", true, 'l', '-'},          {u"#Tank", u"other_task", true, '-', '-'},
      {u"#Lamp", u"logic_svg", true, '-', '-'}, {u"#Tank", u"", false, '-', '-'},
      {u"#Lamp", u"hmi", false, '-', '-'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(CString(c.href) + u" " + c.kind));
    auto page = Page(kValveDefs, ProjectFileKind::Picture, c.libraries);
    const auto placeOf = [&](CSvgNodeSymbol *symbol) {
      if (symbol == nullptr)
        return '-';
      if (symbol->GetSvgHandler() == page.get())
        return 'p';
      // A symbol that belongs neither to the page nor to the HMI page is counted as the logic
      // library's, so 'l' is the remainder and not a check of its own.
      return symbol->GetSvgHandler() == hmiPage ? 'h' : 'l';
    };
    // Counted before both lookups, so the check at the end of the loop covers the reports of
    // either one.
    const size_t reportsBefore = project.GetReports().size();
    CSvgNodeUse *made = BareUse(*page, c.href, c.kind);
    EXPECT_EQ(page->CreateDynamicSymbol(made, false, true), c.instance != '-');
    EXPECT_EQ(placeOf(made->GetTargetSymbol()), c.instance);
    EXPECT_EQ(made->GetSymbolChild() != nullptr, c.instance != '-');
    CSvgNodeUse *pointed = BareUse(*page, c.href, c.kind);
    EXPECT_EQ(page->SetTargetSymbolForUse(pointed), c.target != '-');
    EXPECT_EQ(placeOf(pointed->GetTargetSymbol()), c.target);
    // Pointing a use at its symbol builds no instance, so the use stays without children even when
    // the target was found.
    EXPECT_EQ(pointed->GetFirstChild(), nullptr);
    // A page without the libraries just fails; a search that found nothing is reported.
    const bool reported = project.GetReports().size() > reportsBefore;
    // Only the outcome of CreateDynamicSymbol decides this. For "#Tank" with an empty kind the
    // instance is made and the later SetTargetSymbolForUse fails, yet no report is expected.
    EXPECT_EQ(reported, c.libraries && c.instance == '-');
  }
  EXPECT_FALSE(CSvgHandler().SetTargetSymbolForUse(nullptr));
}

// A logic library page without defs gets one on the first symbol creation, placed ahead of the
// existing content. Later creations reuse it, which the last line checks by comparing the pointer.
TEST_F(DefsPages, CreatingTwiceOnALogicLibraryWithoutDefs) {
  auto page = Page("<rect id=\"r\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"></rect>\n",
                   ProjectFileKind::LogicLibrary);
  ASSERT_EQ(page->GetDefsNode(page->GetRootObject()), nullptr);
  EXPECT_TRUE(page->CreateSymbolNodeInDefs(u"Tank"));
  CSvgNodeBase *defs = page->GetRootObject()->GetFirstChild();
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs->Get_pg_type(), DEF_NODE_DEFS);
  // The rect was the root's first child, so finding it right after the defs shows that the defs
  // went to the head and nothing was lost from the sibling chain.
  EXPECT_EQ(defs->GetNextSibling(), Node(*page, u"r"));
  // Made by the factory: with an id and the page.
  EXPECT_FALSE(CString(defs->Get_id()).IsEmpty());
  EXPECT_EQ(defs->GetSvgHandler(), page.get());
  CSvgNodeSymbol *tank = page->GetDefsSymbolNodeBySymbolName(u"Tank");
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->GetParent(), defs);
  EXPECT_EQ(CString(tank->Get_type()), u"node");
  EXPECT_TRUE(page->GetModify());
  EXPECT_TRUE(project.GetModifyProject());

  // A name is taken for nodes and links alike: with Tank present as a node, the link and the
  // general variant refuse it too. They refuse through the return value alone, without a notice.
  EXPECT_FALSE(page->CreateSymbolNodeInDefs(u"Tank"));
  EXPECT_FALSE(page->CreateSymbolLinkInDefs(u"Tank"));
  EXPECT_FALSE(page->CreateSymbolInDefs(u"Tank"));
  EXPECT_EQ(ShownCount(), 0u);
  EXPECT_EQ(defs->GetFirstChild(), tank);
  EXPECT_EQ(tank->GetNextSibling(), nullptr);

  // New symbols are appended, so Pipe follows Tank in the defs.
  EXPECT_TRUE(page->CreateSymbolLinkInDefs(u"Pipe"));
  EXPECT_EQ(tank->GetNextSibling(), page->GetDefsSymbolNodeBySymbolName(u"Pipe"));
  EXPECT_EQ(CString(page->GetSymbolType(u"Pipe")), u"link");
  EXPECT_EQ(page->GetDefsNode(page->GetRootObject()), defs);
}

// CreateSymbolInDefs also adds the missing defs on an HMI library, but that node has an empty id
// and no page handler, unlike the one CreateSymbolNodeInDefs makes on a logic library. The symbol
// itself gets the type "node".
TEST_F(DefsPages, CreateSymbolInDefsMakesAPlainDefsOnAnHmiLibrary) {
  auto page = Page("", ProjectFileKind::HmiLibrary);
  EXPECT_TRUE(page->CreateSymbolInDefs(u"Lamp2"));
  CSvgNodeBase *defs = page->GetRootObject()->GetFirstChild();
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs->Get_pg_type(), DEF_NODE_DEFS);
  EXPECT_TRUE(CString(defs->Get_id()).IsEmpty());
  EXPECT_EQ(defs->GetSvgHandler(), nullptr);
  EXPECT_EQ(CString(page->GetSymbolType(u"Lamp2")), u"node");
}

// Picture pages do not get a defs on demand. Each of the three calls fails and leaves the tree and
// the modified flag as they were; once the page has a defs, the same creation succeeds.
TEST_F(DefsPages, CreatingOnAPictureNeedsItsDefs) {
  auto bare = Page("<rect id=\"r\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"></rect>\n",
                   ProjectFileKind::Picture);
  EXPECT_FALSE(bare->CreateSymbolNodeInDefs(u"Tank"));
  EXPECT_FALSE(bare->CreateSymbolLinkInDefs(u"Tank"));
  EXPECT_FALSE(bare->CreateSymbolInDefs(u"Tank"));
  EXPECT_EQ(bare->GetRootObject()->GetFirstChild(), Node(*bare, u"r"));
  EXPECT_EQ(Node(*bare, u"r")->GetNextSibling(), nullptr);
  EXPECT_FALSE(bare->GetModify());
  EXPECT_EQ(bare->GetSymbolType(u"Tank"), nullptr);

  auto withDefs = Page(kValveDefs, ProjectFileKind::Picture);
  EXPECT_TRUE(withDefs->CreateSymbolNodeInDefs(u"Tank"));
  EXPECT_NE(withDefs->GetDefsSymbolNodeBySymbolName(u"Tank"), nullptr);
}

// Deleting a symbol clears the target pointer of the uses that pointed at it but leaves their
// instance child in place, so a use can have an instance and no target afterwards.
TEST_F(DefsPages, DeletingASymbolLeavesItsUsesWithoutTarget) {
  auto page = Page(std::string(kValveDefs) +
                   "<use id=\"V1\" type=\"hmi\" xlink:href=\"#Valve\" x=\"0\" y=\"0\"></use>\n");
  CSvgNodeUse *v1 = Use(*page, u"V1");
  ASSERT_NE(v1->GetTargetSymbol(), nullptr);
  // This pointer is kept across the deletion on purpose: the checks below read the same list again
  // without asking the page for it.
  const CSvgHandler::SymbolList *list = page->GetSymbolList();
  ASSERT_EQ(list->size(), 2u);

  EXPECT_TRUE(page->DeleteSymbolInDefs(u"Valve"));
  EXPECT_EQ(page->GetDefsSymbolNodeBySymbolName(u"Valve"), nullptr);
  EXPECT_EQ(v1->GetTargetSymbol(), nullptr);
  ASSERT_NE(v1->GetSymbolChild(), nullptr);
  EXPECT_TRUE(page->GetModify());
  // The list given out before holds no record of the deleted node.
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().second, u"Other");

  EXPECT_FALSE(page->DeleteSymbolInDefs(u"Valve"));
  EXPECT_TRUE(Shown(u"Valve 심볼이 존재하지 않습니다."));
  auto noDefs = Page("", ProjectFileKind::Picture);
  EXPECT_FALSE(noDefs->DeleteSymbolInDefs(u"Valve"));
  // One notice comes from deleting Valve a second time and one from the page that has no defs.
  EXPECT_EQ(ShownCount(), 2u);
}

// The deletion runs on the HMI library page while the use stands on a picture page, so releasing
// the target has to reach beyond the page that owns the symbol.
TEST_F(DefsPages, DeletingALibrarySymbolReleasesTheUsesOfOtherPages) {
  auto page = Page("<use id=\"L1\" type=\"hmi\" xlink:href=\"#Lamp\" x=\"0\" y=\"0\"></use>\n");
  CSvgNodeUse *lamp = Use(*page, u"L1");
  ASSERT_NE(lamp->GetTargetSymbol(), nullptr);
  ASSERT_EQ(lamp->GetTargetSymbol()->GetSvgHandler(), hmiPage);
  EXPECT_TRUE(hmiPage->DeleteSymbolInDefs(u"Lamp"));
  EXPECT_EQ(lamp->GetTargetSymbol(), nullptr);
  EXPECT_NE(lamp->GetSymbolChild(), nullptr);
  // Copying the use reads its target; nothing may point at the deleted symbol.
  EXPECT_NE(page->SetCopyObject({lamp}), nullptr);
}

// The page owns a single list and refreshes it in place. A record holds the symbol's type in
// first, its name in second and the node in pointer, in the order of the defs' children.
TEST_F(DefsPages, SymbolListIsOneListWithTheCurrentSymbols) {
  auto page = Page(kValveDefs, ProjectFileKind::Picture);
  const CSvgHandler::SymbolList *first = page->GetSymbolList();
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ((*first)[0].first, u"node");
  EXPECT_EQ((*first)[0].second, u"Valve");
  EXPECT_EQ((*first)[0].pointer, page->GetDefsSymbolNodeBySymbolName(u"Valve"));
  EXPECT_EQ((*first)[1].first, u"link");
  EXPECT_EQ((*first)[1].second, u"Other");

  ASSERT_TRUE(page->CreateSymbolLinkInDefs(u"Pipe"));
  ASSERT_TRUE(page->DeleteSymbolInDefs(u"Valve"));
  const CSvgHandler::SymbolList *second = page->GetSymbolList();
  // This compares addresses: a caller that kept the earlier pointer sees the refreshed content.
  // From Valve, Other, adding Pipe and deleting Valve leaves Other, Pipe.
  EXPECT_EQ(second, first);
  ASSERT_EQ(second->size(), 2u);
  EXPECT_EQ((*second)[0].second, u"Other");
  EXPECT_EQ((*second)[1].second, u"Pipe");

  // Only the defs' own children: a symbol nested in another is neither listed nor typed.
  EXPECT_EQ(page->GetSymbolType(u"Inner"), nullptr);
  EXPECT_EQ(Page("", ProjectFileKind::Picture)->GetSymbolList()->size(), 0u);
  // Releasing the page lets go of the records with the nodes they point at.
  page->DestorySvgHandler();
  // Reading the list is still valid here because the page object itself is alive; only its content
  // was released.
  EXPECT_TRUE(second->empty());
}

// Sizes are compared exactly, which works because 30, 20, 12.5 and 7 have exact float
// representations.
TEST_F(DefsPages, SymbolSizes) {
  auto page = Page(kValveDefs, ProjectFileKind::Picture);
  EXPECT_EQ(page->GetSymbolWidth(u"Valve"), 30.0f);
  EXPECT_EQ(page->GetSymbolHeight(u"Valve"), 20.0f);
  EXPECT_EQ(ShownCount(), 0u);

  CSvgNodeSymbol *other = page->GetDefsSymbolNodeBySymbolName(u"Other");
  // Other has no width in the source text, so its flag is off until SetSymbolSize sets the value
  // and the flag together.
  ASSERT_FALSE(other->Get_b_width());
  page->SetSymbolSize(u"Other", 12.5f, 7);
  EXPECT_TRUE(other->Get_b_width());
  EXPECT_TRUE(other->Get_b_height());
  EXPECT_EQ(page->GetSymbolWidth(u"Other"), 12.5f);
  EXPECT_EQ(page->GetSymbolHeight(u"Other"), 7.0f);
  EXPECT_TRUE(page->GetModify());

  EXPECT_EQ(page->GetSymbolWidth(u"Gone"), 0.0f);
  EXPECT_EQ(page->GetSymbolHeight(u"Gone"), 0.0f);
  page->SetSymbolSize(u"Gone", 1, 1);
  // One notice each for the width, the height and the size change of the unknown name; the two
  // getters return 0.
  EXPECT_EQ(ShownCount(), 3u);
  EXPECT_TRUE(Shown(u"Gone - symbol could not found."));
  EXPECT_EQ(Page("", ProjectFileKind::Picture)->GetSymbolWidth(u"Valve"), 0.0f);
}

// A copy is named from the source id, "_copy" and a number. The number depends on what ran earlier
// in the process, so the first one is read as n and the later ones are expected to be n + 1 and n
// + 2, even on another page.
TEST_F(DefsPages, DuplicatesAreNumberedByTheProcessAndPlacedAfterTheSource) {
  auto page = Page(kValveDefs, ProjectFileKind::Picture);
  CSvgNodeSymbol *valve = page->GetDefsSymbolNodeBySymbolName(u"Valve");
  CSvgNodeSymbol *first = page->DuplicateSymbol(u"Valve");
  ASSERT_NE(first, nullptr);
  const long long n = NumberAfter(first->Get_id(), u"_copy");
  ASSERT_GE(n, 0);
  EXPECT_EQ(CString(first->Get_id()), qm::FromUtf8("Valve_copy" + std::to_string(n)));
  EXPECT_EQ(valve->GetNextSibling(), first);
  EXPECT_TRUE(page->GetModify());

  CSvgNodeSymbol *second = page->DuplicateSymbol(u"Valve");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(NumberAfter(second->Get_id(), u"_copy"), n + 1);
  // Each copy goes directly behind its source, so the newest stands first: Valve, copy n + 1, copy
  // n, Other.
  EXPECT_EQ(valve->GetNextSibling(), second);
  EXPECT_EQ(second->GetNextSibling(), first);
  EXPECT_EQ(first->GetNextSibling(), page->GetDefsSymbolNodeBySymbolName(u"Other"));

  // A deep copy of its own, with the source's kind, size and content.
  EXPECT_EQ(CString(second->Get_type()), u"node");
  EXPECT_EQ(second->Get_width(), 30.0f);
  ASSERT_NE(second->GetFirstChild(), nullptr);
  // A different node with the same id shows that the content was cloned and is not shared with the
  // source.
  EXPECT_NE(second->GetFirstChild(), valve->GetFirstChild());
  EXPECT_EQ(CString(second->GetFirstChild()->Get_id()), u"body");
  EXPECT_NE(second->GetSystemID(), valve->GetSystemID());

  auto other = Page(kValveDefs, ProjectFileKind::Picture);
  CSvgNodeSymbol *third = other->DuplicateSymbol(u"Other");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(NumberAfter(third->Get_id(), u"_copy"), n + 2);
  EXPECT_EQ(other->DuplicateSymbol(u"Gone"), nullptr);
  EXPECT_EQ(Page("", ProjectFileKind::Picture)->DuplicateSymbol(u"Valve"), nullptr);
}

// Accepting a symbol edit replaces the uses of that symbol by newly made ones with the same id,
// arguments and position, both directly under the root and inside a group. Pointers to the old
// uses must not be used after the call, so the test looks them up again by id.
TEST_F(DefsPages, AcceptingAnEditRebuildsEveryUseOfTheSymbol) {
  auto page = Page(std::string(kValveDefs) + R"(
<use id="V1" type="hmi" xlink:href="#Valve" x="1" y="2">
  <pg-set-attribute variable="#gain" value="2.5"/>
</use>
<g id="group">
  <rect id="r" x="0" y="0" width="1" height="1"></rect>
  <use id="V2" type="hmi" xlink:href="#Valve" x="5" y="6">
    <pg-set-attribute variable="#gain" value="3.5"/>
  </use>
</g>
<use id="O1" type="hmi" xlink:href="#Other" x="0" y="0"></use>
)");
  CSvgNodeUse *v1 = Use(*page, u"V1");
  CSvgNodeUse *v2 = Use(*page, u"V2");
  CSvgNodeUse *o1 = Use(*page, u"O1");
  ASSERT_EQ(ArgumentValue(*page, v1, u"gain"), "2.5");
  // Serial numbers are kept because an address proves little here: a new node may be allocated
  // where a freed one was.
  const int v1Serial = v1->GetSystemID();
  const int v2Serial = v2->GetSystemID();
  const int o1Serial = o1->GetSystemID();
  CSvgNodeBase *o1Instance = o1->GetFirstChild();

  // The edit: the symbol gets a new part, which no use shows before it is accepted.
  CSvgNodeSymbol *valve = page->GetDefsSymbolNodeBySymbolName(u"Valve");
  CSvgNodeBase *part = page->CreateSvgObjectType(DEF_NODE_RECT, nullptr);
  part->Set_id(u"newpart");
  page->InsertObjectTail(valve, part);
  ASSERT_EQ(page->GetObjectById(v1, u"newpart", 0), nullptr);
  // Building the edit may have marked the page, so the flag is cleared to let the next check show
  // that accepting sets it.
  page->SetModify(false);

  page->SetModifySymbolAccept(valve, page->GetRootObject(), u"Valve");
  EXPECT_TRUE(page->GetModify());
  for (const char16_t *id : {u"V1", u"V2"}) {
    SCOPED_TRACE(Utf8(id));
    CSvgNodeUse *use = Use(*page, id);
    ASSERT_NE(use, nullptr);
    // The id is compared as a CString, by content, since comparing two char16_t pointers would
    // compare addresses.
    EXPECT_NE(use->GetSystemID(), id == CString(u"V1") ? v1Serial : v2Serial);
    ASSERT_NE(use->GetSymbolChild(), nullptr);
    EXPECT_NE(page->GetObjectById(use, u"newpart", 0), nullptr);
    EXPECT_EQ(use->GetTargetSymbol(), valve);
    // The id map must lead to the new node, or lookups through it would reach the replaced one.
    EXPECT_EQ(page->GetObjectFromMapList(id), use);
  }
  CSvgNodeUse *newV1 = Use(*page, u"V1");
  CSvgNodeUse *newV2 = Use(*page, u"V2");
  EXPECT_EQ(ArgumentValue(*page, newV1, u"gain"), "2.5");
  EXPECT_EQ(ArgumentValue(*page, newV2, u"gain"), "3.5");
  EXPECT_EQ(newV1->Get_x(), 1.0f);
  EXPECT_EQ(newV2->Get_y(), 6.0f);
  // In their old places.
  EXPECT_EQ(newV1->GetPrevSibling(), page->GetDefsNode(page->GetRootObject()));
  EXPECT_EQ(newV1->GetNextSibling(), Node(*page, u"group"));
  EXPECT_EQ(newV2->GetParent(), Node(*page, u"group"));
  EXPECT_EQ(newV2->GetPrevSibling(), Node(*page, u"r"));
  // The use of the other symbol is the same object with the same instance.
  EXPECT_EQ(Use(*page, u"O1"), o1);
  EXPECT_EQ(o1->GetSystemID(), o1Serial);
  EXPECT_EQ(o1->GetFirstChild(), o1Instance);
  EXPECT_EQ(ShownCount(), 0u);
}

// The symbol belongs to the logic library while the walk starts at this page's root. Each rebuilt
// instance has a new structure value, whose first 16 units must again hold the id of its use.
TEST_F(DefsPages, AcceptingRebuildsLogicInstancesWithTheirIds) {
  auto page = Page(R"(<use id="T1" type="logic_svg" xlink:href="#Tank" x="0" y="0"></use>
<use id="T2" type="logic_svg" xlink:href="#Tank" x="0" y="0"></use>
)");
  CSvgNodeSymbol *tank = Use(*page, u"T1")->GetTargetSymbol();
  ASSERT_NE(tank, nullptr);
  page->SetModifySymbolAccept(tank, page->GetRootObject(), u"Tank");
  for (const char16_t *id : {u"T1", u"T2"}) {
    CSvgNodeUse *use = Use(*page, id);
    ASSERT_NE(use->GetSymbolStructValue(), nullptr);
    EXPECT_EQ(WideMember(use->GetSymbolStructValue(), 0, 16), id);
    EXPECT_EQ(page->GetObjectFromMapList(id), use);
  }
}

// G1's argument "#V1.gain" is bound to the memory of V1's parameter. Rebuilding V1 moves that
// memory, so the binding in G1 has to follow although G1 itself is not rebuilt.
TEST_F(DefsPages, AcceptingKeepsArgumentsThatNameARebuiltUse) {
  auto page = Page(R"(<defs>
  <symbol id="Valve" type="node"><pg-attribute type="float" variable="gain" initial="1"></pg-attribute></symbol>
  <symbol id="Gauge" type="node"><pg-attribute type="float" variable="k" initial="0"></pg-attribute></symbol>
</defs>
<use id="V1" type="hmi" xlink:href="#Valve" x="0" y="0">
  <pg-set-attribute variable="#gain" value="4.5"/>
</use>
<use id="G1" type="hmi" xlink:href="#Gauge" x="0" y="0">
  <pg-set-attribute variable="#k" value="#V1.gain"/>
</use>
)");
  CSvgNodeUse *g1 = Use(*page, u"G1");
  // The first child of a use with an instance is that instance, and the arguments come after it;
  // the type check below guards the cast.
  auto *argument = static_cast<CSvgNodePgSetAttribute *>(g1->GetFirstChild()->GetNextSibling());
  ASSERT_EQ(argument->Get_pg_type(), DEF_NODE_PG_SET_ATTRIBUTE);
  ASSERT_NE(argument->GetInterfaceStruct(0), nullptr);
  ASSERT_EQ(argument->GetInterfaceStruct(0)->variable.pValue,
            page->GetSymbolAttribute(Use(*page, u"V1"), u"gain")->GetValuePointer());

  CSvgNodeSymbol *valve = page->GetDefsSymbolNodeBySymbolName(u"Valve");
  page->SetModifySymbolAccept(valve, page->GetRootObject(), u"Valve");
  CSvgNodeUse *v1 = Use(*page, u"V1");
  EXPECT_EQ(ArgumentValue(*page, v1, u"gain"), "4.5");
  // The argument of the other use reads the new instance's memory, not the freed one.
  EXPECT_EQ(Use(*page, u"G1"), g1);
  EXPECT_EQ(argument->GetInterfaceStruct(0)->variable.pValue,
            page->GetSymbolAttribute(v1, u"gain")->GetValuePointer());
}

TEST_F(DefsPages, AcceptingStopsAtAUseWhoseSymbolIsGone) {
  auto page = Page(R"(<use id="X1" type="hmi" xlink:href="#Ghost" x="0" y="0"></use>
<rect id="r" x="0" y="0" width="1" height="1"></rect>
<use id="X2" type="hmi" xlink:href="#Ghost" x="0" y="0"></use>
)");
  CSvgNodeUse *x1 = Use(*page, u"X1");
  CSvgNodeUse *x2 = Use(*page, u"X2");
  const int x1Serial = x1->GetSystemID();
  const int x2Serial = x2->GetSystemID();
  // Ghost is defined nowhere, so a null symbol goes in and the uses are matched by the name alone.
  // A use that cannot be rebuilt has to stay as it is, with its serial number and its place.
  page->SetModifySymbolAccept(nullptr, page->GetRootObject(), u"Ghost");
  EXPECT_EQ(Use(*page, u"X1"), x1);
  EXPECT_EQ(x1->GetSystemID(), x1Serial);
  EXPECT_EQ(Use(*page, u"X2"), x2);
  EXPECT_EQ(x2->GetSystemID(), x2Serial);
  EXPECT_EQ(page->GetRootObject()->GetFirstChild(), x1);
  // One message: the walk ended at the first use.
  EXPECT_EQ(ShownCount(), 1u);
  EXPECT_TRUE(Shown(u"error : Use 노드에서 사용된 Symbol (#Ghost)을 찾지 못하였습니다."));
}

// The old href is compared as a whole, with its "#": "#A" changes, while "A" and "#AB" do not. The
// walk enters groups and also symbols within the defs.
TEST_F(DefsPages, HrefRenamesReachEveryUseOfThePage) {
  auto page = Page(R"(<defs>
  <symbol id="Holder" type="node"><use id="inner" type="hmi" xlink:href="#A"></use></symbol>
</defs>
<use id="u1" type="hmi" xlink:href="#A"></use>
<g id="g"><use id="u2" type="hmi" xlink:href="#A"></use></g>
<use id="u3" type="hmi" xlink:href="A"></use>
<use id="u4" type="hmi" xlink:href="#AB"></use>
)");
  page->SetModifyUseHref(u"#A", u"#B");
  EXPECT_EQ(Use(*page, u"u1")->Get_href(), u"#B");
  EXPECT_EQ(Use(*page, u"u2")->Get_href(), u"#B");
  EXPECT_EQ(Use(*page, u"inner")->Get_href(), u"#B");
  EXPECT_EQ(Use(*page, u"u3")->Get_href(), u"A");
  EXPECT_EQ(Use(*page, u"u4")->Get_href(), u"#AB");
  EXPECT_TRUE(page->GetModify());

  // An href that no use has changes nothing, so the page must not be marked as modified.
  page->SetModify(false);
  page->SetModifyUseHref(u"#None", u"#B");
  EXPECT_FALSE(page->GetModify());
}

// A link's structure value starts with its id in 16 units, followed at byte 32 by the structure
// name. Changing the id must rewrite the first field and leave the second alone.
TEST_F(DefsPages, LinkIdsCarryIntoTheirStructureValue) {
  auto page = Page(R"(<polyline id="line" points="0,0 1,1">
  <pg-link id="L1" struct="TankData"></pg-link>
</polyline>
)");
  auto *link = static_cast<CSvgNodePgLink *>(Node(*page, u"L1", DEF_NODE_PG_LINK));
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->GetStructPointer(), nullptr);
  EXPECT_EQ(WideMember(link->GetStructPointer(), 0, 16), u"L1");

  EXPECT_TRUE(page->ChangeLinkId(link, u"L1", u"L9"));
  EXPECT_EQ(CString(link->Get_id()), u"L9");
  EXPECT_EQ(WideMember(link->GetStructPointer(), 0, 16), u"L9");
  EXPECT_EQ(WideMember(link->GetStructPointer(), 32, 16), u"TankData");
  EXPECT_FALSE(page->ChangeLinkId(nullptr, u"L9", u"L10"));

  // An edit of the id does the same and keeps the maps right.
  EXPECT_TRUE(page->UpdateAttribute(link, u"id", u"L7", false, false));
  EXPECT_EQ(WideMember(link->GetStructPointer(), 0, 16), u"L7");
  // The map answers for the new id, so the edit has also moved the link's entry and not only its
  // text.
  EXPECT_EQ(page->GetVariableFromMapList(u"L7"), link);

  CSvgNodeUse *use = BareUse(*page, u"#Tank", u"hmi");
  EXPECT_TRUE(page->ChangeSymbolId(use, u"U5"));
  EXPECT_EQ(CString(use->Get_id()), u"U5");
  EXPECT_FALSE(page->ChangeSymbolId(nullptr, u"U6"));
}

TEST_F(DefsPages, PastedPinsAreNumberedByTheProcess) {
  auto page = Page(R"(<g id="group">
  <pg-pin id="p1" type="int" variable="in"><circle id="dot" cx="0" cy="0" r="1"></circle></pg-pin>
  <pg-pin id="p2" type="int" variable="in"><circle id="dot" cx="0" cy="0" r="1"></circle></pg-pin>
  <polyline id="plain" points="0,0 1,1"></polyline>
  <rect id="box" x="0" y="0" width="1" height="1"></rect>
</g>
)");
  auto *p1 = static_cast<CSvgNodePgPin *>(Node(*page, u"p1"));
  auto *p2 = static_cast<CSvgNodePgPin *>(Node(*page, u"p2"));
  CSvgNodeBase *group = Node(*page, u"group");
  CSvgNodeBase *box = Node(*page, u"box");
  // Saved before the renaming, because the pin's graphic keeps its address and only its serial
  // number and id change.
  const int dotSerial = p1->GetFirstChild()->GetSystemID();
  page->RenameObjectWidthChild(group);

  const long long n = NumberAfter(p1->Get_variable(), u"in_");
  // Each pin draws one number, used for both its variable and its graphic: with n = 4, p1 has in_4
  // and dot_4, and p2 has in_5 and dot_5. Two pins that began with equal names thus end up
  // distinct.
  ASSERT_GE(n, 1);
  EXPECT_EQ(NumberAfter(p2->Get_variable(), u"in_"), n + 1);
  EXPECT_EQ(NumberAfter(p1->GetFirstChild()->Get_id(), u"dot_"), n);
  EXPECT_EQ(NumberAfter(p2->GetFirstChild()->Get_id(), u"dot_"), n + 1);
  EXPECT_NE(p1->GetFirstChild()->GetSystemID(), dotSerial);
  // Pins and childless polylines keep their ids; groups and other nodes get new ones.
  EXPECT_EQ(CString(p1->Get_id()), u"p1");
  EXPECT_NE(Node(*page, u"plain"), nullptr);
  EXPECT_EQ(CString(group->Get_id()).Left(3), u"ID_");
  EXPECT_EQ(CString(box->Get_id()).Left(3), u"ID_");
}

TEST_F(DefsPages, PastedLinksAndUsesTakeFreshIds) {
  auto page = Page(R"(<polyline id="line" points="0,0 1,1">
  <pg-link id="L1" struct="TankData"></pg-link>
</polyline>
<use id="T1" type="logic_svg" xlink:href="#Tank" x="0" y="0"></use>
<use id="V1" type="hmi" xlink:href="#Lamp" x="0" y="0"></use>
)");
  CSvgNodeBase *line = Node(*page, u"line");
  auto *link = static_cast<CSvgNodePgLink *>(Node(*page, u"L1", DEF_NODE_PG_LINK));
  // The count is taken before the renaming because reading the page may already have added
  // reports.
  const size_t reports = project.GetReports().size();
  page->RenameObjectWidthChild(line);
  // The line and its link share the new id, which the link's value carries.
  EXPECT_EQ(CString(line->Get_id()).Left(3), u"ID_");
  EXPECT_EQ(CString(link->Get_id()), CString(line->Get_id()));
  // WideMember returns 16 units at most, so this equality also requires that the generated id fits
  // the field.
  EXPECT_EQ(WideMember(link->GetStructPointer(), 0, 16), std::u16string(link->Get_id()));

  for (const char16_t *id : {u"T1", u"V1"}) {
    CSvgNodeUse *use = Use(*page, id);
    page->RenameObjectWidthChild(use);
    EXPECT_EQ(CString(use->Get_id()).Left(3), u"ID_");
  }
  // No name was taken: nothing reported.
  EXPECT_EQ(project.GetReports().size(), reports);
}

// IsExistSymbolName answers for uses only, IsExistObjectName for other nodes too. Both look at
// direct children: "body" exists further down and is not found.
TEST_F(DefsPages, NamesAmongChildren) {
  auto page = Page(std::string(kValveDefs) + R"(
<use id="V1" type="hmi" xlink:href="#Valve" x="0" y="0"></use>
<rect id="r" x="0" y="0" width="1" height="1"></rect>
)");
  CSvgNodeBase *root = page->GetRootObject();
  EXPECT_TRUE(page->IsExistSymbolName(root, u"V1"));
  EXPECT_FALSE(page->IsExistSymbolName(root, u"r"));
  EXPECT_TRUE(page->IsExistObjectName(root, u"r"));
  EXPECT_TRUE(page->IsExistObjectName(root, u"V1"));
  EXPECT_FALSE(page->IsExistObjectName(root, u"body"));
  EXPECT_FALSE(page->IsExistSymbolName(nullptr, u"V1"));
  EXPECT_FALSE(page->IsExistObjectName(nullptr, u"V1"));

  // A picture page passes over its leading defs; a library page does not.
  CSvgNodeBase *defs = page->GetDefsNode(root);
  defs->Set_id(u"D");
  EXPECT_FALSE(page->IsExistObjectName(root, u"D"));
  auto library = Page("<defs id=\"D\"></defs>\n", ProjectFileKind::HmiLibrary);
  EXPECT_TRUE(library->IsExistObjectName(library->GetRootObject(), u"D"));
}

// Looks upward from a node to its enclosing symbol or defs. The node itself counts, so Inner is
// its own answer although Valve encloses it, while body answers with Valve. Outside the defs the
// results are null or an empty name.
TEST_F(DefsPages, WhereANodeSits) {
  auto page = Page(std::string(kValveDefs) + R"(
<g id="g"><rect id="a" x="0" y="0" width="1" height="1"></rect><rect id="b" x="0" y="0" width="1" height="1"></rect></g>
)");
  CSvgNodeSymbol *valve = page->GetDefsSymbolNodeBySymbolName(u"Valve");
  CSvgNodeBase *body = valve->GetFirstChild();
  CSvgNodeBase *inner = page->GetDefsSymbolNode(valve, u"Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(page->IsSymbolInObject(body), valve);
  EXPECT_EQ(page->IsSymbolInObject(inner), inner);
  EXPECT_EQ(page->IsDefsInObject(body), page->GetDefsNode(page->GetRootObject()));
  EXPECT_EQ(page->GetSymbolNameFromChild(body), u"Valve");
  EXPECT_EQ(page->IsSymbolInObject(Node(*page, u"a")), nullptr);
  EXPECT_EQ(page->IsDefsInObject(Node(*page, u"a")), nullptr);
  EXPECT_TRUE(page->GetSymbolNameFromChild(Node(*page, u"a")).IsEmpty());
  EXPECT_TRUE(page->GetSymbolNameFromChild(nullptr).IsEmpty());
  EXPECT_EQ(page->GetNextSiblingTail(Node(*page, u"a")), Node(*page, u"b"));
  // The last sibling is its own tail, so a node that has a place in a chain does not give null.
  EXPECT_EQ(page->GetNextSiblingTail(Node(*page, u"b")), Node(*page, u"b"));
  EXPECT_EQ(page->GetNextSiblingTail(nullptr), nullptr);

  // The search goes by the root it is given, so this page can look up a symbol in the library
  // page's tree.
  CSvgNodeSymbol *lamp = page->GetDefsSymbolNode(hmiPage->GetRootObject(), u"Lamp");
  ASSERT_NE(lamp, nullptr);
  CSvgNodePgPin *pin = page->GetPinObjectFromChild(lamp);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(CString(pin->Get_variable()), u"on");
  EXPECT_EQ(page->GetPinObjectFromChild(valve), nullptr);
  EXPECT_EQ(page->GetPinObjectFromChild(nullptr), nullptr);
}

} // namespace

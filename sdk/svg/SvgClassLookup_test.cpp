/*
 * Checks the class look-up on a small tree built by a real page handler, with a recording table in
 * place of the project's resources. The cases cover which style node counts as the sheet, the
 * precedence of own rules over resources, and how the map follows renames, additions and removals.
 * The fixture's helpers append in document order, which decides the winner among equal keys.
 */
#include "sdk/svg/SvgClassLookup.h"

#include "platform/Utf.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgPageServices.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Style resources of the project: a fixed table, with the names asked for.
class Resources : public CPageStyleClasses {
public:
  CSvgNodeResource *FindExternalClass(const CString &className) override {
    // Recorded before the search, so a request that finds nothing is seen as well.
    asked.push_back(className);
    const auto found = rules.find(className);
    return found != rules.end() ? found->second : nullptr;
  }
  std::map<CString, CSvgNodeResource *> rules;
  std::vector<CString> asked;
};

// A detached tree made by a page's factory: a root, and a style sheet with its text node.
class ClassLookupTest : public ::testing::Test {
protected:
  // Runs while page still exists, since the page deletes the nodes it made. The rule outside hangs
  // under no parent, so deleting root does not reach it.
  void TearDown() override {
    page.DeleteBufferObjectWithChild(root);
    page.DeleteBufferObjectWithChild(outside);
  }

  CSvgNodeBase *Add(CSvgNodeBase *parent, int code) {
    CSvgNodeBase *node = page.CreateSvgObjectType(code, nullptr);
    page.InsertObjectTail(parent, node);
    return node;
  }
  CSvgNodeResource *Rule(CSvgNodeBase *text, const char16_t *classPart, const char16_t *name) {
    auto *rule = static_cast<CSvgNodeResource *>(Add(text, DEF_NODE_STYLE_ITEM));
    rule->Set_res_class(classPart);
    rule->Set_res_name(name);
    return rule;
  }
  // A sheet below a group, after a rectangle: the first style node in pre-order.
  CSvgNodeBase *Sheet() {
    // Builds root > (rect, g > style > text) and returns the text node, because rules are read
    // from below the style node's first child.
    Add(root, DEF_NODE_RECT);
    CSvgNodeBase *style = Add(Add(root, DEF_NODE_G), DEF_NODE_STYLE);
    return Add(style, DEF_NODE_SHARP_TEXT);
  }

  // Declared before root and outside, whose initialisers call it: members are initialised in
  // declaration order.
  CSvgHandler page;
  CSvgNodeBase *root = page.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  CSvgNodeBase *outside = page.CreateSvgObjectType(DEF_NODE_STYLE_ITEM, nullptr);
  CSvgClassLookup lookup;
};

TEST_F(ClassLookupTest, TheSheetIsTheFirstStyleNodeInPreOrder) {
  EXPECT_EQ(CSvgClassLookup::FindSheet(nullptr), nullptr);
  EXPECT_EQ(CSvgClassLookup::FindSheet(root), nullptr);
  CSvgNodeBase *first = Sheet()->GetParent();
  // This style node is nearer the root but comes later in pre-order, so a search level by level
  // would wrongly pick it.
  Add(root, DEF_NODE_STYLE);
  EXPECT_EQ(CSvgClassLookup::FindSheet(root), first);
  // A style node is its own sheet.
  EXPECT_EQ(CSvgClassLookup::FindSheet(first), first);
}

TEST_F(ClassLookupTest, OwnRulesComeBeforeTheResources) {
  CSvgNodeBase *text = Sheet();
  CSvgNodeResource *a = Rule(text, u"rect", u"a");
  // The same key again: the look-up must keep returning the earlier rule a.
  Rule(text, u"rect", u"a");
  // An empty class part still leaves the dot in the key, giving ".plain".
  CSvgNodeResource *plain = Rule(text, u"", u"plain");
  Resources resources;
  auto *theirs = static_cast<CSvgNodeResource *>(outside);
  // "rect.a" is defined here too, to show that the page's own rule hides it.
  resources.rules = {{u"rect.a", theirs}, {u"rect.b", theirs}};
  lookup.SetResources(&resources);
  EXPECT_EQ(lookup.GetResources(), &resources);

  struct Case {
    const char16_t *name;
    CSvgNodeResource *own;
    CSvgNodeResource *found;
  };
  for (const Case &c :
       {Case{u"rect.a", a, a}, Case{u".plain", plain, plain}, Case{u"rect.b", nullptr, theirs},
        Case{u"rect.c", nullptr, nullptr}, Case{u"a", nullptr, nullptr}}) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.name));
    resources.asked.clear();
    EXPECT_EQ(lookup.FindOwn(root, c.name), c.own);
    EXPECT_TRUE(resources.asked.empty());
    EXPECT_EQ(lookup.Find(root, c.name), c.found);
    // The resources are asked exactly once, by Find, and only when the sheet lacks the class.
    EXPECT_EQ(resources.asked,
              c.own != nullptr ? std::vector<CString>{} : std::vector<CString>{CString(c.name)});
  }
  lookup.SetResources(nullptr);
  EXPECT_EQ(lookup.Find(root, u"rect.b"), nullptr);
}

TEST_F(ClassLookupTest, ChangesToTheSheetAreSeenThroughTheirNotice) {
  CSvgNodeBase *text = Sheet();
  CSvgNodeResource *rule = Rule(text, u"rect", u"a");
  EXPECT_EQ(lookup.Find(root, u"rect.a"), rule);

  // Renamed unseen: the old name no longer leads to it, and the map made again has the new.
  rule->Set_res_name(u"z");
  // The map still leads "rect.a" to the rule, whose key is now "rect.z"; the mismatch forces a
  // rebuild, which then holds only "rect.z".
  EXPECT_EQ(lookup.Find(root, u"rect.a"), nullptr);
  EXPECT_EQ(lookup.Find(root, u"rect.z"), rule);

  CSvgNodeResource *added = Rule(text, u"rect", u"b");
  // Without the notice "rect.b" would be a plain miss in a map taken to be current, and no rebuild
  // would follow.
  lookup.NoteChanged();
  EXPECT_EQ(lookup.Find(root, u"rect.b"), added);

  page.DeleteObjectWithChild(added);
  // The map still holds the deleted rule's address here; the notice makes the next look-up clear
  // it before any entry is read.
  lookup.NoteChanged();
  EXPECT_EQ(lookup.Find(root, u"rect.b"), nullptr);
  EXPECT_EQ(lookup.Find(root, u"rect.z"), rule);
}

} // namespace

/*
 * Checks the node base mostly on bare CX3DNodeBase objects: defaults, serial numbers, attributes,
 * saved text, copying and deletion. Saved text is compared character by character, with
 * indentation and line feeds. The last test uses a derived box on the heap, because only a real
 * delete goes through the node's own operator delete, which has to clear the registry before the
 * destructors run.
 */
#include "sdk/x3d/X3DNodeBase.h"

#include "platform/Xml.h"
#include "sdk/core/DataType.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3D_Box.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(X3DNodeBase, BareBaseHasDefaultsAndSavesNothing) {
  CX3DNodeBase node;
  EXPECT_EQ(node.Get_pg_type(), 0);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"none");
  EXPECT_EQ(std::u16string(node.Get_id()), u"");
  EXPECT_EQ(std::u16string(node.Get_metadata()), u"");
  EXPECT_EQ(node.GetIndex(), 0);
  EXPECT_EQ(node.GetParent(), nullptr);
  EXPECT_EQ(node.GetFirstChild(), nullptr);
  EXPECT_EQ(node.GetNextSibling(), nullptr);
  EXPECT_EQ(node.GetPrevSibling(), nullptr);
  EXPECT_EQ(node.GetX3DHandler(), nullptr);
  EXPECT_EQ(node.GetInline(), nullptr);
  EXPECT_EQ(SavedX3DText(node, u"\t\t"), u"");
}

// Holds as long as no other thread makes nodes meanwhile, since the whole process shares one
// counter.
TEST(X3DNodeBase, EachNodeTakesTheNextSerialNumber) {
  CX3DNodeBase first;
  CX3DNodeBase second;
  CX3DNodeBase third;
  EXPECT_EQ(second.GetSystemID(), first.GetSystemID() + 1);
  EXPECT_EQ(third.GetSystemID(), second.GetSystemID() + 1);
}

TEST(X3DNodeBase, SerialNumbersStayUniqueAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kNodes = 500;
  // Sized before the threads start, and each thread appends only to its own inner list, so no lock
  // is needed.
  std::vector<std::vector<double>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&ids, t] {
      for (int i = 0; i < kNodes; ++i)
        ids[t].push_back(CX3DNodeBase().GetSystemID());
    });
  for (std::thread &thread : threads)
    thread.join();
  // A set drops duplicates, so a number given twice would leave fewer than 2000 entries.
  std::set<double> all;
  for (const auto &list : ids)
    all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kNodes));
  // From the lowest to the highest of 2000 different numbers the distance is 1999, so none was
  // skipped.
  EXPECT_EQ(*all.rbegin() - *all.begin(), kThreads * kNodes - 1);
}

TEST(X3DNodeBase, AttributeTable) {
  // The second row sets an empty id: it is accepted and read back as empty text, but no saved line
  // is expected, because SaveAttribute skips empty values.
  CheckX3DAttributeTable<CX3DNodeBase>({
      {u"id", u"box1", [](CX3DNodeBase &n) { EXPECT_EQ(std::u16string(n.Get_id()), u"box1"); },
       nullptr, 4, u"box1", u"id=\"box1\"", true},
      {u"id", u"", nullptr, nullptr, 4, u"", nullptr, true},
      {u"metadata", u"m",
       [](CX3DNodeBase &n) { EXPECT_EQ(std::u16string(n.Get_metadata()), u"m"); }, nullptr, 4, u"m",
       u"metadata=\"m\"", true},
  });
}

TEST(X3DNodeBase, UnknownAndWrongCaseNamesAreRefused) {
  CX3DNodeBase node;
  // Besides wrong letter case, the list has pg_type: the type has a setter of its own but cannot
  // be reached as an attribute.
  for (const char16_t *name : {u"ID", u"Id", u"METADATA", u"pg_type", u"name", u""}) {
    SCOPED_TRACE(Utf8(name));
    EXPECT_FALSE(node.SetAttribute(name, u"x"));
    VariableStruct var;
    // Filled with other values first, so the checks prove that a refusal resets type and pValue
    // instead of leaving them alone.
    var.type = 3;
    var.pValue = &node;
    EXPECT_FALSE(node.GetAttribute(name, &var));
    EXPECT_EQ(var.type, -1);
    EXPECT_EQ(var.pValue, nullptr);
    EXPECT_EQ(std::u16string(var.value), u"N/A");
  }
  EXPECT_FALSE(node.SetAttribute(nullptr, u"x"));
  EXPECT_FALSE(node.GetAttribute(u"id", nullptr));
  EXPECT_EQ(std::u16string(node.Get_id()), u"");
  EXPECT_EQ(SavedX3DText(node), u"");
}

TEST(X3DNodeBase, ShortTextsAreCutAtSixtyThreeCharacters) {
  CX3DNodeBase node;
  const CString sixtyThree(u'a', 63);
  // The three added letters differ from the rest, so a cut at the wrong end would show.
  const CString longer = sixtyThree + u"bcd";
  node.Set_metadata(longer);
  EXPECT_EQ(CString(node.Get_metadata()), sixtyThree);
  node.SetAttribute(u"metadata", longer);
  EXPECT_EQ(CString(node.Get_metadata()), sixtyThree);
  node.Set_pg_nodename(longer);
  EXPECT_EQ(CString(node.Get_pg_nodename()), sixtyThree);
  node.Set_pg_nodename(longer.GetString());
  EXPECT_EQ(CString(node.Get_pg_nodename()), sixtyThree);
  // A name that fits is the same text, not a copy of it.
  node.Set_pg_nodename(sixtyThree);
  // Compares two pointers, not two texts, and so proves that the buffer is shared.
  EXPECT_EQ(node.Get_pg_nodename(), sixtyThree.GetString());
  node.Set_metadata(nullptr);
  EXPECT_EQ(std::u16string(node.Get_metadata()), u"");
}

TEST(X3DNodeBase, AnswersHandOutTheTextObjects) {
  CX3DNodeBase node;
  node.Set_id(u"old");
  VariableStruct var;
  // The address handed out is that of the node's own string, so the assignment below changes the
  // id without any setter.
  ASSERT_TRUE(node.GetAttribute(u"id", &var));
  *static_cast<CString *>(var.pValue) = u"new";
  EXPECT_EQ(std::u16string(node.Get_id()), u"new");

  // A text of this length does not fit into the value buffer, which then holds a notice, while
  // pValue still leads to all 2048 characters.
  node.Set_id(CString(u'x', 2048));
  VariableStruct longId;
  ASSERT_TRUE(node.GetAttribute(u"id", &longId));
  EXPECT_EQ(longId.type, 4);
  EXPECT_EQ(std::u16string(longId.value), u"Value Data Too Long");
  EXPECT_EQ(static_cast<CString *>(longId.pValue)->GetLength(), 2048);
}

TEST(X3DNodeBase, SavedLinesHaveIndentTabAndLineFeed) {
  CX3DNodeBase node;
  node.Set_id(u"a");
  node.Set_metadata(u"b");
  // Three tabs in front of each line: two from the indent passed in and one added by the save.
  EXPECT_EQ(SavedX3DText(node, u"\t\t"), u"\t\t\tid=\"a\"\n\t\t\tmetadata=\"b\"\n");
}

TEST(X3DNodeBase, MarkupCharactersAreSavedAsEntitiesAndReadBack) {
  const CString id(u"a&b<c>\"d\"");
  CX3DNodeBase node;
  node.SetAttribute(u"id", id);
  node.SetAttribute(u"metadata", u"<&>");
  const std::u16string saved = SavedX3DText(node);
  EXPECT_EQ(saved, u"\tid=\"a&amp;b&lt;c&gt;&quot;d&quot;\"\n\tmetadata=\"&lt;&amp;&gt;\"\n");

  qm::XmlDocument xml;
  // The saved lines are bare attributes, so they are wrapped in an element before they can be
  // parsed.
  ASSERT_EQ(xml.LoadText(u"<Node " + CString(std::u16string_view(saved)) + u"/>"),
            qm::XmlLoadStatus::Ok);
  CX3DNodeBase read;
  for (const pugi::xml_attribute &attribute : xml.Root().attributes())
    EXPECT_TRUE(read.SetAttribute(qm::FromUtf8(attribute.name()), qm::FromUtf8(attribute.value())));
  EXPECT_EQ(CString(read.Get_id()), id);
  EXPECT_EQ(std::u16string(read.Get_metadata()), u"<&>");
  // Saving the node that was read back gives the same text, so no entity is escaped twice.
  EXPECT_EQ(SavedX3DText(read), saved);
}

TEST(X3DNodeBase, CloneKeepsSourceSerialNumberButNotLinksOrSlots) {
  CX3DNodeBase parent, child, next, previous, owner;
  CX3DNodeBase source;
  source.Set_pg_type(15);
  source.Set_pg_nodename(u"Transform");
  source.Set_id(u"t1");
  source.Set_metadata(u"meta");
  source.SetSystemID(7);
  source.SetIndex(9);
  source.SetParent(&parent);
  source.SetInline(&owner);

  CX3DNodeBase target;
  // The target gets an index and links of its own before the copy, so the checks can tell kept
  // values from copied ones.
  target.SetIndex(3);
  target.SetParent(&previous);
  target.SetFirstChild(&child);
  target.SetNextSibling(&next);
  target.Clone(&source);
  EXPECT_EQ(target.GetSystemID(), 7);
  EXPECT_EQ(target.Get_pg_type(), 15);
  EXPECT_EQ(std::u16string(target.Get_pg_nodename()), u"Transform");
  EXPECT_EQ(std::u16string(target.Get_id()), u"t1");
  EXPECT_EQ(std::u16string(target.Get_metadata()), u"meta");
  EXPECT_EQ(target.GetIndex(), 3);
  EXPECT_EQ(target.GetParent(), &previous);
  EXPECT_EQ(target.GetFirstChild(), &child);
  EXPECT_EQ(target.GetNextSibling(), &next);
  EXPECT_EQ(target.GetInline(), nullptr);

  // A null source changes nothing.
  target.Clone(nullptr);
  EXPECT_EQ(std::u16string(target.Get_id()), u"t1");
}

TEST(X3DNodeBase, CopyConstructionCopiesEveryField) {
  CX3DNodeBase parent;
  CX3DNodeBase source;
  source.Set_id(u"s");
  source.SetParent(&parent);
  source.SetIndex(4);
  // Unlike Clone, copy construction takes the links and the index too: the copy points at the
  // parent without being entered among its children.
  const CX3DNodeBase copy(source);
  EXPECT_EQ(copy.GetSystemID(), source.GetSystemID());
  EXPECT_EQ(copy.GetParent(), &parent);
  EXPECT_EQ(copy.GetIndex(), 4);
  EXPECT_EQ(std::u16string(copy.Get_id()), u"s");
}

} // namespace

namespace {

// A box whose own destructor looks at the field it handed out: by then the field has left the
// registry, so a reader that found it live never meets it half destroyed.
struct ProbedBox : CX3D_Box {
  const void *field = nullptr;
  // The destructor writes through this pointer, so it has to be set before the box is deleted and
  // must point at something that outlives the box.
  bool *liveInDestructor = nullptr;
  ~ProbedBox() override {
    LiveValueRanges::Reader reader;
    *liveInDestructor = LiveValueRanges::IsLiveValue(field, DEF_BOOL);
  }
};

// GCC takes a destroying delete for one that does not match the global new of the same
// function; it is the delete every node goes through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
TEST(X3DNodeBase, ADeletedNodeLeavesTheRegistryBeforeItsDestructorsRun) {
  // Starts with the failing value, so the test cannot pass unless the probe's destructor has run.
  bool liveInDestructor = true;
  auto *box = new ProbedBox;
  // Held through the base type, so reset() deletes a CX3DNodeBase pointer and uses the operator
  // delete of that class.
  std::unique_ptr<CX3DNodeBase> node(box);
  box->liveInDestructor = &liveInDestructor;
  VariableStruct var;
  ASSERT_TRUE(box->DescribeAttribute(u"hasHelperColors", &var));
  box->field = var.pValue;
  {
    // Shows that the field is live before the deletion; without this, the final check would prove
    // nothing. The block ends this Reader before reset(), during which the probe takes one of its
    // own.
    LiveValueRanges::Reader reader;
    ASSERT_TRUE(LiveValueRanges::IsLiveValue(var.pValue, DEF_BOOL));
  }
  node.reset();
  EXPECT_FALSE(liveInDestructor);
}
#pragma GCC diagnostic pop

} // namespace

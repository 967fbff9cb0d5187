/*
 * Pins down what callers may rely on in a base node: its defaults, how its attributes are set,
 * handed out by address, saved and cloned, and how long a node and its fields count as live. The
 * first tests work on stack nodes and compare the getters with the saved text. The last two follow
 * the process-wide registries through a deletion and through the reuse of an address. There the
 * order of calls matters: DescribeAttribute enters a field and EnterLiveNode records a node's
 * number, and both registrations are then watched as the node goes.
 */
#include "sdk/svg/SvgNodeBase.h"

#include "sdk/core/DataType.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include <new>
#include <string>

namespace {

TEST(SvgNodeBase, FreshNodeHasDefaultsAndNextSerialNumber) {
  CSvgNodeBase first;
  CSvgNodeBase node;
  // Holds only while no other node is made between the two, since one counter serves the whole
  // process.
  EXPECT_EQ(node.GetSystemID(), first.GetSystemID() + 1);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"none");
  EXPECT_EQ(std::u16string(node.Get_id()), u"");
  EXPECT_EQ(std::u16string(node.Get_class()), u"");
  EXPECT_EQ(std::u16string(node.Get_type()), u"");
  EXPECT_EQ(node.Get_pg_type(), 0);
  EXPECT_EQ(node.GetIndex(), 0);
  EXPECT_EQ(node.GetParent(), nullptr);
  EXPECT_EQ(node.GetFirstChild(), nullptr);
  EXPECT_EQ(node.GetNextSibling(), nullptr);
  EXPECT_EQ(node.GetPrevSibling(), nullptr);
  EXPECT_EQ(node.GetSvgHandler(), nullptr);
  // Empty attributes are skipped when saving, and the element name "none" is not written as an
  // attribute.
  EXPECT_EQ(SavedText(node), u"");
}

TEST(SvgNodeBase, SetAttributeTable) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    bool accepted;
    std::u16string id, cls, type, saved;
  };
  // Names match by exact case, so "ID" is refused. "pg-type" can be read through GetAttribute but
  // not set here, so its code stays 0. A null id is accepted and empties the text.
  const Case cases[] = {
      {u"id", u"r1", true, u"r1", u"", u"", u" id=\"r1\""},
      {u"id", nullptr, true, u"", u"", u"", u""},
      {u"type", u"hmi", true, u"", u"", u"hmi", u" type=\"hmi\""},
      {u"class", u"pump.on", true, u"", u"pump.on", u"", u" class=\"pump.on\""},
      {u"class", u"none", true, u"", u"", u"", u""},
      {u"class", u"", true, u"", u"", u"", u""},
      {u"ID", u"x", false, u"", u"", u"", u""},
      {u"pg-type", u"12", false, u"", u"", u"", u""},
      {u"name", u"x", false, u"", u"", u"", u""},
  };
  for (const Case &c : cases) {
    // Narrows the UTF-16 name unit by unit for the trace, which is enough because the names in the
    // table are plain ASCII.
    SCOPED_TRACE(std::string(c.name, c.name + std::u16string(c.name).size()));
    CSvgNodeBase node;
    EXPECT_EQ(node.SetAttribute(c.name, c.value), c.accepted);
    EXPECT_EQ(std::u16string(node.Get_id()), c.id);
    EXPECT_EQ(std::u16string(node.Get_class()), c.cls);
    EXPECT_EQ(std::u16string(node.Get_type()), c.type);
    EXPECT_EQ(node.Get_pg_type(), 0);
    EXPECT_EQ(SavedText(node), c.saved);
  }
}

TEST(SvgNodeBase, ClassNoneAfterClassClearsIt) {
  CSvgNodeBase node;
  node.SetAttribute(u"class", u"a.b");
  node.SetAttribute(u"class", u"none");
  EXPECT_EQ(std::u16string(node.Get_class()), u"");
}

TEST(SvgNodeBase, SavesIdTypeAndClassInOrderWithPrefixAndEscaping) {
  CSvgNodeBase node;
  // Set in the reverse of the saved order, which is id, class, type whatever the order of the
  // calls.
  node.Set_type(u"t");
  node.Set_class(u"c");
  node.Set_id(u"a&b<c>\"d\"");
  EXPECT_EQ(SavedText(node, u"\t"),
            u"\t id=\"a&amp;b&lt;c&gt;&quot;d&quot;\"\t class=\"c\"\t type=\"t\"");
  // An emptied class drops out together with its prefix, so no stray blank is left between id and
  // type.
  node.Set_class(nullptr);
  EXPECT_EQ(SavedText(node), u" id=\"a&amp;b&lt;c&gt;&quot;d&quot;\" type=\"t\"");
}

TEST(SvgNodeBase, GetAttributeHandsOutWritableStorage) {
  CSvgNodeBase node;
  node.Set_id(u"old");
  node.Set_type(u"int");
  node.Set_pg_type(19);

  VariableStruct id;
  ASSERT_TRUE(node.GetAttribute(u"id", &id));
  // Type 4 comes with a CString behind pValue and type 0 with an int; the casts below depend on
  // that pairing.
  EXPECT_EQ(id.type, 4);
  EXPECT_EQ(std::u16string(id.value), u"old");
  *static_cast<CString *>(id.pValue) = u"new";
  EXPECT_EQ(std::u16string(node.Get_id()), u"new");

  VariableStruct type;
  ASSERT_TRUE(node.GetAttribute(u"type", &type));
  EXPECT_EQ(type.type, 4);
  EXPECT_EQ(std::u16string(type.value), u"int");
  *static_cast<CString *>(type.pValue) = u"float";
  EXPECT_EQ(std::u16string(node.Get_type()), u"float");

  VariableStruct code;
  ASSERT_TRUE(node.GetAttribute(u"pg-type", &code));
  EXPECT_EQ(code.type, 0);
  EXPECT_EQ(std::u16string(code.value), u"19");
  *static_cast<int *>(code.pValue) = 12;
  EXPECT_EQ(node.Get_pg_type(), 12);

  VariableStruct unknown;
  // Filled with plausible values first, so that the reset to -1 and null on failure can be seen.
  unknown.type = 3;
  unknown.pValue = &node;
  EXPECT_FALSE(node.GetAttribute(u"name", &unknown));
  EXPECT_EQ(unknown.type, -1);
  EXPECT_EQ(unknown.pValue, nullptr);
  EXPECT_EQ(std::u16string(unknown.value), u"N/A");
  // The class can be set and saved, but GetAttribute's table has no entry for it.
  EXPECT_FALSE(node.GetAttribute(u"class", &unknown));
  EXPECT_FALSE(node.GetAttribute(u"id", nullptr));
}

TEST(SvgNodeBase, LongTextIsReportedAsTooLongButStillAddressed) {
  CSvgNodeBase node;
  node.Set_id(CString(u'x', 2048));
  VariableStruct var;
  ASSERT_TRUE(node.GetAttribute(u"id", &var));
  // The value text gives way to a message, while pValue still leads to all 2048 characters.
  EXPECT_EQ(std::u16string(var.value), u"Value Data Too Long");
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(static_cast<CString *>(var.pValue)->GetLength(), 2048);
}

TEST(SvgNodeBase, TextGetterBufferIsUnsharedAndWritable) {
  CSvgNodeBase node;
  const CString shared(u"abc");
  node.Set_id(shared);
  node.Get_id()[0] = u'X';
  EXPECT_EQ(std::u16string(node.Get_id()), u"Xbc");
  EXPECT_EQ(shared, u"abc");
}

// Records every call of Set_type, so the test sees that Clone goes through the virtual.
class TypeRecordingNode : public CSvgNodeBase {
public:
  void Set_type(const char16_t *text) override {
    // Clone hands the type text to this virtual instead of assigning the field, so a derived class
    // can react to a cloned type.
    ++calls;
    CSvgNodeBase::Set_type(text);
  }
  int calls = 0;
};

TEST(SvgNodeBase, CloneCopiesElementDataOnly) {
  CSvgHandler handler;
  CSvgNodeBase parent, child, source;
  source.Set_pg_type(13);
  source.Set_pg_nodename(u"line");
  source.Set_id(u"L1");
  source.Set_class(u"a.b");
  source.Set_type(u"kind");
  source.SetIndex(7);

  TypeRecordingNode target;
  // Differs from the source's index 7, so an index copied by mistake would show.
  target.SetIndex(3);
  target.SetParent(&parent);
  target.SetFirstChild(&child);
  target.SetSvgHandler(&handler);
  const int serial = target.GetSystemID();
  target.Clone(&source);

  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(target.Get_pg_type(), 13);
  EXPECT_EQ(std::u16string(target.Get_pg_nodename()), u"line");
  EXPECT_EQ(std::u16string(target.Get_id()), u"L1");
  EXPECT_EQ(std::u16string(target.Get_class()), u"a.b");
  EXPECT_EQ(std::u16string(target.Get_type()), u"kind");
  EXPECT_EQ(target.GetSystemID(), serial);
  EXPECT_EQ(target.GetIndex(), 3);
  EXPECT_EQ(target.GetParent(), &parent);
  EXPECT_EQ(target.GetFirstChild(), &child);
  EXPECT_EQ(target.GetSvgHandler(), &handler);

  target.Clone(nullptr);
  EXPECT_EQ(std::u16string(target.Get_id()), u"L1");
}

TEST(SvgNodeBase, NullHandlerClearsHandler) {
  CSvgHandler handler;
  CSvgNodeBase node;
  node.SetSvgHandler(&handler);
  EXPECT_EQ(node.GetSvgHandler(), &handler);
  node.SetSvgHandler(nullptr);
  EXPECT_EQ(node.GetSvgHandler(), nullptr);
}

} // namespace

namespace {

// A rect whose own destructor looks at the field it handed out: by then the field has left
// the registry (a reader that found it live would otherwise meet it half destroyed), and so
// has the node.
struct ProbedRect : CSvgNodeRect {
  const void *field = nullptr;
  // Points at a variable of the test, because the result is read after the node is gone.
  bool *liveInDestructor = nullptr;
  // The most derived destructor runs first, so what it sees shows that operator delete emptied
  // both registries before any destructor began.
  ~ProbedRect() override {
    LiveValueRanges::Reader reader;
    *liveInDestructor =
        LiveValueRanges::IsLiveValue(field, DEF_FLOAT) || CSvgNodeBase::IsLiveNode(this);
  }
};

// GCC takes a destroying delete for one that does not match the global new of the same
// function; it is the delete every node goes through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
TEST(SvgNodeBase, ADeletedNodeLeavesTheRegistriesBeforeItsDestructorsRun) {
  // Starts as true, so the test also fails if the destructor never runs.
  bool liveInDestructor = true;
  auto *rect = new ProbedRect;
  std::unique_ptr<CSvgNodeBase> node(rect);
  rect->liveInDestructor = &liveInDestructor;
  VariableStruct var;
  // GetAttribute alone would fill var without entering the field in the live registry.
  ASSERT_TRUE(rect->DescribeAttribute(u"width", &var));
  rect->field = var.pValue;
  CSvgNodeBase::EnterLiveNode(rect);
  {
    // The block ends this reader before the node is deleted.
    LiveValueRanges::Reader reader;
    ASSERT_TRUE(LiveValueRanges::IsLiveValue(var.pValue, DEF_FLOAT));
  }
  // Deletes through the base pointer, which selects the destroying operator delete of
  // CSvgNodeBase.
  node.reset();
  EXPECT_FALSE(liveInDestructor);
  LiveValueRanges::Reader reader;
  EXPECT_FALSE(LiveValueRanges::IsLiveValue(var.pValue, DEF_FLOAT));
}
#pragma GCC diagnostic pop

// A script's node number is an address: a node made where a freed one lay is not the node the
// number named, until that new node is handed out itself.
TEST(SvgNodeBase, ANodeMadeAtAFreedNodesAddressIsNotLiveForItsOldNumber) {
  // Placement into one buffer makes the reuse of the address certain, which the heap would not
  // promise.
  alignas(CSvgNodeRect) unsigned char storage[sizeof(CSvgNodeRect)];
  auto *first = new (storage) CSvgNodeRect;
  CSvgNodeBase::EnterLiveNode(first);
  EXPECT_TRUE(CSvgNodeBase::IsLiveNode(storage));
  // An explicit destructor call bypasses operator delete, so here the base destructor itself
  // removes the entry. The handed-out generation stays behind.
  first->~CSvgNodeRect();
  EXPECT_FALSE(CSvgNodeBase::IsLiveNode(storage));
  auto *second = new (storage) CSvgNodeRect;
  // If the first node had generation 5, the address is still recorded as handed out with 5 while
  // the second node holds 6; the two differ, so the address is not live.
  EXPECT_FALSE(CSvgNodeBase::IsLiveNode(storage)) << "the old number names the freed node";
  // Keeps the generation the constructor gave and records it as handed out, so both numbers agree
  // again.
  CSvgNodeBase::EnterLiveNode(second);
  EXPECT_TRUE(CSvgNodeBase::IsLiveNode(storage));
  // Nothing else destroys a node in a raw buffer; without this call the registry would keep an
  // entry for a dead stack address.
  second->~CSvgNodeRect();
}

} // namespace

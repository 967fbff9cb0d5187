/*
 * Tests set-pin nodes on a page with a use, a symbol below it, at most one fixture pin and a side
 * file in a temporary folder. The fixture links these objects by raw pointers and cuts the links
 * again in its destructor. A typical binary test writes the side file first and then builds the
 * node from an ordered attribute list, because binary-pos reads at once. The checks look at the
 * held block, the pin's values and the project's reports.
 */
#include "sdk/svg/SvgNodePgSetPin.h"

#include "tests/support/TempFolder.h"

#include "platform/File.h"
#include "platform/StringNumber.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A page whose side file holds the given bytes, open for reading as while a page loads, and
// an instance with one pin under which set-pin nodes are applied.
class SetPinNode : public ValueNodeTest {
protected:
  // UpdateSetPinValue walks from the use to its first child and expects a symbol there, so both
  // directions are linked. The page name "unit" shows up in the expected report texts.
  SetPinNode() {
    page.SetPageName(u"unit");
    use.Set_id(u"U1");
    symbol.SetParent(&use);
    use.SetFirstChild(&symbol);
  }
  // Members die in reverse order of declaration, the pin before the symbol and the symbol before
  // the use, so the raw links are cut first. The page lets go of the side file before it is
  // closed, and it is closed here because m_temp, declared later, dies before side does.
  ~SetPinNode() override {
    page.SetArrayFileHandle(nullptr);
    side.Close();
    // Some tests never make a pin, so there may be nothing to take out of the map.
    if (pin != nullptr) {
      symbol.DelVariableFromMapList(pin->Get_variable(), pin.get());
      symbol.SetFirstChild(nullptr);
    }
    use.SetFirstChild(nullptr);
  }
  void OpenSide(const std::vector<unsigned char> &bytes) {
    const fs::path path = m_folder / "unit.dat";
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before it is opened for reading.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(side.Open(qm::FromUtf8(path.string()), qm::BinaryFile::Mode::Read));
    page.SetArrayFileHandle(&side);
  }
  // The fixture owns the pin; the returned pointer holds until the fixture ends or MakePin is
  // called again.
  CSvgNodePgPin *MakePin(const char16_t *type, const char16_t *variable) {
    pin = std::make_unique<CSvgNodePgPin>();
    pin->Set_type(type);
    pin->Set_variable(variable);
    pin->CreateVariable();
    pin->SetParent(&symbol);
    symbol.SetFirstChild(pin.get());
    // Registered under the text the pin itself reports, which is the key the destructor uses to
    // remove it.
    symbol.AddVariableToMapList(pin->Get_variable(), pin.get());
    return pin.get();
  }
  // A set-pin child of the use with the attributes in the order given.
  std::unique_ptr<CSvgNodePgSetPin>
  MakeSetPin(std::initializer_list<std::pair<const char16_t *, const char16_t *>> attributes) {
    auto node = std::make_unique<CSvgNodePgSetPin>();
    // The page must be set before the attributes, since binary-pos asks it for the side file while
    // it is being set.
    node->SetSvgHandler(&page);
    node->SetParent(&use);
    for (const auto &[name, value] : attributes)
      EXPECT_TRUE(node->SetAttribute(name, value));
    return node;
  }

  CSvgHandler page;
  qm::BinaryFile side;
  CSvgNodeUse use;
  CSvgNodeSymbol symbol;
  std::unique_ptr<CSvgNodePgPin> pin;

private:
  qm::test::TempFolder m_temp{"set-pin"};
  const fs::path m_folder = m_temp.Path();
};

// Copies each int as 4 bytes in the machine's own order behind lead filler bytes. {7, 8, 9} with a
// lead of 6 gives 18 bytes, with the values at 6, 10 and 14.
std::vector<unsigned char> IntBytes(std::initializer_list<int> values, size_t lead = 0) {
  std::vector<unsigned char> bytes(lead + 4 * values.size(), 0xEE);
  size_t at = lead;
  for (int value : values) {
    std::memcpy(bytes.data() + at, &value, 4);
    at += 4;
  }
  return bytes;
}

TEST_F(SetPinNode, InlineValueIsHandedToThePin) {
  CSvgNodePgPin *level = MakePin(u"int", u"x[3]");
  // Without "auto" the node does not reshape, so the text goes through the pin's SetInitialValue.
  auto node = MakeSetPin(
      {{u"variable", u"#x[3]"}, {u"shape", u"[3]"}, {u"type", u"int"}, {u"value", u"{4,5,6}"}});
  EXPECT_TRUE(node->UpdateSetPinValue());
  EXPECT_EQ(CString(level->GetValues()), u"4,5,6");
  // The "#" is gone from the node's own text afterwards; the subscript stays.
  EXPECT_EQ(node->Get_variable(), u"x[3]");
}

TEST_F(SetPinNode, BinaryBlockIsReadWhenItsPositionArrivesAndAppliedOnce) {
  // The block takes bytes 6 to 17 of an 18-byte file, so it ends exactly at the end and is still
  // accepted.
  OpenSide(IntBytes({7, 8, 9}, 6));
  CSvgNodePgPin *level = MakePin(u"int", u"x[3]");
  auto node = MakeSetPin({{u"variable", u"#x[3]"},
                          {u"save-type", u"binary"},
                          {u"shape", u"[3]"},
                          {u"type", u"int"},
                          {u"binary-pos", u"6"}});
  ASSERT_NE(node->GetBlock(), nullptr);
  EXPECT_EQ(node->GetBlockType(), DEF_INT);
  EXPECT_EQ(node->GetBlockCount(), 3);
  EXPECT_TRUE(node->UpdateSetPinValue());
  EXPECT_EQ(CString(level->GetValues()), u"7,8,9");
  EXPECT_EQ(node->GetBlock(), nullptr);
  // A second hand-over would bring the 7 back; the 1 must survive the next call.
  level->SetValue(u"1", 0);
  EXPECT_TRUE(node->UpdateSetPinValue());
  EXPECT_EQ(CString(level->GetValues()), u"1,8,9");
}

TEST_F(SetPinNode, AttributeOrderAndKindsDecideWhatIsRead) {
  OpenSide(IntBytes({1, 2, 3, 4}));
  MakePin(u"int", u"x[3]");
  // The position before the save type: nothing read, and applying gives true with nothing.
  auto early = MakeSetPin({{u"variable", u"#x[3]"},
                           {u"binary-pos", u"0"},
                           {u"save-type", u"binary"},
                           {u"shape", u"[3]"},
                           {u"type", u"int"}});
  EXPECT_EQ(early->GetBlock(), nullptr);
  EXPECT_TRUE(early->UpdateSetPinValue());
  EXPECT_EQ(CString(pin->GetValues()), u"0,0,0");
  // Strings are never read; a negative position reads nothing.
  auto text = MakeSetPin({{u"save-type", u"binary"}, {u"type", u"string"}, {u"binary-pos", u"0"}});
  EXPECT_EQ(text->GetBlock(), nullptr);
  auto negative =
      MakeSetPin({{u"save-type", u"binary"}, {u"type", u"int"}, {u"binary-pos", u"-4"}});
  EXPECT_EQ(negative->GetBlock(), nullptr);
  // " 4xyz" reads as 4, the C library's way.
  auto padded = MakeSetPin({{u"save-type", u"binary"},
                            {u"shape", u"[3]"},
                            {u"var-type", u"int"},
                            {u"binary-pos", u" 4xyz"}});
  // Position 4 skips the first int, so the block starts with 2 and its 12 bytes end at 16, the
  // file's size. The type came by "var-type" here, which sets the same text as "type".
  ASSERT_NE(padded->GetBlock(), nullptr);
  int first = 0;
  std::memcpy(&first, padded->GetBlock(), 4);
  EXPECT_EQ(first, 2);
  // The cases above that read nothing do so without a report.
  EXPECT_TRUE(project.GetReports().empty());
}

TEST_F(SetPinNode, BlocksTheSideFileDoesNotHoldAreRefused) {
  OpenSide(IntBytes({1, 2}));
  // Three ints need 12 bytes and the file has 8.
  auto beyond = MakeSetPin({{u"variable", u"#x[3]"},
                            {u"save-type", u"binary"},
                            {u"shape", u"[3]"},
                            {u"type", u"int"},
                            {u"binary-pos", u"0"}});
  EXPECT_EQ(beyond->GetBlock(), nullptr);
  EXPECT_TRUE(Reported(u"error : unit.svg binary data out of range. (#x[3])"));
  // 60000 * 60000 is 3,600,000,000 elements, more than a 32-bit int can count; such a shape must
  // not end up as a small block that seems to fit.
  auto huge = MakeSetPin({{u"variable", u"#x"},
                          {u"save-type", u"binary"},
                          {u"shape", u"[60000][60000]"},
                          {u"type", u"double"},
                          {u"binary-pos", u"0"}});
  EXPECT_EQ(huge->GetBlock(), nullptr);
}

TEST_F(SetPinNode, MissingSideFileAndUnknownStructureAreReported) {
  // Runs before OpenSide, so the page has no open side file yet.
  auto noFile = MakeSetPin({{u"save-type", u"binary"}, {u"type", u"int"}, {u"binary-pos", u"0"}});
  EXPECT_TRUE(Reported(u"error : unit.svg Could not open binary datafile."));
  OpenSide(IntBytes({1}));
  // "Nope" is neither a plain type nor a declared structure, so the read stops before a size is
  // worked out.
  auto unknown = MakeSetPin({{u"save-type", u"binary"}, {u"type", u"Nope"}, {u"binary-pos", u"0"}});
  EXPECT_TRUE(Reported(u"error : No structure information declared. (Nope)"));
  EXPECT_EQ(unknown->GetBlock(), nullptr);
}

TEST_F(SetPinNode, StructureBlocksComeBackWithEmptyTexts) {
  Declare(u"Named",
          {ValueMember(DEF_INT, u"int", u"k"), ValueMember(DEF_STRING, u"string", u"name")});
  // Garbage where the text object was: it must never be taken for one.
  std::vector<unsigned char> bytes(24, 0xAB);
  const int k[2] = {5, 6};
  std::memcpy(bytes.data(), &k[0], 4);
  std::memcpy(bytes.data() + 12, &k[1], 4);
  OpenSide(bytes);
  CSvgNodePgPin *cells = MakePin(u"Named", u"cells[2]");
  auto node = MakeSetPin({{u"variable", u"#cells[2]"},
                          {u"save-type", u"binary"},
                          {u"shape", u"[2]"},
                          {u"type", u"Named"},
                          {u"binary-pos", u"0"}});
  ASSERT_NE(node->GetBlock(), nullptr);
  EXPECT_EQ(node->GetBlockType(), DEF_STRUCT);
  // The first record's text slot lies 4 bytes into the block, right behind its int, and must be a
  // constructed empty text instead of the 0xAB bytes.
  EXPECT_EQ(GetStringSlot(static_cast<const unsigned char *>(node->GetBlock()) + 4), u"");
  EXPECT_TRUE(node->UpdateSetPinValue());
  EXPECT_EQ(cells->GetStructInitialValue(), u"5,\"\",6,\"\"");
}

TEST_F(SetPinNode, PinNotFoundOrNotAPin) {
  // No parent here and no variable in the next case: both give false before any lookup.
  auto outside = std::make_unique<CSvgNodePgSetPin>();
  outside->Set_variable(u"#x");
  EXPECT_FALSE(outside->UpdateSetPinValue());
  auto empty = MakeSetPin({});
  EXPECT_FALSE(empty->UpdateSetPinValue());
  auto missing = MakeSetPin({{u"variable", u"#y"}, {u"value", u"3"}});
  EXPECT_FALSE(missing->UpdateSetPinValue());
  EXPECT_TRUE(Reported(u"error : Failed to initialize the variable.(3)"));
  // A node that is in the symbol's map but is no pin, to reach the second report.
  CSvgNodeUse nested;
  nested.Set_pg_type(DEF_NODE_USE);
  symbol.AddVariableToMapList(u"inner", &nested);
  auto notPin = MakeSetPin({{u"variable", u"#inner"}, {u"value", u"4"}});
  EXPECT_FALSE(notPin->UpdateSetPinValue());
  EXPECT_TRUE(Reported(
      u"error : The pin node initialization function does not have a pin node input..(4)"));
  // nested dies before the symbol does, so its entry must leave the map here.
  symbol.DelVariableFromMapList(u"inner", &nested);
}

TEST_F(SetPinNode, CopiesShareTheBlockAndReleaseItOnce) {
  OpenSide(IntBytes({3, 4}));
  MakePin(u"int", u"x[2]");
  auto node = MakeSetPin({{u"variable", u"#x[2]"},
                          {u"save-type", u"binary"},
                          {u"shape", u"[2]"},
                          {u"type", u"int"},
                          {u"binary-pos", u"0"}});
  CSvgNodePgSetPin copy(*node);
  // The copy is now the last holder, so the block must outlive the node that read it and is freed
  // when the copy applies it.
  node.reset();
  ASSERT_NE(copy.GetBlock(), nullptr);
  EXPECT_TRUE(copy.UpdateSetPinValue());
  EXPECT_EQ(CString(pin->GetValues()), u"3,4");
}

} // namespace

/*
 * Checks how a CSvgNodeUse is saved, how its attributes are read and its errors reported, how it
 * is glued to other instances and links, and which lines it writes for its symbol's pins. The
 * tests link nodes by hand, save them into memory and compare the UTF-16 text. Large pin values go
 * to a side file in a temporary folder instead: the file is opened and set on the page before
 * saving, then taken off and closed before its bytes are compared with the positions in the lines.
 */
#include "sdk/svg/SvgNodeUse.h"

#include "tests/support/TempFolder.h"

#include "platform/File.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Copying char by char into UTF-16 is enough because decimal digits are plain ASCII.
std::u16string Decimal(size_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Joins the written bytes in pairs, low byte first, so 0x41 0x00 gives "A". The i + 1 bound drops
// an odd last byte and also copes with an empty buffer, where size() - 1 would wrap around.
std::u16string TextOf(const qm::MemoryWriter &out) {
  std::u16string text;
  const auto &bytes = out.Bytes();
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

// A use with a symbol copy whose pins the test adds; the pins are deleted with it.
class PinnedUse {
public:
  explicit PinnedUse(CSvgHandler *page) {
    use.Set_id(u"U1");
    use.SetSvgHandler(page);
    symbol.SetParent(&use);
    use.SetFirstChild(&symbol);
  }
  // Cuts the pins off the symbol before deleting them, so that the symbol is not left pointing at
  // freed nodes.
  ~PinnedUse() {
    CSvgNodeBase *child = symbol.GetFirstChild();
    symbol.SetFirstChild(nullptr);
    while (child != nullptr) {
      // Read before the delete, as the sibling pointer goes with the pin.
      CSvgNodeBase *next = child->GetNextSibling();
      delete child;
      child = next;
    }
    // Members are destroyed in reverse order, symbol before use, so the use has to let go of the
    // symbol while both still stand.
    use.SetFirstChild(nullptr);
  }
  // Appends a new pin and returns it borrowed; the destructor deletes it. The variable text may
  // carry dimensions, as in "pair[2]", which gives two elements to set.
  CSvgNodePgPin *AddPin(const char16_t *type, const char16_t *variable) {
    auto *pin = new CSvgNodePgPin;
    pin->Set_type(type);
    pin->Set_variable(variable);
    // Comes after the type and the variable text, which decide the value memory the tests then
    // fill.
    pin->CreateVariable();
    pin->SetParent(&symbol);
    CSvgNodeBase *last = symbol.GetFirstChild();
    // Walks to the last sibling so that pins stay in the order they were added, the order in which
    // the tests expect their lines.
    while (last != nullptr && last->GetNextSibling() != nullptr)
      last = last->GetNextSibling();
    if (last == nullptr)
      symbol.SetFirstChild(pin);
    else {
      last->SetNextSibling(pin);
      pin->SetPrevSibling(last);
    }
    return pin;
  }
  // The second argument is what each line starts with, so expected texts begin every line with a
  // line break and a tab.
  std::u16string SavePins() {
    qm::MemoryWriter out;
    use.SaveSetPins(&out, u"\n\t");
    return TextOf(out);
  }
  CSvgNodeUse use;
  CSvgNodeSymbol symbol;
};

class UseNode : public ValueNodeTest {
protected:
  CString SidePath() const { return qm::FromUtf8((m_folder / "page.dat").string()); }
  // Reads the whole file in binary mode, so no byte is translated. The writer must be closed
  // first, or buffered bytes could be absent.
  std::vector<unsigned char> SideBytes() const {
    std::ifstream in(m_folder / "page.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

private:
  // Declared before m_folder, which is initialised from it: members are initialised in declaration
  // order.
  qm::test::TempFolder m_temp{"use-node"};
  const fs::path m_folder = m_temp.Path();
};

TEST_F(UseNode, SavesPlacementInterfaceAndEscapedValue) {
  Declare(u"Amp", {ValueMember(DEF_STRING, u"string", u"label")});
  CSvgHandler page;
  CSvgNodeUse use;
  use.SetSvgHandler(&page);
  CSvgNodeSymbol symbol;
  symbol.SetParent(&use);
  use.SetFirstChild(&symbol);
  symbol.Set_struct(u"Amp");
  symbol.CreateStruct();
  ASSERT_TRUE(symbol.SetValueByName(u"label", u"a&b<c>", true));
  // Given without "#", yet saved as "#Amp".
  use.SetAttribute(u"xlink:href", u"Amp");
  use.SetAttribute(u"width", u"40");
  use.SetAttribute(u"interface-id", u"#");
  use.SetAttribute(u"glue-pos", u"0");
  use.SetAttribute(u"from-id", u"L1");
  const std::u16string saved = SavedText(use);
  // x and y are written as 0.00 although they were not set, while the unset height is left out.
  EXPECT_NE(saved.find(u" xlink:href=\"#Amp\" x=\"0.00\" y=\"0.00\" width=\"40.00\""),
            std::u16string::npos);
  EXPECT_EQ(saved.find(u" height="), std::u16string::npos);
  // An interface id brings the interface attribute with it, here "false" because it was not set. A
  // glue-pos of 0 is not written.
  EXPECT_NE(saved.find(u" interface-id=\"#\" interface=\"false\""), std::u16string::npos);
  EXPECT_NE(saved.find(u" from-id=\"L1\""), std::u16string::npos);
  EXPECT_EQ(saved.find(u"glue-pos"), std::u16string::npos);
  // The structure's value is its members in braces, with the markup characters escaped inside:
  // a&b<c> becomes a&amp;b&lt;c&gt;.
  EXPECT_NE(saved.find(u" value=\"{a&amp;b&lt;c&gt;}\""), std::u16string::npos);

  // A bare "#" href stays; an empty one is saved as "#"; no interface id writes neither.
  CSvgNodeUse bare;
  const std::u16string plain = SavedText(bare);
  EXPECT_NE(plain.find(u" xlink:href=\"#\""), std::u16string::npos);
  EXPECT_EQ(plain.find(u"interface"), std::u16string::npos);
  EXPECT_EQ(plain.find(u" value="), std::u16string::npos);
  bare.SetAttribute(u"glue-pos", u"2.5");
  // Upper-case "TRUE" is accepted as true. The glue position is saved with six decimals, unlike
  // the two of the placement values.
  bare.SetAttribute(u"interface", u"TRUE");
  EXPECT_TRUE(bare.Get_interface());
  EXPECT_NE(SavedText(bare).find(u" glue-pos=\"2.500000\""), std::u16string::npos);
  // The symbol is a local declared after the use and so is destroyed first; the use must not still
  // point at it.
  use.SetFirstChild(nullptr);
}

TEST_F(UseNode, AttributesReadAndReport) {
  CSvgNodeUse use;
  EXPECT_TRUE(use.SetAttribute(u"x", u"1.5"));
  // Attribute names are case-sensitive, so "X" is refused.
  EXPECT_FALSE(use.SetAttribute(u"X", u"2"));
  VariableStruct var;
  EXPECT_TRUE(use.GetAttribute(u"x", &var));
  EXPECT_EQ(var.type, 1);
  EXPECT_EQ(*static_cast<float *>(var.pValue), 1.5f);
  EXPECT_TRUE(use.GetAttribute(u"xlink:href", &var));
  EXPECT_EQ(var.type, 4);
  // var is reused from the successful reads above, so the null pValue shows that a failed read
  // clears it.
  EXPECT_FALSE(use.GetAttribute(u"glue-pos", &var));
  EXPECT_EQ(var.pValue, nullptr);
  // The id is set before the failing calls because the expected reports start with it.
  use.Set_id(u"U9");
  EXPECT_EQ(use.GetSymbolStructValue(), nullptr);
  EXPECT_TRUE(Reported(u"error : U9 - Memory error in symbol structure"));
  // Without an interface id of its own the instance refuses the new one: it reports the error and
  // the id stays empty.
  use.SetInterfaceId(u"T1");
  EXPECT_TRUE(Reported(u"error : U9 - It is not an interface object."));
  EXPECT_EQ(use.Get_interface_id(), u"");
  EXPECT_FALSE(use.GetVariablePointer(u"in", &var));
  EXPECT_EQ(use.GetSymbolStructName(), u"");
}

TEST_F(UseNode, GlueEndsRefreshTheirIdsAndCloneKeepsTheTexts) {
  CSvgNodeUse target, glued;
  target.Set_id(u"T1");
  glued.SetAttribute(u"to-id", u"old");
  // While a target is set, its id replaces the text "old" that was read as to-id.
  glued.SetToUse(&target);
  EXPECT_EQ(glued.GetToId(), u"T1");
  CSvgNodePgLink link;
  link.Set_id(u"L7");
  glued.SetToLink(&link);
  EXPECT_EQ(glued.GetToId(), u"L7");
  glued.SetAttribute(u"x", u"3");
  CSvgNodeUse copy;
  copy.Clone(&glued);
  // The clone takes over the refreshed text but not the link itself, so it answers "L7" with a
  // null GetToLink.
  EXPECT_EQ(copy.GetToId(), u"L7");
  EXPECT_EQ(copy.GetToLink(), nullptr);
  EXPECT_EQ(copy.Get_x(), 3.0f);
  EXPECT_TRUE(copy.Get_b_x());
  glued.SetToUse(nullptr);
  glued.SetToLink(nullptr);
}

// Gluing through SetToLink alone puts the instance on the link's glue list, so that either
// can go first (a link freed first left the instance pointing at it; ASan saw the instance's
// destructor reach the freed link).
TEST_F(UseNode, AGlueToALinkIsUndoneByWhicheverGoesFirst) {
  auto first = std::make_unique<CSvgNodePgLink>();
  auto second = std::make_unique<CSvgNodePgLink>();
  auto use = std::make_unique<CSvgNodeUse>();
  use->SetToLink(first.get());
  EXPECT_EQ(*first->GetGlueList(), std::vector<CSvgNodeUse *>{use.get()});
  use->SetToLink(second.get());
  EXPECT_TRUE(first->GetGlueList()->empty()) << "moved to the second link";
  EXPECT_EQ(*second->GetGlueList(), std::vector<CSvgNodeUse *>{use.get()});
  // The instance outlives its link here, so the link's destructor has to clear the pointer the
  // instance holds.
  second.reset();
  EXPECT_EQ(use->GetToLink(), nullptr);
  use->SetToLink(first.get());
  // The opposite order: the instance's destructor has to take it off the list of a link that lives
  // on.
  use.reset();
  EXPECT_TRUE(first->GetGlueList()->empty());
}

TEST_F(UseNode, InlinePinLines) {
  CSvgHandler page;
  PinnedUse instance(&page);
  CSvgNodePgPin *in = instance.AddPin(u"int", u"in");
  in->SetValue(u"5", 0);
  CSvgNodePgPin *pair = instance.AddPin(u"float", u"pair[2]");
  pair->SetValue(u"1.5", 0);
  pair->SetValue(u"2", 1);
  CSvgNodePgPin *names = instance.AddPin(u"string", u"names[2]");
  names->SetValue(u"a,b", 0);
  names->SetValue(u"c&d", 1);
  CSvgNodePgPin *shaped = instance.AddPin(u"int", u"auto_in");
  shaped->Set_auto(true);
  // A single value stands bare, an array in braces. Only the string element with a comma is
  // quoted, "a,b", since the comma also separates elements; "c&d" is just escaped. The auto
  // attribute appears only on the pin that has it, and the int pin that was given no value is
  // saved as 0.
  EXPECT_EQ(
      instance.SavePins(),
      u"\n\t<pg-set-pin variable=\"#in\" shape=\"\" type=\"int\" value=\"5\"/>"
      u"\n\t<pg-set-pin variable=\"#pair[2]\" shape=\"[2]\" type=\"float\" value=\"{1.5,2}\"/>"
      u"\n\t<pg-set-pin variable=\"#names[2]\" shape=\"[2]\" type=\"string\" "
      u"value=\"{&quot;a,b&quot;,c&amp;d}\"/>"
      u"\n\t<pg-set-pin variable=\"#auto_in\" auto=\"true\" shape=\"\" type=\"int\" "
      u"value=\"0\"/>");
  // With type "hmi" the same pins write no lines at all.
  instance.use.Set_type(u"hmi");
  EXPECT_EQ(instance.SavePins(), u"");
}

// A second pin of a name already taken cannot be reached by it: writing its line would set the
// first pin's value from the second's when the page is read back.
TEST_F(UseNode, OnlyThePinItsNameReachesGetsALine) {
  CSvgHandler page;
  PinnedUse instance(&page);
  CSvgNodePgPin *first = instance.AddPin(u"int", u"shut");
  first->SetValue(u"1", 0);
  CSvgNodePgPin *second = instance.AddPin(u"int", u"shut");
  second->SetValue(u"3", 0);
  // AddPin only links pins into the tree, so the name is registered by hand. The second
  // registration is refused and "shut" keeps leading to the first pin, whose value 1 is the one
  // saved.
  ASSERT_TRUE(instance.symbol.AddVariableToMapList(u"shut", first));
  EXPECT_FALSE(instance.symbol.AddVariableToMapList(u"shut", second));
  EXPECT_EQ(instance.SavePins(),
            u"\n\t<pg-set-pin variable=\"#shut\" shape=\"\" type=\"int\" value=\"1\"/>");
}

// Structures stay inline up to 10 elements, and int arrays up to 100. The count is taken over all
// dimensions: f[2][60] has 120 elements and goes to the file. Strings stay inline even at 500, and
// the short array gets a binary line but adds no bytes.
TEST_F(UseNode, LargePinsGoToTheSideFileAtTheThresholds) {
  Declare(u"Cell", {ValueMember(DEF_INT, u"int", u"k", u"", u"3")});
  const struct {
    const char16_t *type;
    const char16_t *variable;
    bool binary;
    size_t blockBytes;
  } cases[] = {
      {u"Cell", u"c10[10]", false, 0},    {u"Cell", u"c11[11]", true, 44},
      {u"int", u"i100[100]", false, 0},   {u"int", u"i101[101]", true, 404},
      {u"double", u"d[101]", true, 808},  {u"bool", u"b[101]", true, 101},
      {u"float", u"f[2][60]", true, 480}, {u"short", u"s[101]", true, 0},
      {u"string", u"t[500]", false, 0},
  };
  CSvgHandler page;
  qm::BinaryFile side;
  ASSERT_TRUE(side.Open(SidePath(), qm::BinaryFile::Mode::Write));
  page.SetArrayFileHandle(&side);
  PinnedUse instance(&page);
  std::vector<CSvgNodePgPin *> pins;
  for (const auto &c : cases) {
    pins.push_back(instance.AddPin(c.type, c.variable));
    // A recognisable first element.
    if (CString(c.type) == u"int")
      pins.back()->SetValue(u"-2", 0);
  }
  const std::u16string lines = instance.SavePins();
  // The page lets go of the file before it is closed, and the close comes before SideBytes reads
  // it.
  page.SetArrayFileHandle(nullptr);
  side.Close();

  size_t position = 0;
  size_t at = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(qm::Utf16ToUtf8(cases[i].variable));
    // Searching on from the end of the previous line pairs the lines with the cases in order.
    const size_t begin = lines.find(u"<pg-set-pin", at);
    ASSERT_NE(begin, std::u16string::npos);
    const size_t end = lines.find(u"/>", begin);
    const std::u16string line = lines.substr(begin, end - begin);
    at = end;
    EXPECT_EQ(line.find(u"save-type=\"binary\"") != std::u16string::npos, cases[i].binary);
    if (!cases[i].binary)
      continue;
    // Each block starts where the one before ended: c11 at 0, i101 at 44, d at 448, b at 1256, f
    // at 1357 and s at 1837.
    EXPECT_NE(line.find(u"binary-pos=\"" + Decimal(position) + u"\""), std::u16string::npos);
    position += cases[i].blockBytes;
  }
  const std::vector<unsigned char> bytes = SideBytes();
  // The total, 1837, also shows that inline pins and the short array left nothing in the file.
  ASSERT_EQ(bytes.size(), position);
  // The int block lies where its line says, raw and little-endian.
  int first = 0;
  std::memcpy(&first, bytes.data() + 44, 4);
  EXPECT_EQ(first, -2);
  // pins[3] is i101, whose block follows the 44 bytes of c11; all its 101 * 4 bytes must match the
  // pin's memory.
  EXPECT_EQ(std::memcmp(bytes.data() + 44, pins[3]->GetValuePointer(), 404), 0);
}

TEST_F(UseNode, WithoutASideFileTheBinaryLineKeepsPositionMinusOne) {
  CSvgHandler page;
  PinnedUse instance(&page);
  instance.AddPin(u"int", u"big[101]");
  // With no side file set, the line is still marked binary and has no value attribute, so the
  // pin's values are not in the saved text.
  EXPECT_EQ(instance.SavePins(), u"\n\t<pg-set-pin variable=\"#big[101]\" save-type=\"binary\" "
                                 u"shape=\"[101]\" type=\"int\" binary-pos=\"-1\"/>");
}

TEST_F(UseNode, StringMembersOfStructurePinsAreWrittenAsZeros) {
  Declare(u"Named", {ValueMember(DEF_INT, u"int", u"k", u"", u"1"),
                     ValueMember(DEF_STRING, u"string", u"name", u"", u"secret")});
  CSvgHandler page;
  qm::BinaryFile side;
  ASSERT_TRUE(side.Open(SidePath(), qm::BinaryFile::Mode::Write));
  page.SetArrayFileHandle(&side);
  PinnedUse instance(&page);
  instance.AddPin(u"Named", u"many[11]");
  instance.SavePins();
  page.SetArrayFileHandle(nullptr);
  side.Close();
  const std::vector<unsigned char> bytes = SideBytes();
  // Eleven elements, one above the inline limit for structures, each of 12 bytes: 4 for the int
  // and 8 for the string member.
  ASSERT_EQ(bytes.size(), 11u * 12u);
  for (int i = 0; i < 11; ++i) {
    int k = 0;
    std::memcpy(&k, bytes.data() + i * 12, 4);
    EXPECT_EQ(k, 1);
    // Bytes 4 to 11 of an element are the string's place. They must be zero, so neither the text
    // nor an address from memory reaches the file.
    for (int b = 4; b < 12; ++b)
      EXPECT_EQ(bytes[size_t(i * 12 + b)], 0);
  }
}

} // namespace

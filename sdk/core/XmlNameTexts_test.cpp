#include "sdk/core/XmlNameTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(XmlNameTexts, SameNameSharesOneDecodedText) {
  XmlNameTexts names;
  const CString first = names.Text("stroke-width");
  const CString again = names.Text(std::string("stroke-width"));
  EXPECT_EQ(first, CString(u"stroke-width"));
  // One decoded buffer for both: the name is not decoded twice.
  EXPECT_EQ(first.GetString(), again.GetString());
  EXPECT_EQ(names.Text("x"), CString(u"x"));
  EXPECT_NE(names.Text("x").GetString(), first.GetString());
}

TEST(XmlNameTexts, NamesInAChangingOrderEachGiveTheirOwnText) {
  // Elements repeat their names in one order, then break it: a name that follows another,
  // one that follows in a new order, a repeat of the same name, a prefix of a known name.
  const std::vector<std::vector<std::string>> orders = {
      {"g", "id", "stroke", "rect", "id", "stroke", "x"},
      {"g", "id", "stroke", "rect", "id", "stroke", "x"},
      {"g", "id", "stroke-width", "ellipse", "id", "stroke", "cx"},
      {"g", "g", "id", "id", "stroke", "strok", "stroke", "x"},
      {"rect", "x", "id", "g", "stroke", "id", "x"},
      // More names after one than it keeps links to, and the first of them again.
      {"g", "a", "g", "b", "g", "c", "g", "d", "g", "e", "g", "a", "g", "e"},
  };
  XmlNameTexts names;
  std::map<std::string, const CString *> first;
  for (const std::vector<std::string> &order : orders)
    for (const std::string &name : order) {
      const CString &text = names.Text(name);
      EXPECT_EQ(text, qm::FromUtf8(name)) << name;
      // Always the table's one text of that name.
      EXPECT_EQ(&text, first.try_emplace(name, &text).first->second) << name;
    }
}

// Names of one length and the same end characters keep texts of their own.
TEST(XmlNameTexts, NamesAlikeAtTheirEndsKeepTheirOwnTexts) {
  XmlNameTexts names;
  const CString first = names.Text("axb");
  const CString second = names.Text("ayb");
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(names.Text("axb").GetString(), first.GetString());
    EXPECT_EQ(names.Text("ayb").GetString(), second.GetString());
  }
  EXPECT_EQ(first, CString(u"axb"));
  EXPECT_EQ(second, CString(u"ayb"));
  EXPECT_EQ(names.Text(""), CString());
}

TEST(XmlNameTexts, DecodesNamesBeyondAsciiAndPastTheLimit) {
  XmlNameTexts names;
  // The table's own texts stay where they are while it grows.
  const CString &kept = names.Text("\xEC\x9D\xB4\xEB\xA6\x84");
  EXPECT_EQ(kept, CString(u"이름"));
  for (std::size_t i = 0; i < XmlNameTexts::kLimit + 10; ++i) {
    const std::string name = "n" + std::to_string(i);
    EXPECT_EQ(names.Text(name), qm::FromUtf8(name));
  }
  // A name past the limit is still read right, only not kept.
  const std::string late = "n" + std::to_string(XmlNameTexts::kLimit + 5);
  EXPECT_EQ(names.Text(late), qm::FromUtf8(late));
  EXPECT_EQ(kept, CString(u"이름"));
  EXPECT_EQ(&names.Text("n0"), &names.Text("n0"));
}

TEST(XmlNameTexts, InnerScopesShareTheOutermostTable) {
  CString outerText;
  {
    XmlNameScope outer;
    outerText = outer.Text("rect");
    {
      XmlNameScope inner;
      EXPECT_EQ(inner.Text("rect").GetString(), outerText.GetString());
      EXPECT_EQ(inner.Text(nullptr), CString());
    }
    EXPECT_EQ(outer.Text("rect").GetString(), outerText.GetString());
  }
  // A new document starts a table of its own.
  XmlNameScope next;
  const CString again = next.Text("rect");
  EXPECT_EQ(again, outerText);
  EXPECT_NE(again.GetString(), outerText.GetString());
}

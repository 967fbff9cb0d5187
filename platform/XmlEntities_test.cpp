/*
 * Runs ExpandDeclaredEntities over small documents and compares the text or the refusal it gives,
 * then loads documents through XmlDocument to see that loading applies the same expansion. The
 * outcome has three forms: a text, neither text nor refusal when nothing is declared, and a
 * refusal without text. Each table row builds its own document, and SCOPED_TRACE names the failing
 * one.
 */
#include "platform/XmlEntities.h"

#include "platform/Utf.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Left open after the bracket: a case adds its subset and the closing "]>". With an XML
// declaration and a comment in front, the DOCTYPE has to be found past them.
const std::string kDoctype = "<?xml version=\"1.0\"?>\n<!-- before -->\n<!DOCTYPE svg [\n";

TEST(XmlEntities, DeclaredEntitiesAreReplacedWhereXmlReplacesThem) {
  const struct {
    const char *name;
    // Each subset declares at least one internal entity, so a text is due even where the body
    // stays the same, as in the row of predefined references. Entities are resolved where they are
    // used: &a; becomes x&b;x, b gives &c;y and c gives z, hence xzyx, although b and c are
    // declared after a.
    std::string subset;
    std::string body;
    std::string expected; // the body after the replacement
  } cases[] = {
      {"in text and attributes", "<!ENTITY c \"#c03030\"><!ENTITY w '20'>",
       "<r fill=\"&c;\" width=\"&w;\">&c;</r>", "<r fill=\"#c03030\" width=\"20\">#c03030</r>"},
      {"markup in the replacement", "<!ENTITY shape \"<rect width='5'/>\">",
       "<g>&shape;&shape;</g>", "<g><rect width='5'/><rect width='5'/></g>"},
      {"entities in entities", "<!ENTITY a \"x&b;x\"><!ENTITY b \"&c;y\"><!ENTITY c \"z\">",
       "<t>&a;</t>", "<t>xzyx</t>"},
      {"the first declaration binds", "<!ENTITY a \"one\"><!ENTITY a \"two\">", "<t>&a;</t>",
       "<t>one</t>"},
      {"predefined, character and unknown references stay", "<!ENTITY a \"1\">",
       "<t>&amp;&lt;&#65;&#x42;&unknown;&a</t>", "<t>&amp;&lt;&#65;&#x42;&unknown;&a</t>"},
      {"comments, CDATA and instructions are not looked into", "<!ENTITY a \"1\">",
       "<t><!-- &a; --><![CDATA[&a;]]><?pi &a;?>&a;</t>",
       "<t><!-- &a; --><![CDATA[&a;]]><?pi &a;?>1</t>"},
      {"external and parameter entities are not read",
       "<!ENTITY ext SYSTEM \"/etc/passwd\"><!ENTITY % p \"<!ENTITY q 'no'>\">"
       "<!ENTITY pub PUBLIC \"-//x\" \"http://example.invalid/x\"><!ENTITY a \"1\">",
       "<t>&ext;&pub;&q;&a;</t>", "<t>&ext;&pub;&q;1</t>"},
      {"a declaration in a comment is none", "<!-- <!ENTITY a \"no\"> --><!ENTITY b \"1\">",
       "<t>&a;&b;</t>", "<t>&a;1</t>"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string head = kDoctype + c.subset + "\n]>\n";
    const qm::XmlEntityExpansion expansion = qm::ExpandDeclaredEntities(head + c.body);
    EXPECT_EQ(expansion.refusal, "");
    ASSERT_TRUE(expansion.text.has_value());
    // The head is expected back unchanged, so the declarations stay in the text and only the body
    // is replaced.
    EXPECT_EQ(*expansion.text, head + c.expected);
  }
}

TEST(XmlEntities, DocumentsWithoutDeclarationsAreLeftAlone) {
  // A DOCTYPE with an external identifier but no internal subset declares nothing, and neither
  // does an ENTITY written in the body without a DOCTYPE.
  for (const std::string text : {std::string("<svg/>"),
                                 std::string("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                             "\"http://www.w3.org/x.dtd\"><svg>&a;</svg>"),
                                 std::string("<svg><!ENTITY a \"1\"/>&a;</svg>")}) {
    const qm::XmlEntityExpansion expansion = qm::ExpandDeclaredEntities(text);
    EXPECT_FALSE(expansion.text.has_value()) << text;
    EXPECT_EQ(expansion.refusal, "") << text;
  }
}

TEST(XmlEntities, MultiplyingAndSelfReferringEntitiesAreRefused) {
  std::string laughs = "<!DOCTYPE lolz [<!ENTITY lol \"" + std::string(100, 'l') + "\">";
  // Each level holds ten references to the one below, the first to the unnumbered lol of 100
  // bytes, so lol9 stands for 100 * 10^9 bytes. About 168,000 copies of lol pass 16 MiB, which
  // takes far fewer than 1000000 references, so the size is what the refusal names.
  for (int i = 1; i <= 9; ++i)
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
      std::string ten;
      for (int j = 0; j < 10; ++j)
        ten += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
      return ten;
    }() + "\">";
  laughs += "]><lolz>&lol9;</lolz>";
  // Entities of nothing multiplied: no bytes, but a billion references.
  std::string empty = "<!DOCTYPE e [<!ENTITY e0 \"\">";
  for (int i = 1; i <= 9; ++i)
    empty += "<!ENTITY e" + std::to_string(i) + " \"" + [&] {
      std::string ten;
      for (int j = 0; j < 10; ++j)
        ten += "&e" + std::to_string(i - 1) + ";";
      return ten;
    }() + "\">";
  empty += "]><e>&e9;</e>";
  const struct {
    const char *name;
    std::string text;
    // A fragment looked for in the message. For the cycles it includes the entity's name: a leads
    // to b and back to a, and a is the one reported.
    const char *refusal;
  } cases[] = {
      {"a billion laughs", laughs, "expand to more than 16 MiB"},
      {"a billion references to nothing", empty, "more than 1000000 times"},
      {"itself", "<!DOCTYPE s [<!ENTITY s \"a&s;\">]><s>&s;</s>", "\"s\" refers to itself"},
      {"through another", "<!DOCTYPE s [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><s>&a;</s>",
       "\"a\" refers to itself"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const qm::XmlEntityExpansion expansion = qm::ExpandDeclaredEntities(c.text);
    EXPECT_FALSE(expansion.text.has_value());
    EXPECT_NE(expansion.refusal.find(c.refusal), std::string::npos) << expansion.refusal;
    // The document loads as a parse error with the reason.
    qm::XmlDocument doc;
    EXPECT_EQ(doc.LoadBytes(c.text.data(), c.text.size()), qm::XmlLoadStatus::ParseError);
    EXPECT_NE(qm::ToUtf8(doc.GetError().reason).find(c.refusal), std::string::npos);
    EXPECT_FALSE(doc.Root());
  }
}

TEST(XmlEntities, DocumentsLoadWithTheirEntitiesInAnyEncoding) {
  const std::u16string text = u"<!DOCTYPE svg [<!ENTITY ns \"http://www.w3.org/2000/svg\">"
                              u"<!ENTITY 이름 \"값\">]><svg xmlns=\"&ns;\">&이름;</svg>";
  // Byte order mark FF FE, then each unit low byte first: UTF-16LE whatever the machine's own byte
  // order.
  std::string utf16 = "\xFF\xFE";
  for (const char16_t unit : text) {
    utf16.push_back(static_cast<char>(unit & 0xFF));
    utf16.push_back(static_cast<char>(unit >> 8));
  }
  const std::string utf8 = qm::Utf16ToUtf8(text);
  for (const std::string &bytes : {utf8, utf16}) {
    qm::XmlDocument doc;
    ASSERT_EQ(doc.LoadBytes(bytes.data(), bytes.size()), qm::XmlLoadStatus::Ok);
    EXPECT_STREQ(doc.Root().attribute("xmlns").value(), "http://www.w3.org/2000/svg");
    EXPECT_EQ(std::string(doc.Root().child_value()), qm::Utf16ToUtf8(u"값"));
  }
  qm::XmlDocument doc;
  // LoadText is given UTF-16 text rather than bytes, and must expand the entities as well.
  ASSERT_EQ(doc.LoadText(CString(text)), qm::XmlLoadStatus::Ok);
  EXPECT_STREQ(doc.Root().attribute("xmlns").value(), "http://www.w3.org/2000/svg");
}

} // namespace

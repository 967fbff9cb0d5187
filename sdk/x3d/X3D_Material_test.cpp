/*
 * Checks how a material keeps each colour in two forms, a text that is answered and three floats
 * that are read in code, and how the two stay in step. Rows in a table drive set, answer and save
 * for single attributes, while separate tests follow sequences: saving and reloading, changing the
 * floats, writing through an answered pointer, and cloning. Expected texts are written out as
 * literals, so rounding and number formatting are checked as well as the values.
 */
#include "sdk/x3d/X3D_Material.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Row = X3DAttributeRow<CX3D_Material>;

// Copies exactly three components out of the getter's pointer, so that they can be compared as a
// vector and do not change with later writes to the node.
std::vector<float> Floats(const float *values) {
  return {values[0], values[1], values[2]};
}

TEST(X3DMaterial, NewMaterialSavesItsNumbersAndColours) {
  CX3D_Material material;
  CX3D_X3DMaterialNode base;
  // The codes are literals instead of the named constants, so renumbering the node types fails
  // here.
  EXPECT_EQ(material.Get_pg_type(), 13);
  EXPECT_EQ(std::u16string(material.Get_pg_nodename()), u"Material");
  EXPECT_EQ(base.Get_pg_type(), 12);
  EXPECT_EQ(std::u16string(base.Get_pg_nodename()), u"X3DMaterialNode");
  // transparency has no line among the defaults; the other two numbers and the three colours are
  // saved even when untouched.
  EXPECT_EQ(SavedX3DText(material, u"\t"), u"\t\tambientIntensity=\"0.200000\"\n"
                                           u"\t\tshininess=\"0.200000\"\n"
                                           u"\t\tdiffuseColor=\"0.800000,0.800000,0.800000\"\n"
                                           u"\t\temissiveColor=\"0.000000,0.000000,0.000000\"\n"
                                           u"\t\tspecularColor=\"0.000000,0.000000,0.000000\"\n");
  // The answer scales each component to a byte: 0.8 * 255 = 204.
  EXPECT_EQ(AskX3D(material, u"diffuseColor").text, u"rgb(204,204,204)");
  EXPECT_EQ(AskX3D(material, u"emissiveColor").text, u"rgb(0,0,0)");
}

TEST(X3DMaterial, AttributeTable) {
  // The number form multiplies each component by 255 for the answer, and the save keeps the low
  // byte of that. In the "rgb(10, 20, 30)" row the first piece is no number and gives 0, then 20 *
  // 255 = 5100 and 30 * 255 = 7650; their low bytes are 236 and 226, saved as 236/255 = 0.925490
  // and 226/255 = 0.886275. The infinite component likewise stops at 2147483647, whose low byte
  // 255 is saved as 1.
  CheckX3DAttributeTable<CX3D_Material>({
      Row{u"ambientIntensity", u"0.5", nullptr, nullptr, 1, u"0.500000",
          u"ambientIntensity=\"0.500000\"", true},
      Row{u"shininess", u"1E-1", nullptr, nullptr, 1, u"0.100000", u"shininess=\"0.100000\"", true},
      Row{u"transparency", u"0", nullptr, nullptr, 1, u"0.000000", u"transparency=\"0.000000\"",
          true},
      Row{u"transparency", u"1", nullptr, nullptr, 1, u"1.000000", nullptr, true},
      // Numbers land on the nearest step of 1/255: the text rewritten from them is what the
      // getter reads.
      Row{u"diffuseColor", u"0.5 0.5 0.5",
          [](auto &n) {
            // 0.5 * 255 = 127.5 rounds up to 128, so the float read back is 128/255, about
            // 0.501961, and not 0.5.
            EXPECT_EQ(Floats(n.Get_diffuseColor()),
                      (std::vector<float>{128 / 255.0f, 128 / 255.0f, 128 / 255.0f}));
          },
          nullptr, 4, u"rgb(128,128,128)", u"diffuseColor=\"0.501961,0.501961,0.501961\"", true},
      Row{u"diffuseColor", u"RGB(255,0,0)",
          [](auto &n) {
            EXPECT_EQ(Floats(n.Get_diffuseColor()), (std::vector<float>{1, 0, 0}));
          },
          nullptr, 4, u"rgb(255,0,0)", u"diffuseColor=\"1.000000,0.000000,0.000000\"", true},
      Row{u"emissiveColor", u"#00FF00", nullptr, nullptr, 4, u"rgb(0,255,0)",
          u"emissiveColor=\"0.000000,1.000000,0.000000\"", true},
      Row{u"specularColor", u"  Grey ", nullptr, nullptr, 4, u"rgb(190,190,190)",
          u"specularColor=\"0.745098,0.745098,0.745098\"", true},
      Row{u"specularColor", u"0,0,1", nullptr, nullptr, 4, u"rgb(0,0,255)",
          u"specularColor=\"0.000000,0.000000,1.000000\"", true},
      // A blank after the first character selects the number form, even inside "rgb(".
      Row{u"emissiveColor", u"rgb(10, 20, 30)", nullptr, nullptr, 4, u"rgb(0,5100,7650)",
          u"emissiveColor=\"0.000000,0.925490,0.886275\"", true},
      // Upper-case exponents and blanks around the value read as the numbers they write.
      Row{u"diffuseColor", u" 1E0,5E-1,0  ", nullptr, nullptr, 4, u"rgb(255,128,0)",
          u"diffuseColor=\"1.000000,0.501961,0.000000\"", true},
      // A letter that lowers to an ASCII one is lowered before the numbers are read.
      Row{u"diffuseColor", u"\u0130nf,0,0", nullptr, nullptr, 4, u"rgb(2147483647,0,0)",
          u"diffuseColor=\"1.000000,0.000000,0.000000\"", true},
      // Too few components of a colour function keep the colour.
      Row{u"diffuseColor", u"rgb(1,2)", nullptr, nullptr, 4, u"rgb(204,204,204)", nullptr, true},
  });
}

// The first save may move a colour to the nearest 1/255 step; after that, further saves must not
// move it again. For example 0.998 * 255 = 254.49 becomes 254 and is saved as 0.996078, which
// leads back to 254.
TEST(X3DMaterial, SavedColoursReadBackTheSame) {
  for (const char16_t *value : {u"0.5 0.5 0.5", u"0.1 0.2 0.3", u"0.998 0.002 0.75", u"#7F8081"}) {
    SCOPED_TRACE(Utf8(value));
    CX3D_Material first;
    ASSERT_TRUE(first.SetAttribute(u"diffuseColor", value));
    const std::u16string saved = SavedX3DText(first);
    // Each reload reads the numbers the previous save wrote.
    std::u16string again = saved;
    for (int round = 0; round < 3; ++round) {
      // 14 is the length of the searched text, diffuseColor (12) plus the equals sign and the
      // quote, so the position lands on the first digit.
      const std::size_t at = again.find(u"diffuseColor=\"") + 14;
      const std::u16string numbers = again.substr(at, again.find(u'"', at) - at);
      CX3D_Material next;
      ASSERT_TRUE(next.SetAttribute(u"diffuseColor", CString(numbers.c_str())));
      again = SavedX3DText(next);
      // Compares with the first save and not with the previous round, so a slow drift would show
      // too.
      EXPECT_EQ(again, saved);
    }
  }
}

TEST(X3DMaterial, NumberFormKeepsMissingComponentsAfterItsMessage) {
  // Created before the write, so that it is in place to record the message the write raises.
  qm::ScriptedAnswerer answerer;
  CX3D_Material material;
  ASSERT_TRUE(material.SetAttribute(u"diffuseColor", u"1 0"));
  // The third component is missing and keeps the default 0.8, hence 204, while the two given ones
  // are applied.
  EXPECT_EQ(AskX3D(material, u"diffuseColor").text, u"rgb(255,0,204)");
  // Stops the test when there is no message, because the next line indexes the first one.
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(answerer.Messages()[0].text, u"error : missed vector data.");
}

TEST(X3DMaterial, FloatSetterLeavesTheTextAndTextWritesReachTheFloats) {
  CX3D_Material material;
  // Reads the colour once before the setter, so the default text has already been taken in when
  // the floats change.
  material.Get_diffuseColor();
  material.Set_diffuseColor(1, 0, 0);
  // The float setter does not rewrite the text, so the answer still shows the default colour.
  EXPECT_EQ(AskX3D(material, u"diffuseColor").text, u"rgb(204,204,204)");
  EXPECT_EQ(Floats(material.Get_diffuseColor()), (std::vector<float>{1, 0, 0}));
  // A second read must not fall back to the older text, which still differs from the floats.
  EXPECT_EQ(Floats(material.Get_diffuseColor()), (std::vector<float>{1, 0, 0}));

  VariableStruct var;
  ASSERT_TRUE(material.GetAttribute(u"diffuseColor", &var));
  *static_cast<CString *>(var.pValue) = u"rgb(0,0,255)";
  // The assignment through the pointer calls no setter, so the getter itself has to notice that
  // the text changed and read it again.
  EXPECT_EQ(Floats(material.Get_diffuseColor()), (std::vector<float>{0, 0, 1}));
}

TEST(X3DMaterial, BaseAttributesTakeTheValueAsGiven) {
  CX3D_Material material;
  ASSERT_TRUE(material.SetAttribute(u"id", u"Mat1"));
  EXPECT_EQ(std::u16string(material.Get_id()), u"Mat1");
  // Attribute names are case-sensitive: the capital D makes this an unknown name.
  EXPECT_FALSE(material.SetAttribute(u"DiffuseColor", u"red"));
}

TEST(X3DMaterial, CloneCopiesColoursAsTheSourceAnswersThem) {
  CX3D_Material source;
  source.SetAttribute(u"emissiveColor", u"red");
  // Set through floats, so the source's specular text is out of date; the clone has to take the
  // colour from what the getter returns, not from that text.
  source.Set_specularColor(0, 1, 0);
  source.Set_transparency(0.25f);
  CX3D_Material clone;
  clone.Clone(&source);
  EXPECT_EQ(Floats(clone.Get_emissiveColor()), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(Floats(clone.Get_specularColor()), (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(AskX3D(clone, u"emissiveColor").text, u"rgb(255,0,0)");
  EXPECT_FLOAT_EQ(clone.Get_transparency(), 0.25f);
  EXPECT_EQ(SavedX3DText(clone), SavedX3DText(source));
}

} // namespace

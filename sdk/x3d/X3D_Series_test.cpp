/*
 * Checks a chart series through its public calls: the demonstration samples it starts with, the
 * attributes it takes, answers and saves, and the two texts it caches in parsed form. The usual
 * path is to store a text by a setter, by SetAttribute or through the address GetAttribute hands
 * out, read the parsed samples or colour bytes, and compare the text answered or saved afterwards.
 * The sample generator is static state shared by all series, so a test that needs repeatable
 * samples seeds it before constructing one.
 */
#include "sdk/x3d/X3D_Series.h"

#include "platform/StringNumber.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Checked at compile time, so that a copy operation enabled later stops the build instead of
// giving callers a second way to copy beside Clone.
static_assert(!std::is_copy_constructible_v<CX3D_Series>);
static_assert(!std::is_copy_assignable_v<CX3D_Series>);

using Row = X3DAttributeRow<CX3D_Series>;

// No seed is set here, so the checks are limited to what holds for whatever numbers are drawn: ten
// samples, whole coordinates from 0 to 100, and a fourth value equal to z.
TEST(X3DSeries, NewSeriesHoldsTenDemonstrationSamplesWithinTheRange) {
  CX3D_Series series;
  EXPECT_EQ(series.Get_pg_type(), 43);
  EXPECT_EQ(std::u16string(series.Get_pg_nodename()), u"Series");
  const std::vector<Series> &samples = series.GetDataVector();
  ASSERT_EQ(samples.size(), 10u);
  for (const Series &sample : samples) {
    for (float value : {sample.x, sample.y, sample.z}) {
      EXPECT_GE(value, 0.0f);
      EXPECT_LE(value, 100.0f);
      // The cast to int drops a fraction, so only whole numbers compare equal. The expected text
      // below depends on this, because it prints the values with "%d".
      EXPECT_EQ(value, static_cast<float>(static_cast<int>(value)));
    }
    EXPECT_EQ(sample.w, sample.z);
  }
  // Integer samples keep the plain "%g" text, for example (37,4,88,88).
  CString expected;
  // The separator is empty only while the text is still empty, so semicolons stand between samples
  // and none leads or trails.
  for (const Series &sample : samples)
    expected.AppendFormat(u"%s(%d,%d,%d,%d)", expected.IsEmpty() ? u"" : u";",
                          static_cast<int>(sample.x), static_cast<int>(sample.y),
                          static_cast<int>(sample.z), static_cast<int>(sample.w));
  EXPECT_EQ(AskX3D(series, u"data").text, std::u16string(expected.View()));
}

TEST(X3DSeries, SeededSamplesRepeat) {
  CX3D_Series::SeedDemonstrationSamples(7);
  CX3D_Series first;
  // Without the second seeding the next series would continue the sequence where the first left
  // it, and the texts would be expected to differ.
  CX3D_Series::SeedDemonstrationSamples(7);
  CX3D_Series second;
  EXPECT_EQ(std::u16string(first.Get_data()), std::u16string(second.Get_data()));
}

TEST(X3DSeries, NewSeriesSavesAllThirteenLines) {
  CX3D_Series::SeedDemonstrationSamples(1);
  CX3D_Series series;
  // The data line is taken from the series because it depends on the generator; the other twelve
  // lines have fixed defaults.
  const std::u16string data = series.Get_data();
  EXPECT_EQ(SavedX3DText(series, u"\t"),
            u"\t\ttype=\"point\"\n\t\tsymbol=\"point\"\n\t\tsymbol-color=\"rgb(255,0,0)\"\n"
            u"\t\tsymbol-opacity=\"0.800000\"\n\t\tsymbol-size=\"5\"\n"
            u"\t\tlabel-visible=\"hidden\"\n\t\tdata-format=\"xyzw\"\n"
            u"\t\televationType=\"color+volume\"\n\t\tminElevation=\"0.000000\"\n"
            u"\t\tmaxElevation=\"100.000000\"\n\t\tcolorElevation=\"" +
                std::u16string(CX3D_Series::kDefaultColorElevation) +
                u"\"\n\t\tvolumeElevation=\"2,4\"\n\t\tdata=\"" + data + u"\"\n");
  // The colour text starts empty while the bytes already hold red, so the answer is empty although
  // the saved line reads rgb(255,0,0). Saving does not fill the text in.
  EXPECT_EQ(AskX3D(series, u"symbol_color").text, u"");
}

// A row names the underscore form where the answering name differs from the hyphenated one. The
// number is the answered type: 0 for the int size, 1 for floats, 3 for the bool and 4 for texts.
// "7.9" is cut to 7, "Visible" counts as hidden because the match is exact, and "(5,6,7)" is
// dropped for lack of a fourth value. The closing callback reseeds the generator.
TEST(X3DSeries, AttributeTable) {
  CheckX3DAttributeTable<CX3D_Series>(
      {
          Row{u"type", u"bar", nullptr, nullptr, 4, u"bar", u"type=\"bar\"", true},
          Row{u"symbol", u"rect", nullptr, nullptr, 4, u"rect", u"symbol=\"rect\"", true},
          Row{u"symbol-color", u"#00ff00", [](auto &n) { EXPECT_EQ(n.Get_symbol_color()[1], 255); },
              u"symbol_color", 4, u"rgb(0,255,0)", u"symbol-color=\"rgb(0,255,0)\"", true},
          Row{u"symbol-color", u"rgba(1,2,3,0.5)", nullptr, u"symbol_color", 4, u"rgb(1,2,3)",
              u"symbol-color=\"rgb(1,2,3)\"", true},
          Row{u"symbol-opacity", u"0.5", nullptr, u"symbol_opacity", 1, u"0.500000",
              u"symbol-opacity=\"0.500000\"", true},
          Row{u"symbol-size", u"7.9", [](auto &n) { EXPECT_EQ(n.Get_symbol_size(), 7); },
              u"symbol_size", 0, u"7", u"symbol-size=\"7\"", true},
          Row{u"label-visible", u"visible", nullptr, u"label_visible", 3, u"true",
              u"label-visible=\"visible\"", true},
          Row{u"label-visible", u"Visible", [](auto &n) { EXPECT_FALSE(n.Get_label_visible()); },
              u"label_visible", 3, u"false", nullptr, true},
          Row{u"elevationType", u"color", nullptr, nullptr, 4, u"color", u"elevationType=\"color\"",
              true},
          Row{u"minElevation", u"-5", nullptr, nullptr, 1, u"-5.000000",
              u"minElevation=\"-5.000000\"", true},
          Row{u"maxElevation", u"50", nullptr, nullptr, 1, u"50.000000",
              u"maxElevation=\"50.000000\"", true},
          Row{u"colorElevation", u"rgb(0,0,0);rgb(255,255,255)", nullptr, nullptr, 4,
              u"rgb(0,0,0);rgb(255,255,255)", u"colorElevation=\"rgb(0,0,0);rgb(255,255,255)\"",
              true},
          Row{u"volumeElevation", u"1,8", nullptr, nullptr, 4, u"1,8", u"volumeElevation=\"1,8\"",
              true},
          Row{u"data", u"(1,2,3,4);(5,6,7)",
              [](auto &n) { EXPECT_EQ(n.GetDataVector().size(), 1u); }, nullptr, 4, u"(1,2,3,4)",
              u"data=\"(1,2,3,4)\"", true},
      },
      [] { CX3D_Series::SeedDemonstrationSamples(3); });
}

// One parse and its way back: samples counts the pieces accepted under the format, and text is
// what those samples are rebuilt to, so a dropped piece shows in both.
struct DataCase {
  const char16_t *format;
  const char16_t *data;
  size_t samples;
  const char16_t *text;
};

// Empty pieces between semicolons are skipped, and blanks separate numbers as commas do. A surplus
// token is ignored, so "(1,2,3,4)" under "xyz" becomes "(1,2,3)", while a missing label drops the
// whole sample. Format names are case-sensitive, hence no sample for "XYZ".
TEST(X3DSeries, DataByFormat) {
  const DataCase cases[] = {
      {u"xyzw", u"(1,2,3,4);(5,6,7)", 1, u"(1,2,3,4)"},
      {u"xyzw", u";;(1 2 3 4);;", 1, u"(1,2,3,4)"},
      {u"xyz", u"(1,2,3,4)", 1, u"(1,2,3)"},
      {u"xyzl", u"(1,2,3,pump)", 1, u"(1,2,3,pump)"},
      {u"xyzl", u"(1,2,3)", 0, u""},
      {u"XYZ", u"(1,2,3)", 0, u""},
      {u"xyz", u"", 0, u""},
  };
  for (const DataCase &c : cases) {
    SCOPED_TRACE(Utf8(c.format) + " " + Utf8(c.data));
    CX3D_Series series;
    // The format goes in before the data because pieces are parsed by the format in force. A case
    // expecting 0 samples also shows that the ten demonstration samples are gone.
    ASSERT_TRUE(series.SetAttribute(u"data-format", c.format));
    ASSERT_TRUE(series.SetAttribute(u"data", c.data));
    EXPECT_EQ(series.GetDataVector().size(), c.samples);
    EXPECT_EQ(AskX3D(series, u"data").text, c.text);
  }
  // Samples read under one format and rebuilt under an unknown one take the "xyzw" form.
  CX3D_Series renamed;
  renamed.Set_data(u"(1,2,3,4)");
  renamed.Set_data_format(u"abc");
  EXPECT_EQ(AskX3D(renamed, u"data").text, u"(1,2,3,4)");
  // After the rebuild the format is answered as "xyzw", no longer as the "abc" the setter stored.
  EXPECT_EQ(AskX3D(renamed, u"data_format").text, u"xyzw");

  CX3D_Series labelled;
  labelled.Set_data_format(u"xyzl");
  labelled.Set_data(u"(1,2,3,pump)");
  EXPECT_EQ(labelled.GetDataVector()[0].label, u"pump");
  // Under "xyzl" the fourth token goes to the label, so w keeps its initial 0.
  EXPECT_EQ(labelled.GetDataVector()[0].w, 0.0f);
}

// Plain "%g" keeps six significant digits, which would turn 0.1234567 into 0.123457 and 16777216
// into 1.67772e+07, both different floats. Such values get more digits until they read back the
// same, while 37 and 0.5 stay short.
TEST(X3DSeries, SampleNumbersKeepTheirFloatThroughSaveCloneAndAnswer) {
  struct Case {
    float value;
    const char16_t *text;
  };
  const Case cases[] = {
      {0.1234567f, u"0.1234567"},
      {123456.7f, u"123456.7"},
      {1e-07f, u"1e-07"},
      {37.0f, u"37"},
      {-4.0f, u"-4"},
      {0.5f, u"0.5"},
      {16777216.0f, u"16777216"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    CX3D_Series series;
    series.Set_data_format(u"xyz");
    series.Set_data(CString(u"(") + c.text + u",0,1)");
    ASSERT_EQ(series.GetDataVector().size(), 1u);
    EXPECT_EQ(series.GetDataVector()[0].x, c.value);
    const std::u16string expected = u"(" + std::u16string(c.text) + u",0,1)";
    EXPECT_EQ(AskX3D(series, u"data").text, expected);
    EXPECT_NE(SavedX3DText(series).find(u"data=\"" + expected + u"\""), std::u16string::npos);

    // The clone starts with the "xyzw" format, so the source's "xyz" must reach it before the data
    // text does; otherwise this three-value sample would be dropped.
    CX3D_Series clone;
    clone.Clone(&series);
    ASSERT_EQ(clone.GetDataVector().size(), 1u);
    EXPECT_EQ(clone.GetDataVector()[0].x, c.value);
    EXPECT_EQ(AskX3D(clone, u"data").text, expected);
  }
}

// SetAttribute returns true because the name is known, even though "rgb(9,9)" lacks a third
// number. The bytes and the answered text both stay at the last accepted colour.
TEST(X3DSeries, RefusedSymbolColourKeepsTheColour) {
  CX3D_Series series;
  series.Set_symbol_color(1, 2, 3);
  EXPECT_TRUE(series.SetAttribute(u"symbol-color", u"rgb(9,9)"));
  const unsigned char *color = series.Get_symbol_color();
  EXPECT_EQ(color[0], 1);
  EXPECT_EQ(color[2], 3);
  EXPECT_EQ(AskX3D(series, u"symbol_color").text, u"rgb(1,2,3)");
}

TEST(X3DSeries, DataTextWrittenThroughItsAddressIsParsedOnNextRead) {
  CX3D_Series series;
  VariableStruct var;
  // The answer points at the series' own text, so a write through it passes no setter. Only the
  // comparison with the text parsed last, made in GetDataVector, reveals the change.
  ASSERT_TRUE(series.GetAttribute(u"data", &var));
  *static_cast<CString *>(var.pValue) = u"(9,8,7,6);(1,1,1,1)";
  const std::vector<Series> &samples = series.GetDataVector();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].x, 9.0f);
  EXPECT_EQ(samples[1].w, 1.0f);
}

// The colour text is cached like the data text, so Get_symbol_color must compare before it returns
// the bytes. The fourth number of "rgba(1,2,3,1)" has no place in the three bytes.
TEST(X3DSeries, SymbolColourTextWrittenThroughItsAddressIsReadOnNextGet) {
  CX3D_Series series;
  VariableStruct var;
  ASSERT_TRUE(series.GetAttribute(u"symbol_color", &var));
  *static_cast<CString *>(var.pValue) = u"rgba(1,2,3,1)";
  const unsigned char *color = series.Get_symbol_color();
  EXPECT_EQ(color[0], 1);
  EXPECT_EQ(color[2], 3);
}

TEST(X3DSeries, CloneCopiesSettingsAndSamples) {
  CX3D_Series source;
  source.Set_id(u"s1");
  source.Set_symbol_color(1, 2, 3);
  source.SetAttribute(u"symbol-size", u"9");
  source.Set_data(u"(1.5,2.5,3.5,4.5)");
  CX3D_Series clone;
  clone.Clone(&source);
  EXPECT_EQ(clone.GetSystemID(), source.GetSystemID());
  // Comparing the saved texts covers all thirteen attributes at once. No seed is needed, since
  // Set_data and Clone replace the demonstration samples on both sides.
  EXPECT_EQ(SavedX3DText(clone), SavedX3DText(source));
  EXPECT_EQ(clone.GetDataVector().size(), 1u);
}

} // namespace

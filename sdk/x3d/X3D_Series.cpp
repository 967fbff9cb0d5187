/*
 * Holds a chart series: its drawing settings and its samples, which exist both as records and as
 * one text. Set_data turns text into records through AddData, and Get_data rebuilds the text from
 * the records; m_strDataParsed remembers the text that matches them, so GetDataVector can tell
 * when the text was changed directly. The symbol colour follows the same pattern with bytes and
 * m_strSymbolColorParsed. Parsing depends on m_strDataFormat, so the format has to be set before
 * the data.
 */
#include "sdk/x3d/X3D_Series.h"

#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <mutex>
#include <random>
#include <string_view>

namespace {

// The demonstration samples draw from 0 to 32767, as the C library's rand() does on the
// platforms the page files come from; the generator is shared and may be seeded.
std::mutex g_sampleMutex;
// Without a call to SeedDemonstrationSamples it starts from the library's fixed default seed, so
// the sequence repeats from run to run. All series draw from it, so their values depend on the
// order of creation.
std::minstd_rand g_sampleGenerator;

int NextDemonstrationNumber() {
  std::lock_guard<std::mutex> lock(g_sampleMutex);
  return std::uniform_int_distribution<int>(0, 32767)(g_sampleGenerator);
}

// "%g" of the value when that reads back to the same float, else the fewest further
// significant digits (up to nine, always enough for a float) that do.
CString SampleNumberText(float value) {
  // 0.1f needs only "0.1", but 1234567 with six digits becomes 1.23457e+06, which reads back as
  // 1234570, so a seventh digit is added. A NaN never equals itself and ends with nine digits.
  CString text;
  for (int precision = 6; precision <= 9; ++precision) {
    text = qm::DoubleToText(value, precision);
    // The cast matters: the double 0.1 differs from the float 0.1f, and comparing without it would
    // ask for needless digits.
    if (static_cast<float>(qm::ReadDouble(text)) == value)
      break;
  }
  return text;
}

} // namespace

const char16_t *const CX3D_Series::kDefaultColorElevation =
    u"rgb(10,50,120);rgb(15,75,165);rgb(30,110,200);rgb(60,160,240);rgb(80,180,250);"
    u"rgb(130,210,255);rgb(160,240,255);rgb(200,250,255);rgb(230,255,255);rgb(255,250,220);"
    u"rgb(255,232,120);rgb(255,192,60);rgb(255,160,0);rgb(255,96,0);rgb(255,50,0);"
    u"rgb(225,20,0);rgb(192,0,0);rgb(165,0,0)";

// Fills a new series with ten random samples. The format is set in the initializer list because
// AddData drops every sample while the format is unknown.
CX3D_Series::CX3D_Series()
    : m_strType(u"point"), m_strSymbol(u"point"), m_strDataFormat(u"xyzw"),
      m_strElevationType(u"color+volume"), m_strColorElevation(kDefaultColorElevation),
      m_strVolumeElevation(u"2,4") {
  Set_pg_type(DEF_X3D_SERIES);
  Set_pg_nodename(SharedText<u"Series">());
  for (int i = 0; i < 10; ++i) {
    int values[3];
    // Scales to whole numbers from 0 to 100 by truncation: 16383 gives 49.998 and so 49, and only
    // 32767 itself reaches 100.
    for (int &value : values)
      value = static_cast<int>(NextDemonstrationNumber() / 32767.0 * 100);
    CString sample;
    // The third number is used twice, so w starts equal to z.
    sample.Format(u"%d,%d,%d,%d", values[0], values[1], values[2], values[2]);
    // Adds records without building the data text. Both stored texts stay empty and therefore
    // equal, so GetDataVector keeps these samples.
    AddData(sample);
  }
}

CX3D_Series::~CX3D_Series() = default;

void CX3D_Series::SeedDemonstrationSamples(unsigned seed) {
  std::lock_guard<std::mutex> lock(g_sampleMutex);
  g_sampleGenerator.seed(seed);
}

// Appends one sample, or nothing at all if the format is unknown or a token is missing. Nothing is
// stored until all tokens are there, so no half-filled record can appear.
void CX3D_Series::AddData(const char16_t *text) {
  const CString sample(text);
  const bool xyz = m_strDataFormat == u"xyz";
  const bool xyzw = m_strDataFormat == u"xyzw";
  const bool xyzl = m_strDataFormat == u"xyzl";
  if (!xyz && !xyzw && !xyzl)
    return;
  CString tokens[4];
  const int needed = xyz ? 3 : 4;
  int pos = 0;
  for (int i = 0; i < needed; ++i) {
    // Commas, blanks and parentheses all separate, so "(1,2,3,4)" and "1 2 3 4" give the same
    // sample. Tokens beyond the needed number are ignored, and a label ends at its first blank,
    // comma or parenthesis.
    tokens[i] = sample.Tokenize(u", ()", pos);
    // Tokenize makes the position negative once no token is left.
    if (pos < 0)
      return;
  }
  Series record;
  record.x = ReadX3DNumber(tokens[0]);
  record.y = ReadX3DNumber(tokens[1]);
  record.z = ReadX3DNumber(tokens[2]);
  if (xyzw)
    record.w = ReadX3DNumber(tokens[3]);
  else if (xyzl)
    record.label = tokens[3];
  m_samples.push_back(std::move(record));
}

void CX3D_Series::Set_data(const char16_t *text) {
  // Copied first: the text may be this series' own data text.
  const CString data(text);
  // Replaces the samples instead of adding to them, so an empty text leaves the series without
  // any.
  m_samples.clear();
  int pos = 0;
  // The position is tested after each read, so the last piece is still added before the loop ends.
  for (CString piece = data.Tokenize(u";", pos); pos >= 0; piece = data.Tokenize(u";", pos))
    AddData(piece);
  // Rebuilds the text from the samples that were accepted and marks it as parsed. With format
  // xyzw, "1,2,3,4;5,6" becomes "(1,2,3,4)", because the second piece is too short.
  Get_data();
}

// Writes the samples in the current format and stores the result. The returned pointer refers to
// the member text and holds only until that text changes.
const char16_t *CX3D_Series::Get_data() {
  CString data;
  for (const Series &sample : m_samples) {
    // An unknown format turns into xyzw here, but only when there is at least one sample to write.
    if (m_strDataFormat != u"xyz" && m_strDataFormat != u"xyzl")
      m_strDataFormat = u"xyzw";
    data += u";(";
    data += SampleNumberText(sample.x);
    data += u',';
    data += SampleNumberText(sample.y);
    data += u',';
    data += SampleNumberText(sample.z);
    if (m_strDataFormat == u"xyzw") {
      data += u',';
      data += SampleNumberText(sample.w);
    } else if (m_strDataFormat == u"xyzl") {
      data += u',';
      data += sample.label;
    }
    data += u')';
  }
  // Each sample begins with a semicolon, so dropping the first character leaves
  // "(1,2,3,4);(5,6,7,8)"; with no samples the text stays empty.
  m_strData = data.Mid(1);
  m_strDataParsed = m_strData;
  return m_strData;
}

std::vector<Series> &CX3D_Series::GetDataVector() {
  // GetAttribute hands out the address of the data text, so it can change without Set_data being
  // called. The comparison catches that and parses the new text before the records are returned.
  if (m_strData != m_strDataParsed)
    Set_data(m_strData);
  return m_samples;
}

void CX3D_Series::Set_symbol_color(unsigned char r, unsigned char g, unsigned char b) {
  m_symbolColor[0] = r;
  m_symbolColor[1] = g;
  m_symbolColor[2] = b;
  // Only the text is updated, not its parsed copy, so the next Get_symbol_color reads the same
  // three bytes back from it.
  m_strSymbolColor = ColorToRgbText(m_symbolColor);
}

unsigned char *CX3D_Series::Get_symbol_color() {
  if (m_strSymbolColor != m_strSymbolColorParsed) {
    // Recorded before parsing, so each text is parsed once, even one the parser refuses.
    m_strSymbolColorParsed = m_strSymbolColor;
    ReadX3DColorBytes(m_strSymbolColorParsed, m_symbolColor);
  }
  return m_symbolColor;
}

void CX3D_Series::Clone(CX3DNodeBase *source) {
  CX3DNodeBase::Clone(source);
  auto *series = X3DNodeCast<CX3D_Series>(source);
  if (series == nullptr || series == this)
    return;
  m_strType = series->m_strType;
  m_strSymbol = series->m_strSymbol;
  // Goes through the getter so that a colour text written directly into the source is read before
  // its bytes are copied.
  const unsigned char *color = series->Get_symbol_color();
  Set_symbol_color(color[0], color[1], color[2]);
  m_fSymbolOpacity = series->m_fSymbolOpacity;
  m_nSymbolSize = series->m_nSymbolSize;
  m_bLabelVisible = series->m_bLabelVisible;
  m_fMinElevation = series->m_fMinElevation;
  m_fMaxElevation = series->m_fMaxElevation;
  m_strElevationType = series->m_strElevationType;
  m_strColorElevation = series->m_strColorElevation;
  m_strVolumeElevation = series->m_strVolumeElevation;
  // Has to precede Set_data, which splits the samples by this series' format; with the old format,
  // labels could be read as numbers or samples dropped.
  m_strDataFormat = series->m_strDataFormat;
  Set_data(series->Get_data());
}

bool CX3D_Series::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3DNodeBase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  // Names with several words are spelled with underscores for reading, such as symbol_color, but
  // with hyphens in SetAttribute and in the saved lines, such as symbol-color. A new attribute of
  // this kind needs both spellings.
  const std::u16string_view key(name);
  if (key == u"type")
    DescribeValue(var, &m_strType);
  else if (key == u"symbol")
    DescribeValue(var, &m_strSymbol);
  else if (key == u"symbol_color")
    DescribeValue(var, &m_strSymbolColor);
  else if (key == u"symbol_opacity")
    DescribeValue(var, &m_fSymbolOpacity);
  else if (key == u"symbol_size")
    DescribeValue(var, &m_nSymbolSize);
  else if (key == u"label_visible")
    DescribeValue(var, &m_bLabelVisible);
  else if (key == u"data_format")
    DescribeValue(var, &m_strDataFormat);
  else if (key == u"elevationType")
    DescribeValue(var, &m_strElevationType);
  else if (key == u"minElevation")
    DescribeValue(var, &m_fMinElevation);
  else if (key == u"maxElevation")
    DescribeValue(var, &m_fMaxElevation);
  else if (key == u"colorElevation")
    DescribeValue(var, &m_strColorElevation);
  else if (key == u"volumeElevation")
    DescribeValue(var, &m_strVolumeElevation);
  else if (key == u"data") {
    // Brings the text up to date first, because samples added through AddData do not change it.
    Get_data();
    DescribeValue(var, &m_strData);
  } else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_Series::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3DNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"type") {
    m_strType = value;
  } else if (key == u"symbol") {
    m_strSymbol = value;
  } else if (key == u"symbol-color") {
    // A text the parser refuses keeps the colour.
    unsigned char bytes[3] = {m_symbolColor[0], m_symbolColor[1], m_symbolColor[2]};
    if (ReadX3DColorBytes(CString(value), bytes))
      Set_symbol_color(bytes[0], bytes[1], bytes[2]);
  } else if (key == u"symbol-opacity") {
    m_fSymbolOpacity = ReadX3DNumber(value);
  } else if (key == u"symbol-size") {
    m_nSymbolSize = TruncateX3DCount(qm::ReadDouble(value != nullptr ? value : u""));
  } else if (key == u"label-visible") {
    // Any text other than the two visibility words leaves the flag as it was, and the call still
    // returns true.
    ReadX3DVisibility(value, m_bLabelVisible);
  } else if (key == u"data-format") {
    // Existing samples are not read again; the new format applies to later parsing and to how
    // Get_data writes the samples already held.
    m_strDataFormat = value;
  } else if (key == u"elevationType") {
    m_strElevationType = value;
  } else if (key == u"minElevation") {
    m_fMinElevation = ReadX3DNumber(value);
  } else if (key == u"maxElevation") {
    m_fMaxElevation = ReadX3DNumber(value);
  } else if (key == u"colorElevation") {
    m_strColorElevation = value;
  } else if (key == u"volumeElevation") {
    m_strVolumeElevation = value;
  } else if (key == u"data") {
    Set_data(value);
  } else {
    return false;
  }
  return true;
}

// Writes every attribute, defaults included, using the spellings SetAttribute accepts.
void CX3D_Series::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3DNodeBase::SaveAttribute(file, indent);
  CString number;
  WriteX3DAttribute(file, indent, u"type", m_strType);
  WriteX3DAttribute(file, indent, u"symbol", m_strSymbol);
  // Formats the parsed bytes, so a colour given by name is saved in the rgb form.
  WriteX3DAttribute(file, indent, u"symbol-color", ColorToRgbText(Get_symbol_color()));
  WriteX3DAttribute(file, indent, u"symbol-opacity", X3DNumberText(m_fSymbolOpacity));
  number.Format(u"%d", m_nSymbolSize);
  WriteX3DAttribute(file, indent, u"symbol-size", number);
  WriteX3DAttribute(file, indent, u"label-visible", X3DVisibilityText(m_bLabelVisible));
  // Stands before the data line, since setting data splits the samples by the format in force at
  // that moment.
  WriteX3DAttribute(file, indent, u"data-format", m_strDataFormat);
  WriteX3DAttribute(file, indent, u"elevationType", m_strElevationType);
  WriteX3DAttribute(file, indent, u"minElevation", X3DNumberText(m_fMinElevation));
  WriteX3DAttribute(file, indent, u"maxElevation", X3DNumberText(m_fMaxElevation));
  WriteX3DAttribute(file, indent, u"colorElevation", m_strColorElevation);
  WriteX3DAttribute(file, indent, u"volumeElevation", m_strVolumeElevation);
  WriteX3DAttribute(file, indent, u"data", CString(Get_data()));
}

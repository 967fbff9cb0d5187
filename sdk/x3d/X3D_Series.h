#pragma once
// One series of a 3D scatter chart ("Series"). Its samples live twice: as the data text that
// files, scripts and property editors see, and as the sample array the renderer draws. The
// series keeps the text it parsed last and parses again only when the data text changed; its
// symbol colour text is cached the same way.
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

#include <vector>

// One sample: three coordinates and a fourth value ("xyzw") or a label ("xyzl").
struct Series {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  CString label;
};

class QM_EXPORT CX3D_Series : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_SERIES; }

  // The colour ramp of elevations shared by series, terrains and contour charts.
  static const char16_t *const kDefaultColorElevation;

  // A new series holds ten demonstration samples.
  CX3D_Series();
  // The node owns its samples; copies are made with Clone.
  CX3D_Series(const CX3D_Series &) = delete;
  CX3D_Series &operator=(const CX3D_Series &) = delete;
  ~CX3D_Series() override;

  // Restarts the generator of demonstration samples, so that new series are reproducible.
  static void SeedDemonstrationSamples(unsigned seed);

  // The settings, the symbol colour as the source answers it, and last the samples through the
  // source's data text.
  void Clone(CX3DNodeBase *source) override;
  // Names with underscores ("symbol_color"); "data" is rebuilt from the samples first.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // Names with hyphens ("symbol-color").
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // All thirteen attributes, always.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  // Parses one sample by the data format and appends it; a sample short of tokens, or a format
  // that is none of "xyz", "xyzw" and "xyzl", adds nothing.
  void AddData(const char16_t *text);
  // Replaces the samples by those of the text (pieces separated by semicolons) and rebuilds
  // the data text.
  void Set_data(const char16_t *text);
  // Rebuilds the data text from the samples, stores it as the text parsed last, and answers
  // it. Each number is the shortest of "%g" and up to nine digits that reads back the same.
  const char16_t *Get_data();
  // The samples, parsed again first when the data text changed since it was parsed.
  std::vector<Series> &GetDataVector();

  // Stores the bytes and sets the symbol colour text to their "rgb(r,g,b)".
  void Set_symbol_color(unsigned char r, unsigned char g, unsigned char b);
  // The three bytes, read again from the symbol colour text when that changed.
  unsigned char *Get_symbol_color();

  const char16_t *Get_type() const { return m_strType; }
  void Set_type(const char16_t *text) { m_strType = text; }
  const char16_t *Get_symbol() const { return m_strSymbol; }
  void Set_symbol(const char16_t *text) { m_strSymbol = text; }
  float Get_symbol_opacity() const { return m_fSymbolOpacity; }
  void Set_symbol_opacity(float value) { m_fSymbolOpacity = value; }
  int Get_symbol_size() const { return m_nSymbolSize; }
  void Set_symbol_size(int value) { m_nSymbolSize = value; }
  bool Get_label_visible() const { return m_bLabelVisible; }
  void Set_label_visible(bool value) { m_bLabelVisible = value; }
  const char16_t *Get_data_format() const { return m_strDataFormat; }
  void Set_data_format(const char16_t *text) { m_strDataFormat = text; }
  const char16_t *Get_elevationType() const { return m_strElevationType; }
  void Set_elevationType(const char16_t *text) { m_strElevationType = text; }
  float Get_minElevation() const { return m_fMinElevation; }
  void Set_minElevation(float value) { m_fMinElevation = value; }
  float Get_maxElevation() const { return m_fMaxElevation; }
  void Set_maxElevation(float value) { m_fMaxElevation = value; }
  const char16_t *Get_colorElevation() const { return m_strColorElevation; }
  void Set_colorElevation(const char16_t *text) { m_strColorElevation = text; }
  const char16_t *Get_volumeElevation() const { return m_strVolumeElevation; }
  void Set_volumeElevation(const char16_t *text) { m_strVolumeElevation = text; }

private:
  CString m_strType;
  CString m_strSymbol;
  unsigned char m_symbolColor[3] = {255, 0, 0};
  float m_fSymbolOpacity = 0.8f;
  int m_nSymbolSize = 5;
  bool m_bLabelVisible = false;
  CString m_strDataFormat;
  CString m_strElevationType;
  float m_fMinElevation = 0.0f;
  float m_fMaxElevation = 100.0f;
  CString m_strColorElevation;
  CString m_strVolumeElevation;
  CString m_strSymbolColor;
  CString m_strSymbolColorParsed;
  std::vector<Series> m_samples;
  CString m_strData;
  CString m_strDataParsed;
};

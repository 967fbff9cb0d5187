#pragma once
// A colour stop of a gradient ("stop"): offset in percent along the gradient, colour and
// opacity, written back as one "stop" element with a style text.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class CSvgNodeGbase;

class QM_EXPORT CSvgNodeStop : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_STOP; }
  CSvgNodeStop();
  CSvgNodeStop(const CSvgNodeStop &) = default;
  CSvgNodeStop &operator=(const CSvgNodeStop &) = default;
  ~CSvgNodeStop() override;

  // Offset, opacity and colour (through the source's style text); not the stop-color text
  // nor the graphic node.
  void Clone(CSvgNodeBase *source) override;
  // "offset" and "stop_opacity" as floats, "style" and "stop_color" as texts, by address.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // "offset", "style", "stop-color", "stop-opacity"; a colour the colour parser rejects
  // leaves the colour and is still answered true.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The prefix and the whole element: <stop offset="..." style="..."/>.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  float Get_offset() const { return m_fOffset; }
  void Set_offset(float offset) { m_fOffset = offset; }
  // The colour bytes, re-read from the stop-color text when that changed since last parsed.
  unsigned char *Get_fill();
  void Set_fill(unsigned char r, unsigned char g, unsigned char b);
  float Get_stop_opacity() const { return m_fStopOpacity; }
  void Set_stop_opacity(float opacity) { m_fStopOpacity = opacity; }
  // Rebuilds the style text from the colour and the opacity and returns it.
  char16_t *Get_style();
  // Keeps the text and takes "stop-color" and "stop-opacity" from its declarations; the
  // stop-color text stays.
  void Set_style(const char16_t *text);

  CSvgNodeGbase *GetGraphicNode() const { return m_pGraphicNode; }
  void SetGraphicNode(CSvgNodeGbase *node) { m_pGraphicNode = node; }

private:
  float m_fOffset = 0.0f;
  unsigned char m_fill[3] = {128, 128, 128};
  float m_fStopOpacity = 1.0f;
  CString m_strStyle;
  CString m_strStopColor;
  CString m_strStopColorParsed;
  CSvgNodeGbase *m_pGraphicNode = nullptr;
};

/*
 * Keeps a font request twice, as plain values for the getters and as the pango description that
 * layouts use. Nothing can change after construction, so the two stay in step.
 */
#pragma once
// A font request for text layouts: family, weight, style, size and locale.
#include "platform/gfx/Types.h"

#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace qm::gfx {

enum class FontStyle { Normal, Oblique, Italic };

class TextFormat {
public:
  ~TextFormat();
  // A copy would share the raw description pointer, and both destructors would free it.
  TextFormat(const TextFormat &) = delete;
  TextFormat &operator=(const TextFormat &) = delete;

  const std::string &GetFamilyName() const { return m_family; } // UTF-8
  int GetFontWeight() const { return m_weight; }
  FontStyle GetFontStyle() const { return m_style; }
  float GetFontSize() const { return m_size; } // device-independent pixels
  const std::string &GetLocaleName() const { return m_locale; }

  // Still owned by the format: callers must not free it or keep it longer than the format lives.
  const PangoFontDescription *Description() const { return m_description; }

private:
  friend class TextFactory;
  TextFormat(std::string family, int weight, FontStyle style, float size, std::string locale);
  std::string m_family;
  int m_weight;
  FontStyle m_style;
  float m_size;
  std::string m_locale;
  PangoFontDescription *m_description;
};

} // namespace qm::gfx

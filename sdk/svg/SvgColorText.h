#pragma once
// A colour attribute held three ways: the bytes R, G, B, the text "rgb(r,g,b)" that
// GetAttribute hands out by address (a holder of that address may write a new colour text),
// and the text as it was last parsed.
#include "platform/Export.h"
#include "platform/String.h"

struct QM_EXPORT SvgColorText {
  SvgColorText() = default;
  // Starts from the bytes; the texts stay empty until a colour is set.
  SvgColorText(unsigned char red, unsigned char green, unsigned char blue)
      : rgb{red, green, blue} {}

  unsigned char rgb[3] = {0, 0, 0};
  CString text;
  CString parsed;

  // The bytes, first re-read from the text when it changed since the last read; a text the
  // colour parser rejects keeps the bytes.
  unsigned char *Get();
  // Stores the bytes and writes their text.
  void Set(unsigned char red, unsigned char green, unsigned char blue);
  // Stores a colour read from a page text; false, with nothing changed, when the colour parser
  // rejects it.
  bool Read(const CString &value);
};

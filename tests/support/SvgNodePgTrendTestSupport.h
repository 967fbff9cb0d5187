#pragma once
// Test helpers for the trend chart nodes: the attribute pieces of a saved text as name and value
// pairs, and the pieces a node writes after those of its graphic base.
#include <string>
#include <utility>
#include <vector>

using AttributePieces = std::vector<std::pair<std::u16string, std::u16string>>;

// Splits ` name="value"` pieces in order; values hold no double quote (they are escaped).
inline AttributePieces SplitPieces(const std::u16string &text) {
  AttributePieces pieces;
  size_t at = 0;
  while ((at = text.find(u' ', at)) != std::u16string::npos) {
    const size_t equals = text.find(u"=\"", at);
    const size_t close = equals == std::u16string::npos ? equals : text.find(u'"', equals + 2);
    if (close == std::u16string::npos)
      break;
    pieces.emplace_back(text.substr(at + 1, equals - at - 1),
                        text.substr(equals + 2, close - equals - 2));
    at = close + 1;
  }
  return pieces;
}

// The pieces after the graphic base's, which end with "pg-ycenter".
inline AttributePieces OwnPieces(const std::u16string &text) {
  AttributePieces pieces = SplitPieces(text);
  size_t first = 0;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].first == u"pg-ycenter")
      first = i + 1;
  return AttributePieces(pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.end());
}

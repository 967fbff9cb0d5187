#pragma once
// Counts of the objects the layer has made since the process started, by kind, so that tests
// can check what a piece of drawing code creates (for example, nothing on an unchanged frame).
#include <cstdint>

namespace qm::gfx {

enum class CreatedKind {
  Brush,         // solid, gradient and bitmap brushes
  StrokeStyle,
  Geometry,      // every geometry the factory makes
  Bitmap,        // every bitmap, decoded or made from pixels or surfaces
  DecodedBitmap, // the bitmaps decoded from files or bytes
  TextFormat,
  TextLayout,
  RenderTarget,
  Count,
};

struct CreationCounts {
  std::uint64_t counts[int(CreatedKind::Count)] = {};
  std::uint64_t operator[](CreatedKind kind) const { return counts[int(kind)]; }
  // What was made since the earlier reading.
  CreationCounts operator-(const CreationCounts &earlier) const {
    CreationCounts d;
    for (int i = 0; i < int(CreatedKind::Count); ++i)
      d.counts[i] = counts[i] - earlier.counts[i];
    return d;
  }
};

// Safe on any thread.
CreationCounts GetCreationCounts();
void NoteCreated(CreatedKind kind);

} // namespace qm::gfx

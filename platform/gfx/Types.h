#pragma once
// Plain value types and the result codes shared by the 2D graphics layer.
#include <cstdint>

namespace qm::gfx {

// Outcome of every operation of the layer; nothing in it throws.
enum class Result {
  Ok,
  InvalidArg,     // a null, negative, zero-sized, singular or out-of-range argument
  WrongState,     // called in the wrong order (sink closed, no BeginDraw, unbalanced push/pop)
  NotFound,       // a file that does not exist
  BadFormat,      // bytes that no decoder understands
  Unsupported,    // a format or operation this build cannot provide
  RecreateTarget, // the target's device was lost: release it and everything made on it
  Failed,         // the library below reported an error
};

inline bool Succeeded(Result r) {
  return r == Result::Ok;
}

struct Point2F {
  float x = 0;
  float y = 0;
};

struct SizeF {
  float width = 0;
  float height = 0;
};

struct SizeU {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct RectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

struct RoundedRect {
  RectF rect;
  float radiusX = 0;
  float radiusY = 0;
};

struct EllipseF {
  Point2F point;
  float radiusX = 0;
  float radiusY = 0;
};

// Straight (not premultiplied) colour, components 0..1.
struct ColorF {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
};

} // namespace qm::gfx

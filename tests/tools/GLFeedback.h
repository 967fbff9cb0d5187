#pragma once
// A test tool for GL drawing code: what a draw gives in GL feedback mode, with each vertex back
// in object units and its colour, and the labels drawn with display-list fonts.
//
//   qm::test::MakeLabelProbeLists();  // labels drawn with list base 0 become readable
//   const qm::test::Feedback drawn = qm::test::CaptureFeedback([&] { chart.Draw(); });
//   EXPECT_EQ(drawn.triangles.size(), 24u);
//   EXPECT_TRUE(drawn.HasLabel("50.00", -5, -5, 25));
//
// The view is orthographic and unlit: x and y from -kMargin to 256 - kMargin map one to one
// onto a 256 x 256 viewport, z from -kDepth to kDepth. A label's raster position must lie in
// that box, or GL draws nothing for it.
#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace qm::test {

constexpr float kMargin = 50;
constexpr float kDepth = 400;
constexpr int kFeedbackSize = 256;

struct FeedbackVertex {
  float x = 0, y = 0, z = 0;
  float r = 0, g = 0, b = 0, a = 0;
};

// A label: its text and the object point of its raster position.
struct FeedbackLabel {
  std::string text;
  float x = 0, y = 0, z = 0;
};

struct Feedback {
  std::vector<std::vector<FeedbackVertex>> triangles; // polygons as GL hands them back
  std::vector<std::vector<FeedbackVertex>> lines;
  std::vector<FeedbackVertex> points;
  std::vector<FeedbackLabel> labels;
  bool overflowed = false;

  // Whether a label of that text lies at the point (within half a unit).
  bool HasLabel(const std::string &text, float x, float y, float z) const {
    for (const FeedbackLabel &label : labels)
      if (label.text == text && std::fabs(label.x - x) <= 0.5f && std::fabs(label.y - y) <= 0.5f &&
          std::fabs(label.z - z) <= 0.5f)
        return true;
    return false;
  }
  const FeedbackLabel *FindLabel(const std::string &text) const {
    for (const FeedbackLabel &label : labels)
      if (label.text == text)
        return &label;
    return nullptr;
  }
  // The smallest and largest vertex coordinate of the polygons along axis 0, 1 or 2.
  float Low(int axis) const { return Extent(axis, true); }
  float High(int axis) const { return Extent(axis, false); }

private:
  float Extent(int axis, bool low) const {
    float result = low ? 1e30f : -1e30f;
    for (const auto &polygon : triangles)
      for (const FeedbackVertex &v : polygon) {
        const float c = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
        result = low ? std::min(result, c) : std::max(result, c);
      }
    return result;
  }
};

// Display lists 1 to 255 under their own character codes, each passing its code through the
// feedback buffer and drawing a blank one-pixel bitmap that moves one pixel on: with list base 0 a
// label comes back as its text at its raster position.
inline void MakeLabelProbeLists() {
  static const GLubyte kBlank[4] = {0, 0, 0, 0};
  for (GLuint code = 1; code < 256; ++code) {
    glNewList(code, GL_COMPILE);
    glPassThrough(GLfloat(code));
    glBitmap(1, 1, 0, 0, 1, 0, kBlank);
    glEndList();
  }
}

inline Feedback CaptureFeedback(const std::function<void()> &draw) {
  glViewport(0, 0, kFeedbackSize, kFeedbackSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-kMargin, kFeedbackSize - kMargin, -kMargin, kFeedbackSize - kMargin, -kDepth, kDepth);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  std::vector<GLfloat> buffer(1 << 22);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  Feedback result;
  result.overflowed = used < 0;
  const auto vertexAt = [&](GLint at) {
    const GLfloat *v = &buffer[std::size_t(at)];
    // Depth d of z: d = (1 - z / kDepth) / 2.
    return FeedbackVertex{
        v[0] - kMargin, v[1] - kMargin, kDepth * (1 - 2 * v[2]), v[3], v[4], v[5], v[6]};
  };
  constexpr GLint kVertex = 7;
  std::string pending;
  FeedbackVertex last{};
  for (GLint i = 0; i < used;) {
    const int token = int(buffer[std::size_t(i)]);
    if (token == GL_POLYGON_TOKEN) {
      const int n = int(buffer[std::size_t(i) + 1]);
      std::vector<FeedbackVertex> polygon;
      for (int k = 0; k < n; ++k)
        polygon.push_back(vertexAt(i + 2 + k * kVertex));
      result.triangles.push_back(std::move(polygon));
      i += 2 + n * kVertex;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      result.lines.push_back({vertexAt(i + 1), vertexAt(i + 1 + kVertex)});
      i += 1 + 2 * kVertex;
    } else if (token == GL_POINT_TOKEN) {
      result.points.push_back(vertexAt(i + 1));
      i += 1 + kVertex;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      pending.push_back(char(int(buffer[std::size_t(i) + 1])));
      i += 2;
    } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
               token == GL_COPY_PIXEL_TOKEN) {
      const FeedbackVertex at = vertexAt(i + 1);
      // A glyph one pixel right of the last one, on its line, continues that label.
      const bool continues = !result.labels.empty() && std::fabs(at.x - last.x - 1) < 0.01f &&
                             std::fabs(at.y - last.y) < 0.01f && std::fabs(at.z - last.z) < 0.01f;
      if (continues)
        result.labels.back().text += pending;
      else
        result.labels.push_back({pending, at.x, at.y, at.z});
      pending.clear();
      last = at;
      i += 1 + kVertex;
    } else {
      i += 1;
    }
  }
  return result;
}

} // namespace qm::test

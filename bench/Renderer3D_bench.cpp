// The 3D renderer's steady frame at 1280 x 720: a page of 1 000 shapes (boxes, cones and
// spheres, each in a Transform with a Material) and a page of one 100 x 100 terrain with its
// outline and grid. Each is set beside its anchor in the same GL context: the same triangles
// and lines with the same colours, taken from the renderer's own frame in GL feedback mode,
// drawn with plain vertex-array calls, with the same clear, finish and frame-sized copy (goal:
// at most 1.3x). A pick of the shape page at the window centre is reported against its frame.
#include "bench/AnchorRatio.h"
#include "platform/String.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Terrain.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kShapes = 1000;
constexpr int kTerrainPoints = 100;

void BuildShapes(CX3DHandler &page) {
  page.NewX3DFile(u"shapes.x3d", ProjectFileKind::Picture);
  for (int n = 0; n < kShapes; ++n) {
    const float at[] = {float(n % 40) * 30 - 600, float(n / 40) * 30 - 375, 0};
    CX3DNodeBase *geometry = nullptr;
    switch (n % 3) {
    case 0:
      geometry = page.Create_Box(nullptr, u"", 16, 16, 16, at);
      break;
    case 1:
      geometry = page.Create_Cone(nullptr, u"", 9, 20, 24, at);
      break;
    default:
      geometry = page.Create_Sphere(nullptr, u"", 9, 24, at);
      break;
    }
    CString colour;
    colour.Format(u"%g,%g,%g", double(n % 7) / 6, double(n % 5) / 4, double(n % 3) / 2);
    page.UpdateAttribute(page.GetMaterialFromGeometry(geometry), u"diffuseColor", colour, false,
                         false);
  }
}

void BuildTerrain(CX3DHandler &page) {
  page.NewX3DFile(u"terrain.x3d", ProjectFileKind::Picture);
  const float at[] = {-500, -500, 0};
  CX3DNodeBase *node =
      page.Create_Terrain(nullptr, u"", 1000, 1000, kTerrainPoints, kTerrainPoints, at);
  auto *terrain = X3DNodeCast<CX3D_Terrain>(node);
  terrain->SetAttribute(u"height", u"200");
  terrain->SetAttribute(u"solid", u"true");
  terrain->SetAttribute(u"colorElevation",
                        u"rgb(0,0,255);rgb(0,255,255);rgb(0,255,0);rgb(255,255,0);rgb(255,0,0)");
  for (const char16_t *flag : {u"xyaxis_visible", u"zaxis_visible", u"value_visible"})
    terrain->SetAttribute(flag, u"hidden");
  double *values = terrain->GetDatas();
  for (int i = 0; i < kTerrainPoints; ++i)
    for (int j = 0; j < kTerrainPoints; ++j)
      values[i * kTerrainPoints + j] = 50 + 45 * std::sin(i * 0.13) * std::cos(j * 0.09);
}

// The window-space triangles and lines of one frame with their colours, as arrays.
struct Primitives {
  std::vector<GLfloat> triangles; // x, y, depth, r, g, b, a per vertex
  std::vector<GLfloat> lines;
};

Primitives Capture(COpenGLHandler &renderer) {
  renderer.MakeCurrent();
  std::vector<GLfloat> buffer(1 << 25);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  renderer.DrawFrame();
  const GLint used = glRenderMode(GL_RENDER);
  Primitives out;
  constexpr int kVertex = 7;
  const auto append = [&](std::vector<GLfloat> &to, GLint at) {
    to.insert(to.end(), &buffer[std::size_t(at)], &buffer[std::size_t(at)] + kVertex);
  };
  for (GLint i = 0; i < used;) {
    const int token = int(buffer[std::size_t(i)]);
    if (token == GL_POLYGON_TOKEN) {
      const int n = int(buffer[std::size_t(i) + 1]);
      for (int k = 1; k + 1 < n; ++k) {
        append(out.triangles, i + 2);
        append(out.triangles, i + 2 + k * kVertex);
        append(out.triangles, i + 2 + (k + 1) * kVertex);
      }
      i += 2 + n * kVertex;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      append(out.lines, i + 1);
      append(out.lines, i + 1 + kVertex);
      i += 1 + 2 * kVertex;
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
               token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
      i += 1 + kVertex;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 2;
    } else {
      i += 1;
    }
  }
  return out;
}

// The captured primitives drawn with vertex arrays in window space, then what a frame ends
// with: the finish and a frame-sized copy.
void DrawPlain(const Primitives &primitives, std::vector<std::uint8_t> &from,
               std::vector<std::uint8_t> &to) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Window x and y; depth d in 0..1 is mapped back onto itself.
  glOrtho(0, kWidth, 0, kHeight, 0, -1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (const auto &[array, mode] :
       {std::pair{&primitives.triangles, GL_TRIANGLES}, {&primitives.lines, GL_LINES}}) {
    if (array->empty())
      continue;
    glVertexPointer(3, GL_FLOAT, 7 * sizeof(GLfloat), array->data());
    glColorPointer(4, GL_FLOAT, 7 * sizeof(GLfloat), array->data() + 3);
    glDrawArrays(GLenum(mode), 0, GLsizei(array->size() / 7));
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glFinish();
  std::memcpy(to.data(), from.data(), to.size());
}

struct Scene {
  explicit Scene(void (*build)(CX3DHandler &)) {
    build(page);
    renderer.SetClientSize(kWidth, kHeight);
    renderer.Resize(kWidth, kHeight);
    renderer.SetX3DHandler(&page);
    renderer.DrawFrame();
    primitives = Capture(renderer);
  }
  CX3DHandler page;
  COpenGLHandler renderer{nullptr, nullptr};
  Primitives primitives;
  std::vector<std::uint8_t> from = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4);
  std::vector<std::uint8_t> to = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4);
};

void Frame(benchmark::State &state, void (*build)(CX3DHandler &)) {
  Scene scene(build);
  state.counters["triangles"] = double(scene.primitives.triangles.size() / 21);
  state.counters["lines"] = double(scene.primitives.lines.size() / 14);
  RunAgainstAnchor(
      state, "frame_ratio", [&] { scene.renderer.DrawFrame(); },
      [&] {
        scene.renderer.MakeCurrent();
        DrawPlain(scene.primitives, scene.from, scene.to);
      });
}

void BM_ShapesFrame(benchmark::State &state) {
  Frame(state, &BuildShapes);
}
BENCHMARK(BM_ShapesFrame)->Unit(benchmark::kMillisecond);

void BM_TerrainFrame(benchmark::State &state) {
  Frame(state, &BuildTerrain);
}
BENCHMARK(BM_TerrainFrame)->Unit(benchmark::kMillisecond);

void BM_ShapesPick(benchmark::State &state) {
  Scene scene(&BuildShapes);
  RunAgainstAnchor(
      state, "pick_per_frame",
      [&] { benchmark::DoNotOptimize(scene.renderer.PickObject(640, 360)); },
      [&] { scene.renderer.DrawFrame(); });
}
BENCHMARK(BM_ShapesPick)->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Turns a font request into a block of 256 OpenGL display lists, one for each character code. A
 * fontconfig match yields a file, FreeType loads glyphs from it, and each glyph is compiled into
 * its own list as a bitmap or as an outline flattened to polygons and, for solid text, tessellated
 * by GLU. The list of a loaded glyph also moves on by its advance, so lists called in sequence set
 * a line of text. No lists are reserved until the font has loaded.
 */
#include "platform/gl/FontLists.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace qm::gl {

namespace {

constexpr int kListCount = 256;
// Line segments per conic or cubic piece of an outline.
constexpr int kCurveSteps = 8;

// A face of the matched font with its library; both released together.
class Face {
public:
  explicit Face(const FontRequest &font) {
    const std::string file = FindFontFile(font);
    if (file.empty() || FT_Init_FreeType(&m_library) != 0)
      return;
    if (FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0)
      m_face = nullptr;
  }
  // The face has to go before its library: FT_Done_FreeType also frees the faces still open in it.
  ~Face() {
    if (m_face != nullptr)
      FT_Done_Face(m_face);
    if (m_library != nullptr)
      FT_Done_FreeType(m_library);
  }
  Face(const Face &) = delete;
  Face &operator=(const Face &) = delete;
  FT_Face Get() const { return m_face; }

private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
};

// Compiles one bitmap glyph into the open list. When the glyph does not load, the list stays empty
// and neither draws nor advances.
void BitmapGlyph(FT_Face face, int code) {
  if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap &bitmap = slot->bitmap;
  const int rows = int(bitmap.rows);
  const int bytes = (int(bitmap.width) + 7) / 8;
  // glBitmap takes rows bottom-up and byte aligned.
  std::vector<GLubyte> bits(std::size_t(rows) * std::size_t(bytes));
  // Rows are copied one at a time because pitch may exceed the bytes used. Source row 0, the top
  // one, goes to row rows - 1; a glyph 9 pixels wide takes 2 bytes a row.
  for (int y = 0; y < rows; ++y) {
    const unsigned char *row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
    std::copy(row, row + bytes, bits.begin() + std::ptrdiff_t(rows - 1 - y) * bytes);
  }
  // Pixel store calls run at once even while a list is being compiled, and glBitmap reads its data
  // at that moment, so the alignment applies here and bits may be freed afterwards. The alignment
  // stays at 1 in the context.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The origin places the glyph on the baseline: 12 rows with bitmap_top 9 put 3 rows below it.
  // Advances are in 64ths of a pixel, so 640 moves by 10. A glyph with no pixels, such as a space,
  // still advances.
  glBitmap(GLsizei(bitmap.width), GLsizei(rows), GLfloat(-slot->bitmap_left),
           GLfloat(rows - slot->bitmap_top), GLfloat(slot->advance.x) / 64.0f, 0.0f,
           bits.empty() ? nullptr : bits.data());
}

using Contour = std::vector<std::array<GLdouble, 3>>;

// Flattens an outline into closed polygons in font units.
struct Flattener {
  std::vector<Contour> contours;
  double x = 0, y = 0;

  void Line(double tx, double ty) {
    contours.back().push_back({tx, ty, 0});
    x = tx;
    y = ty;
  }
  static int MoveTo(const FT_Vector *to, void *user) {
    auto &self = *static_cast<Flattener *>(user);
    self.contours.emplace_back();
    self.Line(double(to->x), double(to->y));
    return 0;
  }
  static int LineTo(const FT_Vector *to, void *user) {
    static_cast<Flattener *>(user)->Line(double(to->x), double(to->y));
    return 0;
  }
  static int ConicTo(const FT_Vector *control, const FT_Vector *to, void *user) {
    auto &self = *static_cast<Flattener *>(user);
    const double x0 = self.x, y0 = self.y;
    // Line overwrites x and y, so the start was saved above. Step 0 would repeat the point already
    // in the contour, and the last step has t = 1 and lands exactly on the end point. At t = 0.5
    // the weights are 0.25, 0.5 and 0.25.
    for (int i = 1; i <= kCurveSteps; ++i) {
      const double t = double(i) / kCurveSteps, u = 1 - t;
      self.Line(u * u * x0 + 2 * u * t * double(control->x) + t * t * double(to->x),
                u * u * y0 + 2 * u * t * double(control->y) + t * t * double(to->y));
    }
    return 0;
  }
  static int CubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    auto &self = *static_cast<Flattener *>(user);
    const double x0 = self.x, y0 = self.y;
    for (int i = 1; i <= kCurveSteps; ++i) {
      const double t = double(i) / kCurveSteps, u = 1 - t;
      self.Line(u * u * u * x0 + 3 * u * u * t * double(c1->x) + 3 * u * t * t * double(c2->x) +
                    t * t * t * double(to->x),
                u * u * u * y0 + 3 * u * u * t * double(c1->y) + 3 * u * t * t * double(c2->y) +
                    t * t * t * double(to->y));
    }
    return 0;
  }
};

// The triangles of one face as the tessellator hands them out, with the vertices it makes at
// crossings kept until they are drawn. Fans and strips become plain triangles, so that a
// list holds only triangles, triangle strips and line strips: Mesa's selection and feedback
// modes fault on line loops, quads and mixed primitives compiled into display lists.
struct Triangles {
  // A list, because the tessellator and the vertex arrays hold pointers to its elements, which
  // must not move as more are added.
  std::list<std::array<GLdouble, 3>> combined;
  std::vector<const GLdouble *> vertices;
  std::vector<const GLdouble *> primitive;
  GLenum type = GL_TRIANGLES;

  static void GLAPIENTRY Begin(GLenum type, void *data) {
    auto &self = *static_cast<Triangles *>(data);
    self.type = type;
    self.primitive.clear();
  }
  static void GLAPIENTRY Vertex(void *vertex, void *data) {
    static_cast<Triangles *>(data)->primitive.push_back(static_cast<const GLdouble *>(vertex));
  }
  static void GLAPIENTRY End(void *data) {
    auto &self = *static_cast<Triangles *>(data);
    const auto &p = self.primitive;
    // Each i is the last corner of a possible triangle. Separate triangles end at 2, 5, 8 and so
    // on. Strip vertices 0 to 3 give (0, 1, 2) and (2, 1, 3); the swap on odd steps keeps the
    // winding the same.
    for (std::size_t i = 2; i < p.size(); ++i) {
      if (self.type == GL_TRIANGLES && i % 3 != 2)
        continue;
      if (self.type == GL_TRIANGLES)
        self.vertices.insert(self.vertices.end(), {p[i - 2], p[i - 1], p[i]});
      else if (self.type == GL_TRIANGLE_FAN)
        self.vertices.insert(self.vertices.end(), {p[0], p[i - 1], p[i]});
      else if (i % 2 == 0)
        self.vertices.insert(self.vertices.end(), {p[i - 2], p[i - 1], p[i]});
      else
        self.vertices.insert(self.vertices.end(), {p[i - 1], p[i - 2], p[i]});
    }
  }
  static void GLAPIENTRY Combine(GLdouble coords[3], void *[4], GLfloat[4], void **out,
                                 void *data) {
    auto &self = *static_cast<Triangles *>(data);
    self.combined.push_back({coords[0], coords[1], coords[2]});
    *out = self.combined.back().data();
  }
};

// Draws the filled face of the contours at height z.
void TessellateFace(GLUtesselator *tess, std::vector<Contour> &contours, double z) {
  for (Contour &contour : contours)
    for (auto &point : contour)
      point[2] = z;
  Triangles triangles;
  // GLU keeps the pointers to the points until the polygon ends, so contours must not change in
  // between. The callbacks may run as late as gluTessEndPolygon, which is why drawing waits until
  // after it.
  gluTessBeginPolygon(tess, &triangles);
  for (Contour &contour : contours) {
    gluTessBeginContour(tess);
    for (auto &point : contour)
      gluTessVertex(tess, point.data(), point.data());
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  glBegin(GL_TRIANGLES);
  for (const GLdouble *vertex : triangles.vertices)
    glVertex3dv(vertex);
  glEnd();
}

void OutlineGlyph(FT_Face face, int code, float depth, bool solid, GLUtesselator *tess) {
  // Loaded without scaling, outline and advance are in font units; unit brings them to 1 per em.
  // With 2048 units per em, an advance of 1024 becomes 0.5.
  const double unit = 1.0 / double(face->units_per_EM);
  if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
    return;
  Flattener flat;
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Flattener::MoveTo;
  funcs.line_to = &Flattener::LineTo;
  funcs.conic_to = &Flattener::ConicTo;
  funcs.cubic_to = &Flattener::CubicTo;
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &flat);
  // The scale is undone before the final translation, which stays in the matrix for the next
  // glyph. z is not scaled, since depth is already in em units.
  glPushMatrix();
  glScaled(unit, unit, 1.0);
  const double back = -double(depth);
  if (solid) {
    glNormal3d(0, 0, 1);
    TessellateFace(tess, flat.contours, 0.0);
    glNormal3d(0, 0, -1);
    TessellateFace(tess, flat.contours, back);
    for (const Contour &contour : flat.contours) {
      glBegin(GL_TRIANGLE_STRIP);
      // Running i up to size() returns to the first point and closes the wall: 4 points give 10
      // vertices, which make 8 triangles.
      for (std::size_t i = 0; i <= contour.size(); ++i) {
        const auto &p = contour[i % contour.size()];
        glVertex3d(p[0], p[1], 0.0);
        glVertex3d(p[0], p[1], back);
      }
      glEnd();
    }
  } else {
    for (double z : {0.0, back})
      for (const Contour &contour : flat.contours) {
        // A strip closed by hand: Mesa's selection and feedback modes fault on line loops
        // compiled into display lists.
        glBegin(GL_LINE_STRIP);
        for (std::size_t i = 0; i <= contour.size(); ++i) {
          const auto &p = contour[i % contour.size()];
          glVertex3d(p[0], p[1], z);
        }
        glEnd();
      }
  }
  glPopMatrix();
  glTranslated(double(face->glyph->advance.x) * unit, 0.0, 0.0);
}

} // namespace

std::string FindFontFile(const FontRequest &font) {
  FcInit();
  FcPattern *pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(font.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8 *path = nullptr;
  // path points into match, so it is copied before the pattern is destroyed.
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char *>(path);
  if (match != nullptr)
    FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

unsigned BuildBitmapFontLists(const FontRequest &font, int pixelHeight, int count) {
  Face face(font);
  // Everything that can fail for the font is tested before lists are reserved, so a return of 0
  // leaves none behind. Width 0 means the same as the height.
  if (face.Get() == nullptr || pixelHeight <= 0 ||
      FT_Set_Pixel_Sizes(face.Get(), 0, FT_UInt(pixelHeight)) != 0)
    return 0;
  const GLuint base = glGenLists(kListCount);
  if (base == 0)
    return 0;
  // Lists from count up to 255 stay reserved but empty, and a count above 256 is cut.
  for (int code = 0; code < count && code < kListCount; ++code) {
    glNewList(base + GLuint(code), GL_COMPILE);
    BitmapGlyph(face.Get(), code);
    glEndList();
  }
  return base;
}

unsigned BuildOutlineFontLists(const FontRequest &font, float depth, bool solid) {
  Face face(font);
  if (face.Get() == nullptr || face.Get()->units_per_EM == 0)
    return 0;
  const GLuint base = glGenLists(kListCount);
  if (base == 0)
    return 0;
  GLUtesselator *tess = gluNewTess();
  using TessCall = void(GLAPIENTRY *)();
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCall>(&Triangles::Begin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCall>(&Triangles::Vertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<TessCall>(&Triangles::End));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCall>(&Triangles::Combine));
  // Overlapping contours of the same direction stay filled, while a contour running the other way
  // inside one cuts a hole.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  for (int code = 0; code < kListCount; ++code) {
    glNewList(base + GLuint(code), GL_COMPILE);
    OutlineGlyph(face.Get(), code, depth, solid, tess);
    glEndList();
  }
  gluDeleteTess(tess);
  return base;
}

} // namespace qm::gl

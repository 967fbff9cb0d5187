#pragma once
// The render object of a contour chart: the node's grid of values painted inside its box as a
// shaded gradient mesh or as solid cells, in a rectangular ("rect") or polar ("circle") shape,
// with value or text labels, grid lines, outline and numbered axis labels. Colours come from
// the chart's colour map. Meshes, solid cells and their labels are built when the values, the
// layout or the node's data-update flag ask for it and replayed on the frames between.
#include "sdk/render2d/ColorMap.h"
#include "sdk/render2d/ContourLayout.h"
#include "sdk/render2d/QmrObject.h"

#include <memory>
#include <vector>

class CSvgNodePgTrendContour;

// A solid cell of the last rebuild: its rectangle (rect shape, mode 2), its ellipse (mode 3)
// or its sector (circle shape), and its brush.
struct ContourCellRecord {
  gfx::RectF rect;
  gfx::EllipseF ellipse;
  std::shared_ptr<gfx::PathGeometry> sector;
  std::unique_ptr<gfx::SolidColorBrush> brush;
};

// A label of the solid rect cells, kept from one rebuild to the next.
struct ContourLabelRecord {
  gfx::RectF rect;
  std::unique_ptr<gfx::TextLayout> layout;
};

class CQmrTrendContour : public CQmrObject {
public:
  CQmrTrendContour(CSvgNodeBase *node, IRenderHost *engine);
  ~CQmrTrendContour() override;

  bool SyncFromNode() override;
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  bool UpdateGeometry() override;
  bool UpdateResources() override;
  // Drops everything made on the render target; the next frame makes it again and rebuilds.
  void ReleaseResources() override;

  // The dragged box's corners: top left, top right, bottom right, bottom left.
  void ResizeToRect(const gfx::Point2F corners[4]);

  void BuildColorMap(const CString &text) { m_colorMap.Build(text); }
  RgbaColor GetElevationColor(float value, float min, float max) const {
    return m_colorMap.GetColor(value, min, max);
  }

  // What the last frame built, for tests and the benchmark.
  const std::vector<gfx::GradientMeshPatch> &GetPatches() const { return m_patches; }
  const std::vector<ContourCellRecord> &GetCells() const { return m_cells; }
  const std::vector<ContourLabelRecord> &GetLabelRecords() const { return m_labels; }
  bool HasMesh() const { return m_mesh != nullptr; }
  // How many rebuilds the object has made.
  int GetRebuildCount() const { return m_rebuilds; }

private:
  enum Which { kXAxis = 0, kYAxis = 1, kValue = 2 };
  struct FontKey {
    unsigned char color[3] = {};
    CString family;
    float size = 0;
  };

  CSvgNodePgTrendContour *Contour() const;
  gfx::Result UpdateBrushes();
  gfx::Result UpdateTextResources();
  gfx::Result CreateTextFormat(const CString &family, float size, const char16_t *weight,
                               Which which);
  // The common preparation: false when nothing of the grid is to be drawn.
  bool Prepare(ContourBox &box, int &nx, int &ny, const double *&values, bool &rebuild);
  void DrawRectChart();
  void DrawCircleChart();
  void DrawAxisLabels(ContourDrawMode mode, const ContourBox &box, int nx, int ny);
  void DrawPointLabels(const ContourBox &box, int nx, int ny, const double *values);
  void DrawMesh();
  void StrokeGridLines(const std::vector<std::pair<gfx::Point2F, gfx::Point2F>> &lines);
  // A label laid out in 800 x 600, shrunk to its size; null when it cannot be made.
  std::unique_ptr<gfx::TextLayout> LayoutLabel(const CString &text, Which which, float &width,
                                               float &height) const;
  // Draws and releases a label at its origin; nothing for a missing layout or brush.
  void DrawLabel(Which which, gfx::Point2F origin, std::unique_ptr<gfx::TextLayout> layout);
  CString ValueText(double value);

  ContourChangeTracker m_tracker;
  bool m_changed = false;
  bool m_firstDraw = true;
  int m_rebuilds = 0;
  ContourDrawMode m_mode = kContourMesh;
  std::vector<gfx::GradientMeshPatch> m_patches;
  std::vector<ContourLabelRecord> m_labels;
  std::vector<ContourCellRecord> m_cells;
  ContourColorMap m_colorMap;
  CString m_colorMapText;
  std::unique_ptr<gfx::GradientMesh> m_mesh;
  std::shared_ptr<gfx::PathGeometry> m_gridGeometry;
  std::unique_ptr<gfx::SolidColorBrush> m_gridBrush;
  std::unique_ptr<gfx::SolidColorBrush> m_fillBrush;
  std::unique_ptr<gfx::SolidColorBrush> m_outlineBrush;
  unsigned char m_fillKey[3] = {}, m_outlineKey[3] = {}, m_gridKey[3] = {};
  float m_fillOpacityKey = 0, m_outlineOpacityKey = 0, m_gridOpacityKey = 0;
  FontKey m_fontKeys[3];
  std::unique_ptr<gfx::SolidColorBrush> m_fontBrushes[3];
  std::unique_ptr<gfx::TextFormat> m_formats[3];
  ContourBox m_geometryBox;
};

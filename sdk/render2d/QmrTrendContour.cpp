#include "sdk/render2d/QmrTrendContour.h"

#include "sdk/core/LabelFormat.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/TrendLayout.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>

namespace {

using Line = std::pair<gfx::Point2F, gfx::Point2F>;

gfx::ColorF ByteColor(const unsigned char *rgb, float alpha) {
  return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, alpha};
}

bool SameBytes(const unsigned char *a, const unsigned char *b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A solid brush rebuilt when its colour or opacity differs from its key, or when missing.
gfx::Result RefreshBrush(gfx::RenderTarget *target, const unsigned char *rgb, float alpha,
                         unsigned char *keyRgb, float &keyAlpha,
                         std::unique_ptr<gfx::SolidColorBrush> &brush) {
  if (brush != nullptr && SameBytes(rgb, keyRgb) && alpha == keyAlpha)
    return gfx::Result::Ok;
  std::unique_ptr<gfx::SolidColorBrush> made;
  const gfx::Result r = target->CreateSolidColorBrush(ByteColor(rgb, 1), alpha, made);
  brush = std::move(made);
  std::copy(rgb, rgb + 3, keyRgb);
  keyAlpha = alpha;
  return r;
}

gfx::Point2F Pt(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace

CQmrTrendContour::CQmrTrendContour(CSvgNodeBase *drawnNode, IRenderHost *owner) {
  InitRenderObject(drawnNode, owner, DEF_NODE_PG_CONTOUR);
  TakeEngineResources();
}

CQmrTrendContour::~CQmrTrendContour() = default;

CSvgNodePgTrendContour *CQmrTrendContour::Contour() const {
  return NodeCast<CSvgNodePgTrendContour>(node);
}

bool CQmrTrendContour::SyncFromNode() {
  CSvgNodePgTrendContour *c = Contour();
  if (c == nullptr)
    return false;
  if (!SyncShape())
    return false;
  return CQmrObject::SyncFromNode();
}

bool CQmrTrendContour::UpdateGeometry() {
  CSvgNodePgTrendContour *c = Contour();
  if (!updateFlag || c == nullptr)
    return true;
  const ContourBox box{c->Get_x(), c->Get_y(), c->Get_width(), c->Get_height()};
  if (geometry != nullptr && box.x == m_geometryBox.x && box.y == m_geometryBox.y &&
      box.width == m_geometryBox.width && box.height == m_geometryBox.height &&
      FindScaledInstance() == nullptr) {
    updateFlag = false;
    return true;
  }
  localBounds = {box.x, box.y, box.x + box.width, box.y + box.height};
  if (FindScaledInstance() != nullptr)
    UpdateCornerPoints();
  nodeCorners[0] = {localBounds.left, localBounds.top};
  nodeCorners[1] = {localBounds.right, localBounds.top};
  nodeCorners[2] = {localBounds.right, localBounds.bottom};
  nodeCorners[3] = {localBounds.left, localBounds.bottom};
  geometry = nullptr;
  if (factory != nullptr) {
    std::shared_ptr<gfx::RoundedRectangleGeometry> frame;
    if (gfx::Succeeded(factory->CreateRoundedRectangleGeometry({localBounds, 0, 0}, frame)))
      geometry = frame;
  }
  m_geometryBox = box;
  updateFlag = false;
  return true;
}

bool CQmrTrendContour::UpdateResources() {
  if (target == nullptr)
    return true;
  UpdateBrushes();
  UpdateTextResources();
  return true;
}

gfx::Result CQmrTrendContour::UpdateBrushes() {
  CSvgNodePgTrendContour *c = Contour();
  gfx::Result r = RefreshBrush(target, c->Get_fill(), c->Get_fill_opacity(), m_fillKey,
                               m_fillOpacityKey, m_fillBrush);
  if (gfx::Result s = RefreshBrush(target, c->Get_stroke(), c->Get_stroke_opacity(), m_outlineKey,
                                   m_outlineOpacityKey, m_outlineBrush);
      s != gfx::Result::Ok)
    r = s;
  if (gfx::Result s = RefreshBrush(target, c->Get_grid_stroke(), c->Get_grid_stroke_opacity(),
                                   m_gridKey, m_gridOpacityKey, m_gridBrush);
      s != gfx::Result::Ok)
    r = s;
  return r;
}

gfx::Result CQmrTrendContour::UpdateTextResources() {
  CSvgNodePgTrendContour *c = Contour();
  const unsigned char *colors[3] = {c->Get_xaxis_font_color(), c->Get_yaxis_font_color(),
                                    c->Get_value_font_color()};
  const CString families[3] = {c->Get_xaxis_font_family(), c->Get_yaxis_font_family(),
                               c->Get_value_font_family()};
  const float sizes[3] = {c->Get_xaxis_font_size(), c->Get_yaxis_font_size(),
                          c->Get_value_font_size()};
  gfx::Result r = gfx::Result::Ok;
  for (int w = 0; w < 3; ++w) {
    FontKey &key = m_fontKeys[w];
    float alphaKey = 1;
    if (gfx::Result s = RefreshBrush(target, colors[w], 1, key.color, alphaKey, m_fontBrushes[w]);
        s != gfx::Result::Ok)
      r = s;
    if (m_formats[w] == nullptr || families[w] != key.family || sizes[w] != key.size) {
      key.family = families[w];
      key.size = sizes[w];
      if (gfx::Result s = CreateTextFormat(families[w], sizes[w], u"normal", Which(w));
          s != gfx::Result::Ok)
        r = s;
    }
  }
  return r;
}

gfx::Result CQmrTrendContour::CreateTextFormat(const CString &family, float size,
                                               const char16_t *weight, Which which) {
  m_formats[which] = nullptr;
  if (writeFactory == nullptr)
    return gfx::Result::WrongState;
  return writeFactory->CreateTextFormat(family.View(), FontWeightFromText(weight),
                                        gfx::FontStyle::Normal, size, u"ko", m_formats[which]);
}

void CQmrTrendContour::ReleaseResources() {
  CQmrObject::ReleaseResources();
  m_mesh = nullptr;
  m_cells.clear();
  m_labels.clear();
  m_gridGeometry = nullptr;
  m_gridBrush = nullptr;
  m_fillBrush = nullptr;
  m_outlineBrush = nullptr;
  for (int w = 0; w < 3; ++w) {
    m_fontBrushes[w] = nullptr;
    m_formats[w] = nullptr;
  }
  // The caches went with the target: the next frame builds them again.
  m_firstDraw = true;
}

void CQmrTrendContour::ResizeToRect(const gfx::Point2F corners[4]) {
  CSvgNodePgTrendContour *c = Contour();
  for (int i = 0; i < 4; ++i)
    nodeCorners[i] = corners[i];
  const float left = std::min(corners[0].x, corners[1].x);
  const float top = std::min(corners[0].y, corners[3].y);
  const float w = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
  const float h = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
  if (FindScaledInstance() == nullptr) {
    c->Set_x(left);
    c->Set_y(top);
    c->Set_width(w);
    c->Set_height(h);
  } else {
    const gfx::Point2F origin = ScreenToParentLocal(left, top);
    const gfx::Point2F size = ScreenToParentLocal(w, h);
    c->Set_x(origin.x);
    c->Set_y(origin.y);
    c->Set_width(size.x);
    c->Set_height(size.y);
  }
  updateFlag = true;
}

bool CQmrTrendContour::Draw(const gfx::Matrix3x2 &parentTransform) {
  CSvgNodePgTrendContour *c = Contour();
  if (!synced || c == nullptr)
    return false;
  if (!HoldTarget())
    return false;
  SetRenderTransform(parentTransform);
  updateFlag = true;
  UpdateResources();
  UpdateGeometry();
  const CString shape = c->Get_draw_shape();
  if (IsEffectivelyVisible()) {
    if (shape == u"rect") {
      if (geometry && m_fillBrush)
        target->FillGeometry(*geometry, *m_fillBrush);
      DrawRectChart();
      if (c->Get_grid_visible() && m_gridGeometry && m_gridBrush)
        target->DrawGeometry(*m_gridGeometry, *m_gridBrush, c->Get_grid_stroke_width());
      if (c->Get_outline_visible() && geometry && m_outlineBrush)
        target->DrawGeometry(*geometry, *m_outlineBrush, c->Get_stroke_width());
    } else if (shape == u"circle") {
      DrawCircleChart();
    }
  } else if (shape == u"rect" && engine != nullptr && engine->GetEditOperationMode()) {
    if (geometry && engine->GetHiddenBrush() != nullptr) {
      target->FillGeometry(*geometry, *engine->GetHiddenBrush());
      geometry->GetBounds(&renderTransform, viewBounds);
    }
  }
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
  m_changed = false;
  m_firstDraw = false;
  c->Set_Data_Update(false);
  return true;
}

bool CQmrTrendContour::Prepare(ContourBox &box, int &nx, int &ny, const double *&values,
                               bool &rebuild) {
  CSvgNodePgTrendContour *c = Contour();
  ContourLayoutKey key;
  key.drawShape = c->Get_draw_shape();
  key.drawType = c->Get_DrawType();
  key.solidType = c->Get_solid_type();
  m_mode = key.mode = ContourDrawModeOf(key.drawType, key.solidType);
  key.colorElevation = c->Get_colorElevation();
  if (key.colorElevation != m_colorMapText) {
    BuildColorMap(key.colorElevation);
    m_colorMapText = key.colorElevation;
  }
  key.minElevation = c->Get_minElevation();
  key.maxElevation = c->Get_maxElevation();
  box = key.box = {c->Get_x(), c->Get_y(), c->Get_width(), c->Get_height()};
  const int *counts = c->Get_subdivision();
  nx = key.nx = counts[0];
  ny = key.ny = counts[1];
  values = c->GetDatas();
  const bool dataUpdate = c->Get_Data_Update();
  m_gridGeometry = nullptr;
  geometrySink = nullptr;
  if (nx <= 0 || ny <= 0)
    return false;
  if (m_tracker.Update(values, values != nullptr ? nx * ny : 0, key))
    m_changed = true;
  rebuild = m_changed || m_firstDraw || dataUpdate;
  if (rebuild) {
    ++m_rebuilds;
    m_mesh = nullptr;
    m_patches.clear();
    m_cells.clear();
    m_labels.clear();
  }
  if (values == nullptr)
    return false;
  // A box that maps nothing finite draws no grid.
  return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
         std::isfinite(box.height);
}

std::unique_ptr<gfx::TextLayout> CQmrTrendContour::LayoutLabel(const CString &text, Which which,
                                                               float &width, float &height) const {
  width = height = 0;
  std::unique_ptr<gfx::TextLayout> layout;
  if (writeFactory == nullptr || m_formats[which] == nullptr ||
      !gfx::Succeeded(
          writeFactory->CreateTextLayout(text.View(), *m_formats[which], 800, 600, layout)))
    return nullptr;
  const gfx::TextMetrics metrics = layout->GetMetrics();
  width = metrics.width;
  height = metrics.height;
  layout->SetMaxWidth(width);
  layout->SetMaxHeight(height);
  return layout;
}

void CQmrTrendContour::DrawLabel(Which which, gfx::Point2F origin,
                                 std::unique_ptr<gfx::TextLayout> layout) {
  if (layout && m_fontBrushes[which] && std::isfinite(origin.x) && std::isfinite(origin.y))
    target->DrawTextLayout(origin, *layout, *m_fontBrushes[which]);
}

CString CQmrTrendContour::ValueText(double value) {
  CSvgNodePgTrendContour *c = Contour();
  return FormatLabelValue(c->Get_value_format(), value, c->Get_value_decimal_point());
}

void CQmrTrendContour::DrawMesh() {
  if (m_mesh == nullptr && !m_patches.empty() && PatchesAreFinite(m_patches))
    target->CreateGradientMesh(m_patches.data(), static_cast<int>(m_patches.size()), m_mesh);
  if (m_mesh != nullptr)
    target->DrawGradientMesh(*m_mesh);
}

void CQmrTrendContour::StrokeGridLines(const std::vector<Line> &lines) {
  if (factory == nullptr || lines.empty())
    return;
  std::shared_ptr<gfx::PathGeometry> path;
  if (!gfx::Succeeded(factory->CreatePathGeometry(path)) ||
      !gfx::Succeeded(path->Open(geometrySink)))
    return;
  for (const Line &line : lines) {
    geometrySink->BeginFigure(line.first, gfx::FigureBegin::Filled);
    geometrySink->AddLine(line.second);
    geometrySink->EndFigure(gfx::FigureEnd::Open);
  }
  if (gfx::Succeeded(geometrySink->Close()))
    m_gridGeometry = path;
  geometrySink = nullptr;
}

// Value or text labels of the mesh at the grid points, laid out and drawn on every frame.
void CQmrTrendContour::DrawPointLabels(const ContourBox &box, int nx, int ny,
                                       const double *values) {
  CSvgNodePgTrendContour *c = Contour();
  const bool showValues = c->Get_value_visible();
  const int n = c->Get_label_num();
  CString *labels = c->GetLabels();
  if (!showValues && (n <= 0 || labels == nullptr))
    return;
  const double cw = nx > 1 ? box.width / double(nx - 1) : box.width;
  const double ch = ny > 1 ? box.height / double(ny - 1) : box.height;
  float tw, th;
  if (nx == 1 && ny == 1) {
    if (showValues) {
      auto layout = LayoutLabel(ValueText(values[0]), kValue, tw, th);
      DrawLabel(kValue, Pt(box.x + box.width / 2 - tw / 2, box.y + box.height / 2 - th / 2),
                std::move(layout));
      return;
    }
    const double s = box.height / n;
    for (int k = 1; k <= n; ++k) {
      auto layout = LayoutLabel(labels[k - 1], kValue, tw, th);
      DrawLabel(kValue, Pt(box.x + box.width / 2 - tw / 2, box.y + k * s - s / 2 - th / 2),
                std::move(layout));
    }
    return;
  }
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const double left = box.x + i * cw + 2;
      if (showValues) {
        auto layout = LayoutLabel(ValueText(values[i * ny + j]), kValue, tw, th);
        DrawLabel(kValue, Pt(left, box.y + box.height - j * ch - 2 - th), std::move(layout));
        continue;
      }
      for (int k = 1; k <= n; ++k) {
        auto layout = LayoutLabel(labels[(i * ny + j) * n + k - 1], kValue, tw, th);
        DrawLabel(kValue, Pt(left, box.y + box.height - (j + 1) * ch + k * ch / n - 2 - th),
                  std::move(layout));
      }
    }
}

void CQmrTrendContour::DrawRectChart() {
  ContourBox box;
  int nx, ny;
  const double *values;
  bool rebuild = false;
  if (!Prepare(box, nx, ny, values, rebuild))
    return;
  CSvgNodePgTrendContour *c = Contour();
  const ContourColoring coloring{&m_colorMap, c->Get_minElevation(), c->Get_maxElevation()};
  std::vector<Line> lines;
  if (m_mode == kContourMesh) {
    if (rebuild)
      m_patches = BuildRectPatches(box, nx, ny, values, coloring);
    DrawMesh();
    DrawPointLabels(box, nx, ny, values);
    const double cw = nx > 1 ? box.width / double(nx - 1) : box.width;
    const double ch = ny > 1 ? box.height / double(ny - 1) : box.height;
    for (int i = 1; i <= nx - 2; ++i)
      lines.push_back({Pt(box.x + i * cw, box.y), Pt(box.x + i * cw, box.y + box.height)});
    for (int j = 1; j <= ny - 2; ++j)
      lines.push_back({Pt(box.x, box.y + j * ch), Pt(box.x + box.width, box.y + j * ch)});
  } else {
    if (rebuild) {
      const bool showValues = c->Get_value_visible();
      const int n = c->Get_label_num();
      CString *labels = c->GetLabels();
      for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
          const double clamped = std::max<double>(
              c->Get_minElevation(), std::min<double>(values[i * ny + j], c->Get_maxElevation()));
          ContourCellRecord cell;
          cell.rect = ContourCellRect(box, nx, ny, i, j);
          const gfx::RectF &r = cell.rect;
          cell.ellipse = {{(r.left + r.right) / 2, (r.top + r.bottom) / 2},
                          (r.right - r.left) / 2,
                          (r.bottom - r.top) / 2};
          target->CreateSolidColorBrush(coloring(clamped), 1, cell.brush);
          if (cell.brush) {
            if (m_mode == kContourSolidRect)
              target->FillRectangle(cell.rect, *cell.brush);
            else
              target->FillEllipse(cell.ellipse, *cell.brush);
          }
          m_cells.push_back(std::move(cell));
          const float cw = r.right - r.left, ch = r.bottom - r.top;
          float tw, th;
          if (showValues) {
            auto layout = LayoutLabel(ValueText(values[i * ny + j]), kValue, tw, th);
            const gfx::Point2F o = Pt(r.left + cw / 2 - tw / 2, r.top + ch / 2 - th / 2);
            if (layout) {
              if (m_fontBrushes[kValue])
                target->DrawTextLayout(o, *layout, *m_fontBrushes[kValue]);
              m_labels.push_back({{o.x, o.y, o.x + tw, o.y + th}, std::move(layout)});
            }
          } else if (n > 0 && labels != nullptr) {
            const float s = ch / n;
            for (int k = 1; k <= n; ++k) {
              auto layout = LayoutLabel(labels[(i * ny + j) * n + k - 1], kValue, tw, th);
              const gfx::Point2F o = Pt(r.left + cw / 2 - tw / 2, r.top + k * s - s / 2 - th / 2);
              if (layout) {
                if (m_fontBrushes[kValue])
                  target->DrawTextLayout(o, *layout, *m_fontBrushes[kValue]);
                m_labels.push_back({{o.x, o.y, o.x + tw, o.y + th}, std::move(layout)});
              }
            }
          }
        }
    } else {
      for (const ContourCellRecord &cell : m_cells) {
        if (!cell.brush)
          continue;
        if (m_mode == kContourSolidRect)
          target->FillRectangle(cell.rect, *cell.brush);
        else
          target->FillEllipse(cell.ellipse, *cell.brush);
      }
      if (m_fontBrushes[kValue])
        for (const ContourLabelRecord &label : m_labels)
          target->DrawTextLayout({label.rect.left, label.rect.top}, *label.layout,
                                 *m_fontBrushes[kValue]);
    }
    const double cw = box.width / double(nx), ch = box.height / double(ny);
    for (int i = 1; i <= nx - 1; ++i)
      lines.push_back({Pt(box.x + i * cw, box.y), Pt(box.x + i * cw, box.y + box.height)});
    for (int j = 1; j <= ny - 1; ++j)
      lines.push_back({Pt(box.x, box.y + j * ch), Pt(box.x + box.width, box.y + j * ch)});
  }
  StrokeGridLines(lines);
  DrawAxisLabels(m_mode, box, nx, ny);
}

void CQmrTrendContour::DrawCircleChart() {
  ContourBox box;
  int nx, ny;
  const double *values;
  bool rebuild = false;
  if (!Prepare(box, nx, ny, values, rebuild))
    return;
  CSvgNodePgTrendContour *c = Contour();
  const ContourColoring coloring{&m_colorMap, c->Get_minElevation(), c->Get_maxElevation()};
  if (m_mode == kContourMesh) {
    if (rebuild)
      m_patches = BuildPolarPatches(box, nx, ny, values, coloring);
    DrawMesh();
    DrawPointLabels(box, nx, ny, values);
  } else if (rebuild) {
    const double step = box.height / 2.0 / nx;
    const double q = 360.0 / ny;
    const double wh = box.width / double(box.height);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        const double ri = i * step, ro = (i + 1) * step;
        const double a0 = j * q - 90, a1 = (j + 1) * q - 90;
        ContourCellRecord cell;
        const double clamped = std::max<double>(
            c->Get_minElevation(), std::min<double>(values[i * ny + j], c->Get_maxElevation()));
        target->CreateSolidColorBrush(coloring(clamped), 1, cell.brush);
        std::shared_ptr<gfx::PathGeometry> path;
        std::unique_ptr<gfx::GeometrySink> sink;
        if (factory != nullptr && gfx::Succeeded(factory->CreatePathGeometry(path)) &&
            gfx::Succeeded(path->Open(sink))) {
          sink->SetFillMode(gfx::FillMode::Winding);
          auto arc = [&](double r, double to, gfx::SweepDirection sweep) {
            sink->AddArc({PolarPoint(box, r, to),
                          {static_cast<float>(r * wh), static_cast<float>(r)},
                          0,
                          sweep,
                          gfx::ArcSize::Small});
          };
          sink->BeginFigure(PolarPoint(box, ri, a0), gfx::FigureBegin::Filled);
          sink->AddLine(PolarPoint(box, ro, a0));
          // A single sector is a full ring: its arcs go round in two halves.
          if (ny == 1)
            arc(ro, a0 + 180, gfx::SweepDirection::Clockwise);
          arc(ro, a1, gfx::SweepDirection::Clockwise);
          sink->AddLine(PolarPoint(box, ri, a1));
          if (ri > 0) {
            if (ny == 1)
              arc(ri, a0 + 180, gfx::SweepDirection::CounterClockwise);
            arc(ri, a0, gfx::SweepDirection::CounterClockwise);
          }
          sink->EndFigure(gfx::FigureEnd::Closed);
          if (gfx::Succeeded(sink->Close()))
            cell.sector = path;
        }
        if (cell.sector && cell.brush)
          target->FillGeometry(*cell.sector, *cell.brush);
        m_cells.push_back(std::move(cell));
      }
  } else {
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
      if (it->sector && it->brush)
        target->FillGeometry(*it->sector, *it->brush);
  }
  DrawAxisLabels(m_mode, box, nx, ny);
}

void CQmrTrendContour::DrawAxisLabels(ContourDrawMode mode, const ContourBox &box, int nx, int ny) {
  CSvgNodePgTrendContour *c = Contour();
  auto number = [](int k) {
    CString text;
    text.Format(u"%d", k);
    return text;
  };
  float tw, th;
  auto draw = [&](int k, Which which, auto origin) {
    auto layout = LayoutLabel(number(k), which, tw, th);
    DrawLabel(which, origin(), std::move(layout));
  };
  const double x = box.x, y = box.y, w = box.width, h = box.height;
  if (CString(c->Get_draw_shape()) == u"circle") {
    const CString type = c->Get_DrawType();
    const double cx = x + w / 2, cy = y + h / 2;
    const bool contour = type == u"contour";
    if (!contour && type != u"solid")
      return;
    // With one ring the "contour" ring step is undefined: its x labels are left out.
    if (c->Get_xaxis_visible() && (!contour || nx > 1))
      for (int m = 1; m <= nx; ++m)
        draw(m, kXAxis, [&] { return Pt(cx, cy - (m - 1) * (h / 2) / (contour ? nx - 1 : nx)); });
    if (c->Get_yaxis_visible())
      for (int m = 1; m <= ny; ++m) {
        const float q = 360.0f / ny;
        const float a = contour ? (m - 1) * q - 90 : (m - 1) * q + q / 2 - 90;
        const double radians = a * 0.017453292519943295;
        const gfx::Point2F at = Pt(cx + w / 2 * std::cos(radians), cy + h / 2 * std::sin(radians));
        draw(m, kYAxis, [&] { return CircleLabelOrigin(at, a, tw, th); });
      }
    return;
  }
  // A mesh labels its grid points, the solid modes their cells.
  const bool mesh = mode == kContourMesh;
  const double cw = mesh ? (nx > 1 ? w / (nx - 1) : w) : w / nx;
  const double ch = mesh ? (ny > 1 ? h / (ny - 1) : h) : h / ny;
  const int xCount = mesh ? std::max(nx - 1, 1) : nx;
  const int yCount = mesh ? std::max(ny - 1, 1) : ny;
  if (c->Get_xaxis_visible())
    for (int k = 1; k <= xCount; ++k)
      draw(k, kXAxis, [&] { return Pt(x + k * cw - cw / 2 - tw / 2, y + h + 10); });
  if (c->Get_yaxis_visible())
    for (int k = 1; k <= yCount; ++k)
      draw(k, kYAxis, [&] { return Pt(x - 10 - tw, y + h - (k - 1) * ch - ch / 2 - th / 2); });
}

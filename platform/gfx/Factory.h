#pragma once
// Makes the resources that belong to no render target: geometries, stroke styles and the
// render targets themselves.
#include "platform/gfx/Geometry.h"
#include "platform/gfx/PathGeometry.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/StrokeStyle.h"

#include <memory>

namespace qm::gfx {

class Factory {
public:
  // Non-finite coordinates and negative radii are InvalidArg.
  Result CreateRectangleGeometry(const RectF &rect, std::shared_ptr<RectangleGeometry> &out) const;
  Result CreateRoundedRectangleGeometry(const RoundedRect &rr,
                                        std::shared_ptr<RoundedRectangleGeometry> &out) const;
  Result CreateEllipseGeometry(const EllipseF &e, std::shared_ptr<EllipseGeometry> &out) const;
  // InvalidArg for a null source or a singular matrix.
  Result CreateTransformedGeometry(std::shared_ptr<const Geometry> source, const Matrix3x2 &m,
                                   std::shared_ptr<TransformedGeometry> &out) const;
  Result CreatePathGeometry(std::shared_ptr<PathGeometry> &out) const;
  Result CreateStrokeStyle(const StrokeStyleProperties &props, const float *dashes, int dashCount,
                           std::unique_ptr<StrokeStyle> &out) const;
  // Targets of a pixel size; InvalidArg for a zero or larger than 32767 side.
  Result CreateImageRenderTarget(SizeU size, std::unique_ptr<ImageRenderTarget> &out) const;
  Result CreateWindowRenderTarget(SizeU size, std::unique_ptr<WindowRenderTarget> &out) const;
};

} // namespace qm::gfx

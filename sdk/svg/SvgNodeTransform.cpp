#include "sdk/svg/SvgNodeTransform.h"

#include "sdk/svg/SvgNodeGbase.h"

#include "platform/StringNumber.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

using qm::gfx::Matrix3x2;

namespace {

// The transform of the separate values alone.
Matrix3x2 FieldTransform(const CSvgNodeGbase &node) {
  const qm::gfx::Point2F centre{node.Get_pg_xcenter(), node.Get_pg_ycenter()};
  return Matrix3x2::Scale(node.Get_pg_xscale(), node.Get_pg_yscale(), centre) *
         Matrix3x2::Rotation(node.Get_pg_rotation(), centre) *
         Matrix3x2::Translation(node.Get_pg_xtranslate(), node.Get_pg_ytranslate());
}

} // namespace

Matrix3x2 NodeTransform(CSvgNodeGbase &node) {
  if (const float *shear = node.GetShearMatrix())
    return {shear[0], shear[1], shear[2], shear[3], shear[4], shear[5]};
  return FieldTransform(node);
}

namespace {

struct TransformFunction {
  std::u16string_view name;
  std::vector<double> numbers;
};

bool IsListSeparator(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',';
}

bool IsBlank(char16_t c) {
  return c != u',' && IsListSeparator(c);
}

// The functions of a transform list with their numbers, nothing when the text breaks its
// syntax (unknown characters, an unclosed bracket, a number that is not finite).
std::optional<std::vector<TransformFunction>> SplitTransformList(const CString &text) {
  const std::u16string_view view = text.View();
  std::vector<TransformFunction> functions;
  std::size_t pos = 0;
  while (true) {
    while (pos < view.size() && IsListSeparator(view[pos]))
      ++pos;
    if (pos == view.size())
      return functions;
    const std::size_t nameStart = pos;
    while (pos < view.size() &&
           ((view[pos] >= u'a' && view[pos] <= u'z') || (view[pos] >= u'A' && view[pos] <= u'Z')))
      ++pos;
    TransformFunction function{view.substr(nameStart, pos - nameStart), {}};
    while (pos < view.size() && IsBlank(view[pos]))
      ++pos;
    if (function.name.empty() || pos == view.size() || view[pos] != u'(')
      return std::nullopt;
    ++pos;
    while (true) {
      while (pos < view.size() && IsListSeparator(view[pos]))
        ++pos;
      if (pos == view.size())
        return std::nullopt;
      if (view[pos] == u')') {
        ++pos;
        break;
      }
      // The number reader needs a terminated text; the view ends where the CString does.
      const char16_t *start = static_cast<const char16_t *>(text) + pos;
      const char16_t *end = start;
      const double number = qm::ReadDouble(start, &end);
      if (end == start || !std::isfinite(number))
        return std::nullopt;
      function.numbers.push_back(number);
      pos += static_cast<std::size_t>(end - start);
    }
    functions.push_back(std::move(function));
  }
}

double Degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

// The matrix of one function, nothing for an unknown name or a wrong count of numbers.
std::optional<Matrix3x2> FunctionMatrix(const TransformFunction &function) {
  const std::vector<double> &n = function.numbers;
  const std::size_t count = n.size();
  if (function.name == u"matrix" && count == 6)
    return Matrix3x2{float(n[0]), float(n[1]), float(n[2]), float(n[3]), float(n[4]), float(n[5])};
  if (function.name == u"translate" && (count == 1 || count == 2))
    return Matrix3x2::Translation(float(n[0]), count == 2 ? float(n[1]) : 0.0f);
  if (function.name == u"scale" && (count == 1 || count == 2))
    return Matrix3x2::Scale(float(n[0]), float(count == 2 ? n[1] : n[0]));
  if (function.name == u"rotate" && (count == 1 || count == 3))
    return Matrix3x2::Rotation(float(n[0]), count == 3 ? qm::gfx::Point2F{float(n[1]), float(n[2])}
                                                       : qm::gfx::Point2F{});
  if (function.name == u"skewX" && count == 1)
    return Matrix3x2{1, 0, float(std::tan(n[0] * std::numbers::pi / 180.0)), 1, 0, 0};
  if (function.name == u"skewY" && count == 1)
    return Matrix3x2{1, float(std::tan(n[0] * std::numbers::pi / 180.0)), 0, 1, 0, 0};
  return std::nullopt;
}

// Stores the scale, rotation and translation of product about the node's centre; sign is the
// sign of the x scale, and of the equal angles the one nearest expectedDegrees is taken.
void StoreTransform(CSvgNodeGbase &node, const Matrix3x2 &product, double sign,
                    double expectedDegrees) {
  // The first row of scale x rotation is sx (cos a, sin a).
  const double xScale = sign * std::hypot(double(product.m11), double(product.m12));
  const double angle = xScale != 0 ? std::atan2(product.m12 / xScale, product.m11 / xScale) : 0;
  // The second row is sy (-sin a, cos a); projecting on it drops any shear.
  const double yScale = -product.m21 * std::sin(angle) + product.m22 * std::cos(angle);
  double degrees = Degrees(angle);
  degrees += 360.0 * std::round((expectedDegrees - degrees) / 360.0);

  node.Set_pg_xscale(float(xScale), true);
  node.Set_pg_yscale(float(yScale), true);
  node.Set_pg_rotation(float(degrees), true);
  // With the new scale and rotation about the node's centre, the translation that puts the
  // node's origin where the product puts it.
  node.Set_pg_xtranslate(0, true);
  node.Set_pg_ytranslate(0, true);
  const Matrix3x2 turned = FieldTransform(node);
  node.Set_pg_xtranslate(product.dx - turned.dx, true);
  node.Set_pg_ytranslate(product.dy - turned.dy, true);
}

// Equal up to the precision of the float fields, relative to the size of the entries.
bool NearlyEqual(const Matrix3x2 &a, const Matrix3x2 &b) {
  const double linear = std::max({1.0, std::fabs(double(a.m11)), std::fabs(double(a.m12)),
                                  std::fabs(double(a.m21)), std::fabs(double(a.m22))});
  const double offset = std::max({linear, std::fabs(double(a.dx)), std::fabs(double(a.dy))});
  const auto near = [](float x, float y, double scale) {
    return std::fabs(double(x) - double(y)) <= 1e-4 * scale;
  };
  return near(a.m11, b.m11, linear) && near(a.m12, b.m12, linear) && near(a.m21, b.m21, linear) &&
         near(a.m22, b.m22, linear) && near(a.dx, b.dx, offset) && near(a.dy, b.dy, offset);
}

} // namespace

std::optional<Matrix3x2> ParseSvgTransformList(const CString &text) {
  const std::optional<std::vector<TransformFunction>> functions = SplitTransformList(text);
  if (!functions)
    return std::nullopt;
  Matrix3x2 product;
  for (const TransformFunction &function : *functions) {
    const std::optional<Matrix3x2> matrix = FunctionMatrix(function);
    if (!matrix)
      return std::nullopt;
    // The function further right applies first.
    product = *matrix * product;
  }
  return product;
}

bool IsPageTransformText(const CString &text) {
  const std::optional<std::vector<TransformFunction>> functions = SplitTransformList(text);
  if (!functions || functions->size() != 3)
    return false;
  const std::vector<TransformFunction> &f = *functions;
  return f[0].name == u"translate" && f[0].numbers.size() == 2 && f[1].name == u"rotate" &&
         f[1].numbers.size() == 1 && f[2].name == u"scale" && f[2].numbers.size() == 2;
}

bool SetNodeTransform(CSvgNodeGbase &node, const Matrix3x2 &matrix) {
  // A mirror is held by a negative scale: on x when that leaves the smaller turn (a flip
  // across the vertical axis stays a flip), else on y.
  double sign = 1.0;
  if (matrix.Determinant() < 0 && std::fabs(matrix.m11) + std::fabs(matrix.m12) > 0)
    sign = std::fabs(std::atan2(-matrix.m12, -matrix.m11)) <
                   std::fabs(std::atan2(matrix.m12, matrix.m11))
               ? -1.0
               : 1.0;
  StoreTransform(node, matrix, sign, 0.0);
  if (NearlyEqual(FieldTransform(node), matrix))
    return true;
  node.SetShearMatrix({matrix.m11, matrix.m12, matrix.m21, matrix.m22, matrix.dx, matrix.dy});
  return false;
}

void AbsorbParentTransform(CSvgNodeGbase &child, CSvgNodeGbase &parent) {
  const Matrix3x2 product = NodeTransform(child) * NodeTransform(parent);
  // The sign of the x scale follows the product of the two x scales, so a mirrored child stays
  // mirrored rather than turned half way round; the angle stays near the sum of the two.
  const double sign = (child.Get_pg_xscale() < 0) != (parent.Get_pg_xscale() < 0) ? -1.0 : 1.0;
  StoreTransform(child, product, sign, double(child.Get_pg_rotation()) + parent.Get_pg_rotation());
  if (!NearlyEqual(FieldTransform(child), product))
    child.SetShearMatrix(
        {product.m11, product.m12, product.m21, product.m22, product.dx, product.dy});
}

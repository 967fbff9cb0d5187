// The runs of a text drawn by SVG's rules: each "tspan" below the text, in document order, on
// its own baseline with its own font, fill and stroke, placed by its own x and y or after the
// run before it, and the text after a run with its parent's; fills and strokes by gradients
// span the box of the whole text.
#include "sdk/render2d/QmrText.h"

#include "platform/StringNumber.h"
#include "sdk/render2d/SvgGradientFill.h"
#include "sdk/render2d/SvgPatternFill.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr float kUnbounded = 10000;

// A piece of a text drawn after the text's first characters: a run with its text, or the text
// that follows a run inside the run's parent, drawn with the parent's font and paint where
// the run before it ended.
struct Run {
  CSvgNodeText *node;
  CString text;
  bool placed; // by the node's own x, y, dx and dy
};

// The runs below node in document order: a run's own runs and the text after them follow it.
void CollectRuns(CSvgNodeBase *node, std::vector<Run> &runs) {
  auto *parent = static_cast<CSvgNodeText *>(node);
  bool afterRun = false;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_TSPAN) {
      auto *run = static_cast<CSvgNodeText *>(child);
      runs.push_back({run, run->Get_leading_text(), true});
      CollectRuns(child, runs);
      afterRun = true;
    } else if (auto *content = NodeCast<CSvgNodeSharpText>(child); content != nullptr && afterRun) {
      runs.push_back({parent, CString(content->Get_text()), false});
    }
}

CString Field(double value) {
  return qm::DoubleToText(value) + u"\x1f";
}

double ColourNumber(const unsigned char *rgb) {
  return rgb[0] * 65536.0 + rgb[1] * 256.0 + rgb[2];
}

gfx::ColorF RunColour(const unsigned char *rgb, float opacity) {
  return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, opacity};
}

// Everything a run's layout and paint are made from, as one text.
CString RunInputs(const Run &piece) {
  CSvgNodeText &run = *piece.node;
  return piece.text + u"\x1f" + Field(piece.placed) + CString(run.Get_font_family()) + u"\x1f" +
         CString(run.Get_font_weight()) + u"\x1f" + Field(run.Get_font_size()) +
         Field(run.Get_font_style()) + Field(run.Get_text_anchor()) +
         Field(run.Get_b_x() ? run.Get_x() : -1e30) + Field(run.Get_b_y() ? run.Get_y() : -1e30) +
         Field(run.Get_dx()) + Field(run.Get_dy()) + Field(ColourNumber(run.Get_fill())) +
         Field(run.Get_fill_opacity()) + Field(ColourNumber(run.Get_stroke())) +
         Field(run.Get_stroke_opacity()) + Field(run.Get_stroke_width());
}

gfx::FontStyle RunFontStyle(int code) {
  return code == 1   ? gfx::FontStyle::Italic
         : code == 2 ? gfx::FontStyle::Oblique
                     : gfx::FontStyle::Normal;
}

} // namespace

void CQmrText::LayoutSpanRuns() {
  CSvgNodeText *text = TextNode();
  if (text == nullptr)
    return;
  std::vector<Run> runs;
  CollectRuns(text, runs);
  CString inputs = Field(runPen.x) + Field(runPen.y);
  for (const Run &run : runs)
    inputs += RunInputs(run);
  if (inputs.View() == spanInputs.View())
    return;
  spanRuns.clear();
  spanInputs.Empty();
  firstChunkShift = 0;
  if (writeFactory == nullptr || target == nullptr)
    return;
  spanInputs = inputs;
  gfx::Point2F pen = runPen;
  // A run with its own x starts a new chunk, which its anchor places as a whole; the runs that
  // go on from the run before belong to it. Once a chunk's width is known, its runs move.
  // The first chunk holds the text's own characters, placed by the text's anchor already, so
  // only the width its runs add moves it.
  std::size_t chunkStart = 0;
  bool firstChunk = true;
  float chunkLeft = pen.x;
  int chunkAnchor = text->Get_text_anchor();
  const auto placeChunk = [&] {
    const float width = pen.x - chunkLeft;
    const float shift = chunkAnchor == 1 ? -width / 2 : chunkAnchor == 2 ? -width : 0;
    for (std::size_t i = chunkStart; i < spanRuns.size(); ++i)
      spanRuns[i].origin.x += shift;
    if (firstChunk)
      firstChunkShift = shift;
  };
  for (const Run &piece : runs) {
    CSvgNodeText *run = piece.node;
    const bool ownX = piece.placed && run->Get_b_x(), ownY = piece.placed && run->Get_b_y();
    if (ownX) {
      placeChunk();
      firstChunk = false;
      chunkStart = spanRuns.size();
      chunkLeft = run->Get_x() + run->Get_dx();
      chunkAnchor = run->Get_text_anchor();
    }
    SpanRun &made = spanRuns.emplace_back();
    const float x = (ownX ? run->Get_x() : pen.x) + (piece.placed ? run->Get_dx() : 0);
    const float y = (ownY ? run->Get_y() : pen.y) + (piece.placed ? run->Get_dy() : 0);
    pen = {x, y};
    const CString family(run->Get_font_family());
    const CString weight(run->Get_font_weight());
    if (writeFactory->CreateTextFormat(family.View(), FontWeightFromText(weight.View()),
                                       RunFontStyle(run->Get_font_style()), run->Get_font_size(),
                                       u"ko", made.format) != gfx::Result::Ok ||
        writeFactory->CreateTextLayout(piece.text.View(), *made.format, kUnbounded, kUnbounded,
                                       made.layout) != gfx::Result::Ok) {
      made.layout = nullptr;
      continue;
    }
    const gfx::TextMetrics m = made.layout->GetMetrics();
    const float w = m.widthIncludingTrailingWhitespace;
    made.layout->SetMaxWidth(w);
    made.layout->SetMaxHeight(m.height);
    const std::vector<gfx::LineMetrics> lines = made.layout->GetLineMetrics();
    const float baseline = lines.empty() ? 0 : lines.front().baseline;
    made.origin = {x, y - baseline};
    pen = {x + w, y};
    target->CreateSolidColorBrush(RunColour(run->Get_fill(), run->Get_fill_opacity()), 1,
                                  made.brush);
    target->CreateSolidColorBrush(RunColour(run->Get_stroke(), run->Get_stroke_opacity()), 1,
                                  made.strokeBrush);
    made.strokeWidth = DrawnStrokeWidth(run->Get_stroke_width());
  }
  placeChunk();
}

gfx::RectF CQmrText::SvgTextBox() const {
  std::optional<gfx::RectF> box;
  const auto add = [&box](gfx::Point2F origin, const gfx::TextLayout &layout) {
    const gfx::TextMetrics m = layout.GetMetrics();
    if (m.widthIncludingTrailingWhitespace <= 0)
      return;
    const gfx::RectF r{origin.x, origin.y, origin.x + m.widthIncludingTrailingWhitespace,
                       origin.y + m.height};
    box = box ? gfx::RectF{std::min(box->left, r.left), std::min(box->top, r.top),
                           std::max(box->right, r.right), std::max(box->bottom, r.bottom)}
              : r;
  };
  if (textLayout != nullptr)
    add({localBounds.left + firstChunkShift, localBounds.top}, *textLayout);
  for (const SpanRun &run : spanRuns)
    if (run.layout != nullptr)
      add(run.origin, *run.layout);
  return box.value_or(gfx::RectF{});
}

void CQmrText::DrawSpanRuns(const gfx::RectF &textBox) {
  std::vector<Run> runs;
  if (CSvgNodeText *text = TextNode())
    CollectRuns(text, runs);
  // The runs were laid out from these nodes, one each, just before.
  if (runs.size() != spanRuns.size())
    return;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const SpanRun &run = spanRuns[i];
    if (run.layout == nullptr || run.brush == nullptr)
      continue;
    // A run strokes in the text's dashes, caps and joins, which it inherits; its own width.
    PaintSvgLayout(*runs[i].node, *run.layout, run.origin, run.brush.get(), run.strokeBrush.get(),
                   run.strokeWidth, strokeStyle.get(), textBox);
  }
}

void CQmrText::PaintSvgLayout(CSvgNodeText &paintedBy, const gfx::TextLayout &layout,
                              gfx::Point2F origin, const gfx::SolidColorBrush *fill,
                              const gfx::SolidColorBrush *stroke, float width,
                              const gfx::StrokeStyle *style, const gfx::RectF &textBox) {
  if (!paintedBy.GetFillPatternId().IsEmpty()) {
    PaintWithSvgPattern(
        *this, paintedBy.GetFillPatternId(), textBox, paintedBy.Get_fill_opacity(),
        [&](const gfx::Brush &brush) { target->DrawTextLayout(origin, layout, brush); });
  } else if (CSvgNodeGradient *gradient = paintedBy.GetGradientNode()) {
    if (const auto brush =
            SvgGradientBrushOver(*gradient, paintedBy, textBox, paintedBy.Get_fill_opacity()))
      target->DrawTextLayout(origin, layout, *brush);
  } else if (fill != nullptr && fill->GetColor().a > 0) {
    target->DrawTextLayout(origin, layout, *fill);
  }
  if (!(width > 0))
    return;
  if (!paintedBy.GetStrokePatternId().IsEmpty()) {
    PaintWithSvgPattern(*this, paintedBy.GetStrokePatternId(), textBox,
                        paintedBy.Get_stroke_opacity(), [&](const gfx::Brush &brush) {
                          target->DrawTextLayoutOutline(origin, layout, brush, width, style);
                        });
  } else if (CSvgNodeGradient *gradient = paintedBy.GetStrokeGradientNode()) {
    if (const auto brush =
            SvgGradientBrushOver(*gradient, paintedBy, textBox, paintedBy.Get_stroke_opacity()))
      target->DrawTextLayoutOutline(origin, layout, *brush, width, style);
  } else if (stroke != nullptr && stroke->GetColor().a > 0) {
    target->DrawTextLayoutOutline(origin, layout, *stroke, width, style);
  }
}

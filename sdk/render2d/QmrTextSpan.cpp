// The runs of a text drawn by SVG's rules: each "tspan" below the text, in document order, on
// its own baseline with its own font and fill, placed by its own x and y or after the run
// before it.
#include "sdk/render2d/QmrText.h"

#include "platform/StringNumber.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

namespace {

constexpr float kUnbounded = 10000;

// The runs below node in document order: a run's own runs follow it.
void CollectRuns(CSvgNodeBase *node, std::vector<CSvgNodeText *> &runs) {
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_TSPAN) {
      runs.push_back(static_cast<CSvgNodeText *>(child));
      CollectRuns(child, runs);
    }
}

CString Field(double value) {
  return qm::DoubleToText(value) + u"\x1f";
}

// Everything a run's layout and paint are made from, as one text.
CString RunInputs(CSvgNodeText &run) {
  const unsigned char *fill = run.Get_fill();
  return run.Get_text() + u"\x1f" + CString(run.Get_font_family()) + u"\x1f" +
         CString(run.Get_font_weight()) + u"\x1f" + Field(run.Get_font_size()) +
         Field(run.Get_font_style()) + Field(run.Get_text_anchor()) +
         Field(run.Get_b_x() ? run.Get_x() : -1e30) + Field(run.Get_b_y() ? run.Get_y() : -1e30) +
         Field(run.Get_dx()) + Field(run.Get_dy()) +
         Field(fill[0] * 65536.0 + fill[1] * 256.0 + fill[2]) + Field(run.Get_fill_opacity());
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
  std::vector<CSvgNodeText *> runs;
  CollectRuns(text, runs);
  CString inputs = Field(runPen.x) + Field(runPen.y);
  for (CSvgNodeText *run : runs)
    inputs += RunInputs(*run);
  if (inputs.View() == spanInputs.View())
    return;
  spanRuns.clear();
  spanInputs.Empty();
  if (writeFactory == nullptr || target == nullptr)
    return;
  spanInputs = inputs;
  gfx::Point2F pen = runPen;
  for (CSvgNodeText *run : runs) {
    SpanRun &made = spanRuns.emplace_back();
    const float x = (run->Get_b_x() ? run->Get_x() : pen.x) + run->Get_dx();
    const float y = (run->Get_b_y() ? run->Get_y() : pen.y) + run->Get_dy();
    pen = {x, y};
    const CString family(run->Get_font_family());
    const CString weight(run->Get_font_weight());
    if (writeFactory->CreateTextFormat(family.View(), FontWeightFromText(weight.View()),
                                       RunFontStyle(run->Get_font_style()), run->Get_font_size(),
                                       u"ko", made.format) != gfx::Result::Ok ||
        writeFactory->CreateTextLayout(run->Get_text().View(), *made.format, kUnbounded, kUnbounded,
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
    // A run with its own x starts a new chunk, which its anchor places; one that goes on
    // from the run before it starts where that one ended.
    const int anchor = run->Get_b_x() ? run->Get_text_anchor() : 0;
    const float left = anchor == 1 ? x - w / 2 : anchor == 2 ? x - w : x;
    made.origin = {left, y - baseline};
    pen = {left + w, y};
    const unsigned char *fill = run->Get_fill();
    target->CreateSolidColorBrush(
        {fill[0] / 255.0f, fill[1] / 255.0f, fill[2] / 255.0f, run->Get_fill_opacity()}, 1,
        made.brush);
  }
}

void CQmrText::DrawSpanRuns() {
  LayoutSpanRuns();
  for (const SpanRun &run : spanRuns)
    if (run.layout != nullptr && run.brush != nullptr)
      target->DrawTextLayout(run.origin, *run.layout, *run.brush);
}

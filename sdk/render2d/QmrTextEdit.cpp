// In-place editing of a text or an edit box: the caret and the selection, their moves, the
// edits written straight into the node, the clipboard, and their drawing in the frame.
#include "sdk/render2d/QmrText.h"

#include "platform/Clipboard.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodePgEditBox.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether pos lies between the two halves of a surrogate pair of text.
bool InsidePair(const CString &text, int pos) {
  const std::u16string_view v = text.View();
  // The bounds rule out 0 and the length, so both reads stay inside the text.
  return pos > 0 && pos < int(v.size()) && IsHigh(v[std::size_t(pos) - 1]) &&
         IsLow(v[std::size_t(pos)]);
}

// pos limited to the text and moved off the middle of a pair, after it or before it.
int Snap(const CString &text, int pos, bool forward) {
  pos = std::clamp(pos, 0, text.GetLength());
  // In "a", a pair and "b" the pair fills units 1 and 2, so position 2 becomes 3 forward and 1
  // backward.
  if (InsidePair(text, pos))
    pos += forward ? 1 : -1;
  return pos;
}

// Where each line of the table starts and ends; the last line ends one further, at the
// position after the text.
struct Lines {
  std::vector<int> start, end, length;
  std::vector<float> height;
  explicit Lines(const std::vector<gfx::LineMetrics> &table) {
    int at = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
      // Line lengths 9, 5 and 10 give starts 0, 9 and 14 and ends 9, 14 and 25; the extra one puts
      // position 24, after the last unit, on the last line.
      const int length = int(table[i].length) + (i + 1 == table.size() ? 1 : 0);
      start.push_back(at);
      end.push_back(at + length);
      this->length.push_back(int(table[i].length));
      height.push_back(table[i].height);
      at += int(table[i].length);
    }
  }
  int Count() const { return int(start.size()); }
  // The first line whose end lies beyond pos; the last line when none does.
  int Of(int pos) const {
    for (int i = 0; i < Count(); ++i)
      if (end[std::size_t(i)] > pos)
        return i;
    // An empty table gives -1, so callers check for lines before they index with the result.
    return Count() - 1;
  }
};

} // namespace

bool CQmrText::IsEditedNode() const {
  return engine != nullptr && engine->GetEditedText() == node;
}

void CQmrText::SetCaretFromPoint(int x, int y, bool extend) {
  const CString text = GetNodeText();
  if (text.IsEmpty()) {
    placeholderAllowed = false;
    caret = 0;
    if (!extend)
      selectionAnchor = 0;
    return;
  }
  if (textLayout == nullptr)
    return;
  // The point arrives in view pixels. Undoing the render transform brings it to the box's
  // coordinates; the hit test wants it relative to the layout, with the scroll added back and the
  // inset taken off.
  const gfx::Point2F p = Unmap(renderTransform, {float(x), float(y)});
  bool trailing = false, inside = false;
  gfx::HitTestMetrics m;
  if (textLayout->HitTestPoint(p.x - (localBounds.left - scrollX) - inset,
                               p.y - (localBounds.top - scrollY) - inset, trailing, inside,
                               m) != gfx::Result::Ok)
    return;
  // A trailing hit goes past the whole character, a pair's two units too.
  const int pos = int(m.textPosition) + (trailing ? std::max(1, int(m.length)) : 0);
  caret = Snap(text, pos, trailing);
  if (!extend)
    selectionAnchor = caret;
  UpdateCaretColumn();
}

// Measures the caret, or the anchor when caretEnd is false, and can scroll the box until that end
// shows. caretGeometry is written for either end, so a caller that needs both measures the anchor
// first. The values are box coordinates with the scroll not taken off; without a layout, or when
// the hit test fails, the former ones stay.
void CQmrText::GetCaretRect(bool caretEnd, bool scroll) {
  if (textLayout == nullptr)
    return;
  // MoveCaret and UpdateCaretColumn read the stored table rather than the layout, so it has to be
  // renewed once the text is laid out again.
  lineTable = textLayout->GetLineMetrics();
  lineCount = int(lineTable.size());
  const int pos =
      std::clamp(caretEnd ? caret : selectionAnchor, 0, int(textLayout->GetTextLength()));
  float x = 0, y = 0;
  gfx::HitTestMetrics m;
  if (textLayout->HitTestTextPosition(std::uint32_t(pos), false, x, y, m) != gfx::Result::Ok)
    return;
  float height = m.height;
  if (height <= 0 && !lineTable.empty())
    height = lineTable[std::size_t(Lines(lineTable).Of(pos))].height;
  if (lineCount != 0) {
    caretGeometry[0] = caretGeometry[2] = x + localBounds.left + inset;
    caretGeometry[1] = y + localBounds.top + inset;
    caretGeometry[3] = caretGeometry[1] + height + inset;
    if (!caretEnd)
      std::copy(caretGeometry, caretGeometry + 4, anchorGeometry);
  }
  if (!scroll)
    return;
  const float r = verticalBar != nullptr ? 14.0f : 0.0f;
  const float b = horizontalBar != nullptr ? 14.0f : 0.0f;
  const gfx::RectF &box = localBounds;
  const auto follow = [](std::unique_ptr<CQmrScrollBar> &bar, float offset) {
    if (bar != nullptr)
      bar->pos = bar->Clamp(offset);
  };
  // With the box bottom at 115, b at 14 and the caret's lower end at 300, scrollY becomes 199 and
  // that end shows at 101. The top is tested after the bottom, so a line taller than the box keeps
  // its top in view.
  if (caretGeometry[3] > box.bottom + scrollY - b) {
    scrollY = caretGeometry[3] - box.bottom + b;
    follow(verticalBar, scrollY);
  }
  if (caretGeometry[1] < box.top + scrollY) {
    scrollY = caretGeometry[1] - box.top;
    follow(verticalBar, scrollY);
  }
  if (caretGeometry[0] > box.right + scrollX - r) {
    scrollX = caretGeometry[0] - box.right + r;
    follow(horizontalBar, scrollX);
  }
  if (caretGeometry[0] < box.left + scrollX) {
    scrollX = caretGeometry[0] - box.left;
    follow(horizontalBar, scrollX);
  }
}

// The column is counted in UTF-16 units from the line's start. Vertical moves aim at it and do not
// renew it, so passing over a short line does not lose the place.
void CQmrText::UpdateCaretColumn() {
  const Lines lines(lineTable);
  if (lines.Count() == 0) {
    caretColumn = caret;
    return;
  }
  caretColumn = caret - lines.start[std::size_t(lines.Of(caret))];
}

void CQmrText::MoveCaret(int command, bool extend) {
  const CString text = GetNodeText();
  const int length = text.GetLength();
  const Lines lines(lineTable);
  const int line = lines.Count() > 0 ? lines.Of(caret) : -1;
  const auto at = [](const std::vector<int> &v, int i) { return v[std::size_t(i)]; };
  switch (command) {
  case kCaretLeft:
    caret = Snap(text, std::max(0, caret - 1), false);
    UpdateCaretColumn();
    break;
  case kCaretRight:
    caret = Snap(text, std::min(length, caret + 1), true);
    UpdateCaretColumn();
    break;
  case kCaretUp:
    if (line > 0) {
      // From 21 at column 7, a line of 5 above is too short, so the caret goes to 14 - 1 = 13,
      // just before its break. Another move up finds 7 < 9 and lands on 7.
      const int p = at(lines.length, line - 1);
      caret = caretColumn < p ? at(lines.start, line - 1) + caretColumn : at(lines.start, line) - 1;
      caret = Snap(text, caret, false);
    }
    break;
  case kCaretDown:
    if (line >= 0 && line + 1 < lines.Count()) {
      // q counts the last line's extra position, so a move down can reach the place after the
      // text.
      const int q = at(lines.end, line + 1) - at(lines.start, line + 1);
      caret = caretColumn < q ? at(lines.end, line) + caretColumn : at(lines.end, line) + q - 1;
      caret = Snap(text, caret, false);
    }
    break;
  case kCaretEnd:
    if (line >= 0)
      caret = Snap(text, at(lines.end, line) - 1, false);
    UpdateCaretColumn();
    break;
  case kCaretHome:
    // This command goes to the anchor rather than to the line's start; with nothing selected the
    // caret stays.
    caret = selectionAnchor;
    UpdateCaretColumn();
    break;
  case kCaretPageDown:
    if (line >= 0 && line + 1 < lines.Count()) {
      // With lines of 20 in a box of 100 the budget is 80 and the sum starts at 20. It passes 80
      // on the fourth line below, and the caret stops at that line's end.
      const float budget = localBounds.bottom - localBounds.top - lines.height[std::size_t(line)];
      float sum = lines.height[std::size_t(line)];
      for (int j = line + 1; j < lines.Count(); ++j) {
        caret = std::min(at(lines.end, j), length);
        sum += lines.height[std::size_t(j)];
        if (sum > budget)
          break;
      }
      caret = Snap(text, caret, false);
    }
    break;
  case kCaretPageUp:
    if (line > 0) {
      const float limit = localBounds.bottom - localBounds.top - lines.height[std::size_t(line)];
      float sum = 0;
      for (int j = line - 1; j >= 0; --j) {
        // This cannot go below 0, because the caret's position already includes the lengths of all
        // the lines above it.
        caret -= at(lines.length, j);
        sum += lines.height[std::size_t(j)];
        if (sum > limit)
          break;
      }
      caret = Snap(text, caret, false);
    }
    break;
  default:
    break;
  }
  if (!extend)
    selectionAnchor = caret;
}

void CQmrText::DeleteSelection() {
  if (selectionAnchor == caret)
    return;
  // With anchor 1 and caret 4 three units go backward, with the two swapped three go forward; both
  // ways the caret ends at 1.
  DeleteChars(std::abs(caret - selectionAnchor), caret < selectionAnchor);
}

void CQmrText::InsertText(const CString &s) {
  // A box that takes nothing keeps its selection too.
  if (CSvgNodePgEditBox *box = EditBox()) {
    if (box->Get_read_only())
      return;
    if (s.View() == u"\n" && !(box->Get_multiline() && box->Get_want_return()))
      return;
  }
  DeleteSelection();
  // The text is read again here because DeleteSelection may have rewritten the node.
  CString text = GetNodeText();
  caret = std::clamp(caret, 0, text.GetLength());
  text.Insert(caret, s.GetString());
  SetNodeText(text);
  caret += s.GetLength();
  selectionAnchor = caret;
  // The caret and the anchor are at one place now, so measuring the anchor alone gives the next
  // draw both geometries.
  caretRefresh = true;
  extendRefresh = false;
}

// Removes count units on one side of the caret, drops the selection and returns the new caret. It
// does not look at the read-only flag; InsertText and PasteString do that before they delete.
int CQmrText::DeleteChars(int count, bool forward) {
  CString text = GetNodeText();
  if (text.IsEmpty())
    return caret;
  const int length = text.GetLength();
  count = std::max(count, 0);
  if (forward) {
    if (caret >= 0 && caret + count <= length) {
      // A pair goes whole.
      const int end = Snap(text, caret + count, true);
      text.Delete(caret, end - caret);
    }
  } else if (caret > 0 && caret <= length) {
    const int start = Snap(text, std::max(0, caret - count), false);
    text.Delete(start, caret - start);
    caret = start;
  }
  SetNodeText(text);
  if (caret < 0)
    caret = 0;
  selectionAnchor = caret;
  caretRefresh = true;
  extendRefresh = false;
  return caret;
}

bool CQmrText::PasteString(const CString &s) {
  if (CSvgNodePgEditBox *box = EditBox(); box != nullptr && box->Get_read_only())
    return false;
  DeleteSelection();
  const CString text = GetNodeText();
  caret = std::clamp(caret, 0, text.GetLength());
  CString next = text.Left(caret);
  next += s;
  next += text.Mid(caret);
  SetNodeText(next);
  // Committed only after both the removal and the insertion are in the node, so that undo takes
  // them back in one step.
  if (engine != nullptr)
    engine->CommitTextEdit(node);
  caret += s.GetLength();
  selectionAnchor = caret;
  caretRefresh = true;
  extendRefresh = false;
  return true;
}

void CQmrText::CopyToClipboard() {
  if (CSvgNodePgEditBox *box = EditBox(); box != nullptr && box->Get_password())
    return;
  const CString text = GetNodeText();
  const int from = std::clamp(std::min(selectionAnchor, caret), 0, text.GetLength());
  const int to = std::clamp(std::max(selectionAnchor, caret), 0, text.GetLength());
  qm::SetClipboardText(qm::ToUtf8(text.Mid(from, to - from)));
}

void CQmrText::CutToClipboard() {
  CSvgNodePgEditBox *box = EditBox();
  if (box != nullptr && box->Get_password())
    return;
  // A read-only box gives its selection but keeps it.
  if (box != nullptr && box->Get_read_only()) {
    CopyToClipboard();
    return;
  }
  CString text = GetNodeText();
  const int from = std::clamp(std::min(selectionAnchor, caret), 0, text.GetLength());
  const int to = std::clamp(std::max(selectionAnchor, caret), 0, text.GetLength());
  const CString removed = text.Mid(from, to - from);
  text.Delete(from, to - from);
  SetNodeText(text);
  caret = selectionAnchor = from;
  caretRefresh = true;
  extendRefresh = false;
  qm::SetClipboardText(qm::ToUtf8(removed));
}

void CQmrText::SaveOriginalText() {
  savedText = GetNodeText();
}

void CQmrText::DrawEditing() {
  if (!IsEditedNode())
    return;
  // A new layout moves both ends, so both are measured again, but without scrolling, which leaves
  // the view where it was.
  if (caretRelaid) {
    GetCaretRect(false, false);
    GetCaretRect(true, false);
    caretRelaid = false;
  }
  if (caretRefresh) {
    // The anchor is measured first and the caret last, so caretGeometry ends as the caret's and
    // the view follows the caret.
    GetCaretRect(false);
    if (extendRefresh)
      GetCaretRect(true);
    UpdateCaretColumn();
    caretRefresh = false;
  }
  target->SetTransform(renderTransform);
  DrawSelection();
  DrawCaret();
}

void CQmrText::DrawCaret() {
  if (target == nullptr || caretBrush == nullptr || engine == nullptr || !engine->GetBlinkFlag() ||
      !engine->GetTextEditing() || !IsEditedNode())
    return;
  if (CSvgNodePgEditBox *box = EditBox(); box != nullptr && box->Get_disabled())
    return;
  const gfx::Point2F top{caretGeometry[0] - scrollX, caretGeometry[1] - scrollY};
  const gfx::Point2F bottom{caretGeometry[2] - scrollX, caretGeometry[3] - scrollY};
  // Two units of margin keep a caret on the very edge visible, and one end inside is enough to
  // draw the whole line.
  const int left = int(localBounds.left - 2), right = int(localBounds.right + 2);
  const int upper = int(localBounds.top - 2), lower = int(localBounds.bottom + 2);
  const auto shows = [&](gfx::Point2F p) {
    const int x = int(p.x), y = int(p.y);
    return x >= left && x < right && y >= upper && y < lower;
  };
  if (!shows(top) && !shows(bottom))
    return;
  // The transform scales the line by the zoom, so the division keeps it at 2.5 pixels: at zoom 2
  // it is 1.25 units wide.
  target->DrawLine(top, bottom, *caretBrush, 2.5f / engine->GetZoomX());
}

void CQmrText::DrawSelection() {
  if (target == nullptr || factory == nullptr || selectionAnchor == caret || !IsEditedNode())
    return;
  std::unique_ptr<gfx::SolidColorBrush> band;
  if (target->CreateSolidColorBrush({0.45f, 0.45f, 0.45f, 0.7f}, 1, band) != gfx::Result::Ok)
    return;
  struct End {
    float x, top, bottom;
  };
  End a{anchorGeometry[0], anchorGeometry[1], anchorGeometry[3]};
  End c{caretGeometry[0], caretGeometry[1], caretGeometry[3]};
  // Ends less than half a line apart count as one line: with a height of 20, tops 30 and 35 do.
  // Copying the top makes the exact comparison below valid.
  if (std::fabs(a.top - c.top) < (a.bottom - a.top) / 2) {
    c.top = a.top;
    c.bottom = a.bottom;
  }
  const bool sameLine = a.top == c.top;
  End u = c.top < a.top ? c : a;
  End d = c.top < a.top ? a : c;
  const float r = verticalBar != nullptr ? 14.0f : 0.0f;
  const float b = horizontalBar != nullptr ? 14.0f : 0.0f;
  const gfx::RectF &box = localBounds;
  // An end outside the box is drawn at its edge.
  for (End *e : {&u, &d}) {
    // The max keeps the upper limit from falling below the lower one in a box smaller than a bar,
    // which std::clamp does not allow.
    e->x = std::clamp(e->x - scrollX, box.left, std::max(box.left, box.right - r));
    const float lowest = std::max(box.top, box.bottom - b);
    e->top = std::clamp(e->top - scrollY, box.top, lowest);
    e->bottom = std::clamp(e->bottom - scrollY, box.top, lowest);
  }
  std::shared_ptr<gfx::PathGeometry> path;
  std::unique_ptr<gfx::GeometrySink> sink;
  if (factory->CreatePathGeometry(path) != gfx::Result::Ok || path->Open(sink) != gfx::Result::Ok)
    return;
  // Over several lines the outline has eight corners: to the right edge, down to the last line,
  // back to its end, then round the left edge up to the first line's bottom. On one line four
  // remain.
  sink->BeginFigure({u.x, u.top}, gfx::FigureBegin::Filled);
  if (!sameLine) {
    sink->AddLine({box.right - r, u.top});
    sink->AddLine({box.right - r, d.top});
  }
  sink->AddLine({d.x, d.top});
  sink->AddLine({d.x, d.bottom});
  if (!sameLine) {
    sink->AddLine({box.left + inset, d.bottom});
    sink->AddLine({box.left + inset, u.bottom});
  }
  sink->AddLine({u.x, u.bottom});
  sink->EndFigure(gfx::FigureEnd::Closed);
  if (sink->Close() != gfx::Result::Ok)
    return;
  target->FillGeometry(*path, *band);
}

// The engine's side of in-place text editing that the project's copy and cut requests call:
// the edited text's selection and its copy or cut.
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrText.h"

#include <algorithm>

namespace {

CQmrText *EditedTextObject(const CDirect2DHandler &engine) {
  if (!engine.GetTextEditing() || engine.GetEditedText() == nullptr)
    return nullptr;
  return dynamic_cast<CQmrText *>(engine.FindRenderObject(engine.GetEditedText()));
}

} // namespace

int CDirect2DHandler::GetTextSelectionStart() const {
  const CQmrText *text = EditedTextObject(*this);
  return text != nullptr ? std::max(0, std::min(text->selectionAnchor, text->caret)) : 0;
}

int CDirect2DHandler::GetTextSelectionEnd() const {
  const CQmrText *text = EditedTextObject(*this);
  return text != nullptr ? std::max(0, std::max(text->selectionAnchor, text->caret)) : 0;
}

void CDirect2DHandler::CopyToClipboard() {
  if (CQmrText *text = EditedTextObject(*this))
    text->CopyToClipboard();
}

void CDirect2DHandler::CutToClipboard() {
  if (CQmrText *text = EditedTextObject(*this))
    text->CutToClipboard();
}

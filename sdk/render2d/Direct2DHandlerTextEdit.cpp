// The engine's side of in-place text editing that the text object and the project's copy and
// cut requests call: the commit of an edit as one undo step and the edited text's selection.
#include "platform/Time.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgPageServices.h"

#include <algorithm>

namespace {

CQmrText *EditedTextObject(const CDirect2DHandler &engine) {
  if (!engine.GetTextEditing() || engine.GetEditedText() == nullptr)
    return nullptr;
  return dynamic_cast<CQmrText *>(engine.FindRenderObject(engine.GetEditedText()));
}

} // namespace

void CDirect2DHandler::SetBlinkFlag(bool on) {
  m_bBlink = on;
  m_nBlinkStart = m_nBlinkNow = qm::MonotonicTicks();
  m_nBlinkElapsed = 0;
}

void CDirect2DHandler::CommitTextEdit(CSvgNodeBase *node) {
  auto *text = dynamic_cast<CQmrText *>(FindRenderObject(node));
  if (text == nullptr)
    return;
  CSvgHandler *page = node->GetSvgHandler();
  CPageHistory *history = page != nullptr ? page->GetEventHandle<CPageHistory>() : nullptr;
  const CString now = text->GetNodeText();
  // An unchanged text makes no step: a press or blank after a commit would leave an empty one.
  if (now == text->GetText())
    return;
  // The record is made over the change from the kept text to the current one.
  text->SetNodeText(text->GetText());
  if (history != nullptr)
    history->BeginModifyEvent({node});
  text->SetNodeText(now);
  if (history != nullptr)
    history->EndModifyEvent({node});
  text->SaveOriginalText();
}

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

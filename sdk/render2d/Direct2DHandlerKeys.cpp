// The engine's keys: the text edited in place takes them first (CTextTyping), then the editor
// keys, with one arrow key acting at a time (CSelectionMoveTool).
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/SelectionMoveTool.h"

void CDirect2DHandler::OnKeyDown(int key) {
  if (OnTextEditKey(key))
    return;
  if (!CSelectionMoveTool::IsArrowKey(key)) {
    HandleKeyCommand(key, KeyPhase::Repeat);
    return;
  }
  if (const std::optional<KeyPhase> phase = m_pMoveTool->ArrowDown(key))
    HandleKeyCommand(key, *phase);
}

void CDirect2DHandler::OnKeyUp(int key) {
  if (m_bTextEditing && m_selection.size() == 1)
    return;
  if (CSelectionMoveTool::IsArrowKey(key) && !m_pMoveTool->ArrowUp(key))
    return;
  HandleKeyCommand(key, KeyPhase::Release);
}

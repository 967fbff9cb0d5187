#pragma once
// Typing into the text or edit box edited in place: typed characters (a surrogate pair put
// together first), the input method's composition, the caret and editing keys, the run of
// typing that a word boundary commits as one undo step, and the caret's blink. Keys drive it,
// not the pointer, so it is no pointer tool: the engine owns one and hands it the keys and
// characters, and keeps which node is edited in place and the selection it types into.
#include "platform/String.h"

#include <cstdint>

class CDirect2DHandler;
class CQmrText;
class CSvgNodeBase;

class CTextTyping {
public:
  explicit CTextTyping(CDirect2DHandler &engine);

  // A typed character (a UTF-16 unit, or a code above 0xFFFF) into the one selected text or
  // box edited in place; a number box takes digits only.
  void OnChar(int code);
  void OnImeComposition(std::int32_t code, std::int32_t flags);
  // The composition state: -1 idle, 0 started, 1 composing character shown, 2 result
  // inserted while idle.
  void SetCompositionState(int state) { m_nImeState = state; }
  int GetCompositionState() const { return m_nImeState; }
  // Typed text at the caret (insert) into the first selected text or box; a blank, tab or
  // line break ends the word, committing the edit as one undo step.
  void InsertEditText(const CString &text, bool insert);
  // The caret and editing keys of the text edited in place; false when none is.
  bool OnEditKey(int key);
  // One undo step from the text kept at the last commit to the node's text, which is kept
  // next.
  void CommitEdit(CSvgNodeBase *node);
  // Whether typed text waits for the word boundary that commits it.
  bool IsRunOpen() const { return m_bRunOpen; }

  // The caret shown or hidden at once, the blink clock started again.
  void SetBlink(bool on);
  // A frame's step of the blink: the caret toggles once half a period has passed.
  void StepBlink();
  bool GetBlink() const { return m_bBlink; }

private:
  // The text or box that typing goes into: the one selected node while it is edited in place
  // and takes input; else null.
  CSvgNodeBase *Target() const;
  CQmrText *TextObjectOf(CSvgNodeBase *node) const;

  CDirect2DHandler &m_engine;
  bool m_bRunOpen = false;
  int m_nImeState = -1;
  // A high surrogate waiting for its low half.
  std::int32_t m_nPendingHighSurrogate = 0;
  // Blink clock: the ticks at its start and the milliseconds elapsed at the last frame.
  std::int64_t m_nBlinkStart = 0;
  std::int64_t m_nBlinkElapsed = 0;
  bool m_bBlink = false;
};

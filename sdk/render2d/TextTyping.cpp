// Typing into the text or edit box edited in place: characters, the input method's
// composition, the caret and editing keys, the commit of a word as one undo step, the blink.
#include "sdk/render2d/TextTyping.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgPageServices.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyDelete = 46;
constexpr int kTab = 9;

// Composition message flags: the result string, an update of the composition string, and a
// composition cleared.
constexpr std::int32_t kImeResult = 2048;
constexpr std::int32_t kImeUpdate = 24600;
constexpr std::int32_t kImeCleared = 447;

// The caret shows or hides after this many milliseconds.
constexpr std::int64_t kBlinkHalfPeriodMs = 500;

// The caret command of each caret key.
struct CaretKey {
  int key;
  int command;
};
constexpr CaretKey kCaretKeys[] = {
    {33, CQmrText::kCaretPageUp}, {34, CQmrText::kCaretPageDown}, {35, CQmrText::kCaretEnd},
    {36, CQmrText::kCaretHome},   {37, CQmrText::kCaretLeft},     {38, CQmrText::kCaretUp},
    {39, CQmrText::kCaretRight},  {40, CQmrText::kCaretDown},
};

bool IsTextKind(const CSvgNodeBase *node) {
  const int type = node != nullptr ? node->Get_pg_type() : 0;
  return type == DEF_NODE_TEXT || type == DEF_NODE_PG_EDITBOX;
}

// Whether the node is an edit box that takes no input.
bool RefusesInput(CSvgNodeBase *node) {
  const auto *box = NodeCast<CSvgNodePgEditBox>(node);
  return box != nullptr && (box->Get_read_only() || box->Get_disabled());
}

bool IsHighSurrogate(std::int32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(std::int32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The UTF-16 text of a character code: one unit, or a surrogate pair from 0x10000 on. Empty
// for what no well-formed text holds: a lone surrogate half, a code beyond 0x10FFFF.
CString CodeText(std::int32_t code) {
  if (code < 0 || code > 0x10FFFF || IsHighSurrogate(code) || IsLowSurrogate(code))
    return CString();
  if (code < 0x10000)
    return CString(char16_t(code));
  const char16_t pair[2] = {char16_t((code >> 10) + 0xD7C0), char16_t((code & 0x3FF) | 0xDC00)};
  return CString(pair, 2);
}

bool IsWordBoundary(const CString &text) {
  const std::u16string_view v = text.View();
  return v == u" " || v == u"\t" || v == u"\n" || v == u"\r\n";
}

} // namespace

CTextTyping::CTextTyping(CDirect2DHandler &engine)
    : m_engine(engine), m_nBlinkStart(qm::MonotonicTicks()) {}

CSvgNodeBase *CTextTyping::Target() const {
  const std::vector<CSvgNodeBase *> &selection = m_engine.m_selection;
  if (!m_engine.m_bTextEditing || selection.size() != 1)
    return nullptr;
  CSvgNodeBase *node = selection.front();
  return IsTextKind(node) && !RefusesInput(node) ? node : nullptr;
}

CQmrText *CTextTyping::TextObjectOf(CSvgNodeBase *node) const {
  return node != nullptr ? dynamic_cast<CQmrText *>(m_engine.FindRenderObject(node)) : nullptr;
}

void CTextTyping::OnChar(int code) {
  CSvgNodeBase *node = Target();
  if (node == nullptr) {
    m_nPendingHighSurrogate = 0;
    return;
  }
  // The window sends UTF-16 units: a high half waits for its low one, and the pair goes in
  // whole; a half without its partner is dropped.
  const std::int32_t high = m_nPendingHighSurrogate;
  m_nPendingHighSurrogate = 0;
  if (IsHighSurrogate(code)) {
    m_nPendingHighSurrogate = code;
    return;
  }
  if (IsLowSurrogate(code)) {
    if (high == 0)
      return;
    code = 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00);
  }
  if (code < 32 && code != kTab)
    return;
  const CString text = CodeText(code);
  if (text.IsEmpty())
    return;
  const auto *box = NodeCast<CSvgNodePgEditBox>(node);
  if (box != nullptr && box->Get_number() && !(code >= u'0' && code <= u'9')) {
    qm::MessageBox(u"숫자만 입력하세요.", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return;
  }
  if (m_nImeState == -1)
    InsertEditText(text, true);
  else if (m_nImeState == 2)
    m_nImeState = -1; // the character repeats the result just inserted
}

void CTextTyping::InsertEditText(const CString &text, bool insert) {
  const std::vector<CSvgNodeBase *> &selection = m_engine.m_selection;
  CSvgNodeBase *node = selection.empty() ? nullptr : selection.front();
  if (!IsTextKind(node))
    return;
  const bool boundary = IsWordBoundary(text);
  m_bRunOpen = !boundary;
  CQmrText *object = TextObjectOf(node);
  if (insert && object != nullptr)
    object->InsertText(text);
  if (boundary)
    CommitEdit(node);
}

void CTextTyping::OnImeComposition(std::int32_t code, std::int32_t flags) {
  CQmrText *object = TextObjectOf(Target());
  if (object == nullptr)
    return;
  if (code >= 32 || code == kTab) {
    const CString text = CodeText(code);
    if (text.IsEmpty())
      return;
    if (flags == kImeResult) {
      if (m_nImeState == 1)
        object->DeleteChars(1, false);
      InsertEditText(text, true);
      m_nImeState = m_nImeState == -1 ? 2 : 0;
    } else if (flags == kImeUpdate) {
      if (m_nImeState == 1)
        object->DeleteChars(1, false);
      if (m_nImeState == 0 || m_nImeState == 1) {
        object->InsertText(text);
        m_nImeState = 1;
      }
    }
  } else if (flags == kImeCleared) {
    object->DeleteChars(1, false);
  }
}

bool CTextTyping::OnEditKey(int key) {
  CSvgNodeBase *edited = m_engine.m_pEditedText;
  if (!m_engine.m_bTextEditing || edited == nullptr)
    return false;
  SetBlink(true);
  if (RefusesInput(edited))
    return true;
  CQmrText *object = TextObjectOf(edited);
  if (object == nullptr)
    return true;
  if (key == kKeyBackspace) {
    object->DeleteChars(1, false);
  } else if (key == kKeyEnter) {
    InsertEditText(u"\n", true);
  } else if (key == kKeyDelete) {
    if (object->caret == object->selectionAnchor || object->selectionAnchor < 0)
      object->DeleteChars(1, true);
    else
      object->DeleteChars(std::abs(object->caret - object->selectionAnchor),
                          object->caret < object->selectionAnchor);
  } else {
    for (const CaretKey &caret : kCaretKeys)
      if (caret.key == key) {
        object->MoveCaret(caret.command, m_engine.ShiftDown());
        object->GetCaretRect(true);
      }
  }
  return true;
}

void CTextTyping::CommitEdit(CSvgNodeBase *node) {
  CQmrText *text = TextObjectOf(node);
  if (text == nullptr)
    return;
  CSvgHandler *page = node->GetSvgHandler();
  CPageHistory *history = page != nullptr ? page->GetEventHandle<CPageHistory>() : nullptr;
  const CString now = text->GetNodeText();
  // An unchanged text makes no step: a press or blank after a commit would leave an empty one.
  if (now == text->GetText())
    return;
  // Input in a running view is no step of the page's history.
  if (NodeCast<CSvgNodePgEditBox>(node) != nullptr && text->InRunningView()) {
    text->SaveOriginalText();
    return;
  }
  // The record is made over the change from the kept text to the current one.
  text->SetNodeText(text->GetText());
  if (history != nullptr)
    history->BeginModifyEvent({node});
  text->SetNodeText(now);
  if (history != nullptr)
    history->EndModifyEvent({node});
  text->SaveOriginalText();
}

void CTextTyping::SetBlink(bool on) {
  m_bBlink = on;
  m_nBlinkStart = qm::MonotonicTicks();
  m_nBlinkElapsed = 0;
}

void CTextTyping::StepBlink() {
  if (m_nBlinkElapsed > kBlinkHalfPeriodMs) {
    m_bBlink = !m_bBlink;
    m_nBlinkElapsed = 0;
    m_nBlinkStart = qm::MonotonicTicks();
    return;
  }
  const std::int64_t ticksPerMs = std::max<std::int64_t>(1, qm::MonotonicFrequency() / 1000);
  m_nBlinkElapsed = (qm::MonotonicTicks() - m_nBlinkStart) / ticksPerMs;
}

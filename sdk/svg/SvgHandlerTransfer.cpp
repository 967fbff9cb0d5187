// Hidden transfers: the hidden links through which a pin is fed from the pins a list names.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <vector>

namespace {

// Types, spans and sizes are separate scales: the two fives below go to different attributes, and
// the tests compare against the literal numbers.
constexpr int kCircleArrow = 5;
constexpr int kStealthArrow = 3;
constexpr int kSpanMedium2 = 5;
constexpr int kSpanLarge2 = 2;
constexpr float kArrowSize = 5.0f;

// Deletes the lines of the hidden links that feed pin. The pin's list also holds the links it
// feeds other pins through; those belong to the other pins' lists and stay.
void RemoveHiddenLinksTo(CSvgHandler &page, CSvgNodePgPin *pin) {
  std::vector<CSvgNodePgLink *> feeding;
  for (CSvgNodePgLink *link : *pin->GetLinkList())
    if (link->Get_hidden() && link->GetToPin() == pin)
      feeding.push_back(link);
  // Deleting a link takes it out of the pin's list, hence the copy above.
  for (CSvgNodePgLink *link : feeding)
    page.DeleteObjectWithChild(link->GetParent() != nullptr ? link->GetParent() : link);
}

// Expects the line and its own link. paramFrom is the pin name as written in the entry, so
// "#a.out" stores "out".
void MarkHidden(CSvgNodePoly *line, CSvgNodePgLink *link, const CString &paramFrom) {
  line->Set_visibility(false, true);
  link->Set_hidden(true);
  link->Set_param_from(paramFrom);
  line->Set_pg_begin_arrow_type(kCircleArrow, true);
  line->Set_pg_begin_arrow_size(kArrowSize, true);
  line->Set_pg_begin_arrow_span(kSpanMedium2, true);
  line->Set_pg_end_arrow_type(kStealthArrow, true);
  line->Set_pg_end_arrow_size(kArrowSize, true);
  line->Set_pg_end_arrow_span(kSpanLarge2, true);
}

} // namespace

// Replaces the pin's whole set of hidden links: the old ones go first, then each usable "#use.pin"
// entry gets one new link. False means only that node is null or not a pin; a rejected entry is
// reported and skipped, and the result is still true.
bool CSvgHandler::SetHiddenTransfer(CSvgNodeBase *node, const char16_t *list) {
  if (node == nullptr || node->Get_pg_type() != DEF_NODE_PG_PIN)
    return false;
  auto *pin = NodeAs<CSvgNodePgPin>(node);
  CString text = list != nullptr ? list : u"";
  text.Trim();
  // Removal comes before parsing, so setting the same list twice does not double the links, and a
  // list with only bad entries leaves the pin without hidden links.
  RemoveHiddenLinksTo(*this, pin);
  if (text.IsEmpty())
    return true;

  // Without a project the message is dropped, but the entry is still skipped.
  const auto report = [this](const char16_t *pattern, const CString &subject,
                             const CString &reference) {
    if (m_pProject == nullptr)
      return;
    CString message;
    message.Format(pattern, subject);
    ReportTo(m_pProject, message, reference);
  };
  // A new link ends at the use two levels above the pin. When there is none, entries are still
  // checked and reported, but no link is made.
  CSvgNodeBase *instance = pin->GetParent();
  CSvgNodeBase *targetUse = instance != nullptr ? instance->GetParent() : nullptr;
  int position = 0;
  // The end shows as a negative position, not as an empty entry, because an entry of blanks is
  // legal and merely skipped.
  for (CString entry = text.Tokenize(u",;", position); position >= 0;
       entry = text.Tokenize(u",;", position)) {
    entry.Trim();
    if (entry.IsEmpty())
      continue;
    if (entry.Left(1) != u"#") {
      report(u"error : Set hidden transfer - pin interface using # character. (%s)", text,
             CString());
      continue;
    }
    // The first dot after the '#' splits the entry: in "#a.out" it is at 2, giving use "a" and pin
    // "out". Later dots stay in the pin name.
    const int dot = entry.Find(u'.', 1);
    if (dot < 0) {
      report(u"error : Set hidden transfer - pin interface object and variable. (%s)", entry,
             CString());
      continue;
    }
    const CString useId = entry.Mid(1, dot - 1);
    const CString pinName = entry.Mid(dot + 1);
    CSvgNodeBase *source = GetObjectFromMapList(useId);
    if (source == nullptr) {
      report(u"error : Set hidden transfer - pin interface object not found. (%s)", entry,
             CString());
      continue;
    }
    if (source->Get_pg_type() != DEF_NODE_USE) {
      report(u"error : Set hidden transfer - pin interface not support object type. (%s)", entry,
             u"#" + CString(source->Get_id()));
      continue;
    }
    CSvgNodePgPin *sourcePin = GetSymbolPinAttribute(source, pinName);
    if (sourcePin == nullptr) {
      report(u"error : Set hidden transfer - pin interface variable not found. (%s)", entry,
             u"#" + useId);
      continue;
    }
    if (targetUse == nullptr || targetUse->Get_pg_type() != DEF_NODE_USE)
      continue;
    // The line starts out with only its source end; the update below attaches it to the target
    // pin.
    CSvgNodePoly *line =
        CreateLinkAndLine(nullptr, u"0,0 0,0", 0, 0, 0, source, sourcePin, u"", u"");
    if (line == nullptr)
      continue;
    UpdateLinkAndLine(line, targetUse, pin);
    // The link is the line's first child, which is why removal deletes the link's parent.
    MarkHidden(line, NodeAs<CSvgNodePgLink>(line->GetFirstChild()), pinName);
  }
  return true;
}

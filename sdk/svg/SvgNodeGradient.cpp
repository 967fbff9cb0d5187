/*
 * Holds a gradient's kind, geometry and child stops, and turns attribute names into reads or edits
 * of them. Both attribute calls ask the base class first, look coordinates up with
 * CoordinateField, whose names depend on the current type code, and pass "stopN.name" on to a
 * child. Type code, node name and coordinates have to change together, because saving reads all
 * three. The recorded stop count limits which stops can be read, while changing the number of
 * stops counts the children afresh and then records the result.
 */
#include "sdk/svg/SvgNodeGradient.h"

#include "platform/StringNumber.h"
#include "sdk/core/ObjectId.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace {

void DeleteSubtree(CSvgNodeBase *node) {
  CSvgNodeBase *child = node->GetFirstChild();
  while (child != nullptr) {
    // The link is read before the recursion, since the child that holds it is freed there.
    CSvgNodeBase *next = child->GetNextSibling();
    DeleteSubtree(child);
    child = next;
  }
  delete node;
}

// Deletes node, its following siblings and all their descendants.
void DeleteSiblingsFrom(CSvgNodeBase *node) {
  while (node != nullptr) {
    CSvgNodeBase *next = node->GetNextSibling();
    DeleteSubtree(node);
    node = next;
  }
}

// The number and the stop attribute name of a "stopN.name" attribute name; false when the name
// does not begin with "stop" or has no '.' after its first character.
bool SplitStopName(std::u16string_view name, int &number, CString &attribute) {
  const size_t dot = name.find(u'.');
  if (!name.starts_with(u"stop") || dot == std::u16string_view::npos || dot < 1)
    return false;
  // The prefix test ran first, so the dot is at index 4 or later and dot - 4 cannot wrap below
  // zero. "stop2.offset" has its dot at 5 and gives 2 and "offset".
  number = qm::ReadInt(CString(name.substr(4, dot - 4)));
  attribute = CString(name.substr(dot + 1));
  return true;
}

// The n-th child counting from 1, only among stops when onlyStops is set; null when none.
CSvgNodeBase *NthChild(CSvgNodeBase *parent, int n, bool onlyStops) {
  if (n < 1)
    return nullptr;
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (onlyStops && child->Get_pg_type() != DEF_NODE_STOP)
      continue;
    if (--n == 0)
      return child;
  }
  return nullptr;
}

} // namespace

CSvgNodeGradient::CSvgNodeGradient() {
  Set_pg_type(DEF_NODE_LINEAR_GRADIENT);
  Set_pg_nodename(SharedText<u"linearGradient">());
}

CSvgNodeGradient::~CSvgNodeGradient() {
  DeleteSiblingsFrom(GetFirstChild());
  // The base destructor still runs after this one, so the link to the freed children is cleared
  // first.
  SetFirstChild(nullptr);
}

void CSvgNodeGradient::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  auto *gradient = dynamic_cast<CSvgNodeGradient *>(source);
  if (gradient == nullptr)
    return;
  Set_pg_type(gradient->Get_pg_type());
  m_fX1 = gradient->m_fX1;
  m_fY1 = gradient->m_fY1;
  m_fX2 = gradient->m_fX2;
  m_fY2 = gradient->m_fY2;
  // A linear gradient neither saves nor answers its radius, so the target keeps its own.
  if (gradient->Get_pg_type() != DEF_NODE_LINEAR_GRADIENT)
    m_fR = gradient->m_fR;
  m_nStopCount = gradient->m_nStopCount;
  m_svgAttributes = gradient->m_svgAttributes;
}

bool CSvgNodeGradient::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeBase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (float *field = CoordinateField(name)) {
    DescribeValue(var, field);
    return true;
  }
  int number = 0;
  CString attribute;
  // The recorded count is the upper limit here: at 0, "stop1.offset" is refused even though stops
  // exist.
  if (SplitStopName(name, number, attribute) && number >= 1 && number <= m_nStopCount)
    if (CSvgNodeBase *stop = NthChild(this, number, false))
      return stop->GetAttribute(attribute, var);
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeGradient::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  const CString text(value);
  if (CSvgNodeSvg::PageDrawsBySvgRules(*this) && m_svgAttributes.Read(key, text))
    return true;
  if (float *field = CoordinateField(name)) {
    *field = static_cast<float>(qm::ReadFloat(text));
    return true;
  }
  if (key == u"gradient-type") {
    if (text == u"linearGradient")
      SetGradientType(DEF_NODE_LINEAR_GRADIENT);
    else if (text == u"radialGradient")
      SetGradientType(DEF_NODE_RADIAL_GRADIENT);
    return true;
  }
  // This test has to stand before the general "stop" prefix below, which would accept "stop-count"
  // and do nothing, as the name has no dot.
  if (key == u"stop-count") {
    ChangeStopCount(qm::ReadInt(text));
    return true;
  }
  // From here on the name counts as taken even when it reaches no stop, as with "stop9.offset" on
  // two stops; only a stop that is found can answer false.
  if (!key.starts_with(u"stop"))
    return false;
  int number = 0;
  CString attribute;
  if (SplitStopName(key, number, attribute))
    if (CSvgNodeBase *stop = NthChild(this, number, true))
      return stop->SetAttribute(attribute, text);
  return true;
}

void CSvgNodeGradient::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  const CString indent(prefix);
  const CString id = EscapeXml(CString(Get_id()));
  CString line;
  if (CSvgNodeSvg::PageDrawsBySvgRules(*this))
    line.Format(u"%s<%s id=\"%s\"%s>", indent, Get_pg_nodename(), id, m_svgAttributes.SavedText());
  else if (Get_pg_type() == DEF_NODE_LINEAR_GRADIENT)
    line.Format(u"%s<%s id=\"%s\" x1=\"%4.2f\" y1=\"%4.2f\" x2=\"%4.2f\" y2=\"%4.2f\">", indent,
                Get_pg_nodename(), id, m_fX1, m_fY1, m_fX2, m_fY2);
  else
    line.Format(u"%s<%s id=\"%s\" cx=\"%4.2f\" cy=\"%4.2f\" fx=\"%4.2f\" fy=\"%4.2f\" "
                u"r=\"%4.2f\">",
                indent, Get_pg_nodename(), id, m_fX1, m_fY1, m_fX2, m_fY2, m_fR);
  WriteText(file, line);
  // The prefix carries any line break, as nothing here adds one: with "\n\t" each stop starts with
  // "\n\t\t". The end tag is written even without stops.
  const CString stopIndent = indent + u'\t';
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_STOP)
      child->SaveAttribute(file, stopIndent);
  line.Format(u"%s</%s>", indent, Get_pg_nodename());
  WriteText(file, line);
}

// Coordinates are overwritten even when the kind stays the same; the stops are not touched.
void CSvgNodeGradient::SetGradientType(int kind) {
  if (kind == DEF_NODE_LINEAR_GRADIENT) {
    Set_pg_type(kind);
    Set_pg_nodename(SharedText<u"linearGradient">());
    m_fX1 = m_fY1 = 0.0f;
    m_fX2 = m_fY2 = 100.0f;
    m_fR = 50.0f;
  } else if (kind == DEF_NODE_RADIAL_GRADIENT) {
    Set_pg_type(kind);
    Set_pg_nodename(SharedText<u"radialGradient">());
    m_fX1 = m_fY1 = m_fX2 = m_fY2 = 50.0f;
    m_fR = 100.0f;
  }
}

void CSvgNodeGradient::SetGraphicNode(CSvgNodeGbase *node) {
  m_pGraphicNode = node;
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_STOP)
      if (auto *stop = NodeCast<CSvgNodeStop>(child))
        stop->SetGraphicNode(node);
}

void CSvgNodeGradient::ChangeStopCount(int count) {
  const int n = std::clamp(count, 2, 5);
  int present = 0;
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_STOP)
      ++present;
  // Counted against the stops present, not the recorded count: a gradient read from a page
  // file records 0 stops however many it has. Other children (a desc) stay as they are.
  const int missing = n - present;
  // An equal number comes here too, so stops are respaced even when none is removed: two stops at
  // 0 and 100 move to 0 and 50.
  if (missing <= 0) {
    // Whole-number division: for 3 stops the step is 33 and the offsets are 0, 33 and 66, so the
    // last one stays short of 100.
    const int step = 100 / n;
    int kept = 0;
    CSvgNodeBase *previous = nullptr;
    for (CSvgNodeBase *child = GetFirstChild(); child != nullptr;) {
      CSvgNodeBase *next = child->GetNextSibling();
      auto *stop =
          child->Get_pg_type() == DEF_NODE_STOP ? dynamic_cast<CSvgNodeStop *>(child) : nullptr;
      if (stop != nullptr && kept == n) {
        if (previous != nullptr)
          previous->SetNextSibling(next);
        else
          SetFirstChild(next);
        // DeleteSiblingsFrom would free the rest of the list as well, so child is cut off from it
        // first.
        child->SetNextSibling(nullptr);
        DeleteSiblingsFrom(child);
      } else {
        if (stop != nullptr)
          stop->Set_offset(static_cast<float>(kept++ * step));
        previous = child;
      }
      child = next;
    }
  } else {
    // The step divides 100 by the stops to add, and n is added to it below. Growing from 2 to 4
    // gives 50 + 4, so the new stops stand at 0 and 54 after the old ones, whose offsets stay.
    const int step = 100 / missing;
    std::minstd_rand random(std::random_device{}());
    int offset = 0;
    for (int i = 0; i < missing; ++i) {
      CSvgNodeStop *stop = MakeStop();
      if (stop == nullptr)
        break;
      stop->Set_offset(static_cast<float>(offset));
      stop->SetGraphicNode(m_pGraphicNode);
      CString style;
      style.Format(u"stop-color:rgb(%d,%d,%d);stop-opacity:1", random() % 255, random() % 255,
                   random() % 255);
      stop->Set_style(style);
      if (CSvgHandler *handler = GetSvgHandler())
        handler->InsertObjectTail(this, stop);
      else
        AppendChild(stop);
      offset += step + n;
    }
  }
  m_nStopCount = n;
}

// The caller owns the result until it is linked into the tree. Null means the factory gave no
// stop, and whatever else it made is deleted here.
CSvgNodeStop *CSvgNodeGradient::MakeStop() {
  CSvgHandler *handler = GetSvgHandler();
  if (handler == nullptr) {
    // A gradient outside any page still edits its own stops.
    auto *stop = new CSvgNodeStop;
    stop->Set_id(MakeUniqueObjectId());
    return stop;
  }
  CSvgNodeBase *node = handler->CreateSvgObjectType(DEF_NODE_STOP, nullptr);
  auto *stop = dynamic_cast<CSvgNodeStop *>(node);
  if (stop == nullptr)
    delete node;
  return stop;
}

// name must not be null, since it is turned into a view at once; both callers test it first. The
// pointer leads into this object, and the names are case-sensitive.
float *CSvgNodeGradient::CoordinateField(const char16_t *name) {
  const std::u16string_view key(name);
  if (Get_pg_type() == DEF_NODE_LINEAR_GRADIENT) {
    if (key == u"x1")
      return &m_fX1;
    if (key == u"y1")
      return &m_fY1;
    if (key == u"x2")
      return &m_fX2;
    if (key == u"y2")
      return &m_fY2;
    return nullptr;
  }
  if (key == u"cx")
    return &m_fX1;
  if (key == u"cy")
    return &m_fY1;
  if (key == u"fx")
    return &m_fX2;
  if (key == u"fy")
    return &m_fY2;
  if (key == u"r")
    return &m_fR;
  return nullptr;
}

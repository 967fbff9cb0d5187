/*
 * Holds what graphic nodes share: stroke, placement, visibility, event texts, style and an
 * optional gradient for fill and for stroke. SetAttribute offers a name to the node base, then to
 * the stroke, placement and gradient sections, and last to its own checks; SaveAttribute writes
 * the state back in a fixed order. Reading hands out addresses of members, so a field can change
 * without its setter, and the getters for line cap, line join and shear compare against remembered
 * values to notice that. The node owns its gradients and local style, and Clone makes separate
 * copies of the gradients.
 */
#include "sdk/svg/SvgNodeGbase.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/Notice.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/SvgEvent.h"
#include "sdk/svg/SavedNumberText.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeTransform.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

namespace {

// Just these three spellings count as true; a mixed-case True or an empty text is false.
bool IsTrueText(std::u16string_view text) {
  return text == u"true"sv || text == u"TRUE"sv || text == u"1"sv;
}

float ReadNumber(const char16_t *text) {
  return static_cast<float>(qm::ReadFloat(text));
}

// A copy of the gradient with copies of its stops, kept apart from any tree; ids are kept,
// serial numbers are new.
CSvgNodeGradient *CopyGradient(CSvgNodeGradient *source) {
  // The caller gets the only pointer to the copy and must hand it to an owner, as Clone does
  // through the two gradient setters.
  auto *copy = new CSvgNodeGradient;
  copy->Clone(source);
  copy->SetSvgHandler(source->GetSvgHandler());
  // Children that are not stops are passed over, and the stops keep their order because each copy
  // is appended at the end.
  for (CSvgNodeBase *child = source->GetFirstChild(); child; child = child->GetNextSibling()) {
    auto *stop = dynamic_cast<CSvgNodeStop *>(child);
    if (stop == nullptr)
      continue;
    auto *stopCopy = new CSvgNodeStop;
    stopCopy->Clone(stop);
    stopCopy->SetSvgHandler(stop->GetSvgHandler());
    copy->AppendChild(stopCopy);
  }
  return copy;
}

} // namespace

CSvgNodeGbase::CSvgNodeGbase() {
  Set_pg_type(DEF_NODE_GBASE);
  Set_pg_nodename(SharedText<u"GBASE">());
}

// Out of line, where the owned gradient and style are complete types.
CSvgNodeGbase::~CSvgNodeGbase() = default;

// Copies the base part first, then the graphic fields if the source is a graphic node too.
// Presence flags travel with their values, so the copy saves the same optional attributes as the
// source.
void CSvgNodeGbase::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeGbase *>(source);
  if (other == nullptr)
    return;
  // The copy is finished before the setter releases the gradient held so far. A source without a
  // gradient passes null, which removes the target's own.
  SetGradientNode(other->m_pGradient != nullptr ? CopyGradient(other->m_pGradient.get()) : nullptr);
  SetStrokeGradientNode(
      other->m_pStrokeGradient != nullptr ? CopyGradient(other->m_pStrokeGradient.get()) : nullptr);
  // Patterns are held by id alone, so both nodes name the same pattern, unlike the gradients,
  // which are duplicated.
  m_fillPatternId = other->m_fillPatternId;
  m_strokePatternId = other->m_strokePatternId;
  m_bVisibility = other->m_bVisibility;
  m_bLeftOut = other->m_bLeftOut;
  const unsigned char *stroke = other->Get_stroke();
  m_strokeColor.Set(stroke[0], stroke[1], stroke[2]);
  m_fStrokeOpacity = other->m_fStrokeOpacity;
  m_fStrokeWidth = other->m_fStrokeWidth;
  m_fXTranslate = other->m_fXTranslate;
  m_fYTranslate = other->m_fYTranslate;
  m_fRotation = other->m_fRotation;
  m_fXScale = other->m_fXScale;
  m_fYScale = other->m_fYScale;
  m_fXCenter = other->m_fXCenter;
  m_fYCenter = other->m_fYCenter;
  // The matrix, the five numbers remembered with it and the flag must be copied together with the
  // placement fields above. If one were left out, GetShearMatrix could no longer match them in the
  // copy.
  std::copy(std::begin(other->m_shearMatrix), std::end(other->m_shearMatrix),
            std::begin(m_shearMatrix));
  std::copy(std::begin(other->m_shearFields), std::end(other->m_shearFields),
            std::begin(m_shearFields));
  m_bShear = other->m_bShear;
  m_fMiterLimit = other->m_fMiterLimit;
  m_bPresentMiterLimit = other->m_bPresentMiterLimit;
  // The getter is used rather than the field because it first takes in a name written into the
  // source's text since the last read.
  m_nLineCap = other->Get_stroke_linecap();
  m_nLineJoin = other->Get_stroke_linejoin();
  m_strDashArray = other->m_strDashArray;
  m_fXPosScale = other->m_fXPosScale;
  m_fYPosScale = other->m_fYPosScale;
  m_bPresentVisibility = other->m_bPresentVisibility;
  m_bPresentStroke = other->m_bPresentStroke;
  m_bPresentStrokeOpacity = other->m_bPresentStrokeOpacity;
  m_bPresentStrokeWidth = other->m_bPresentStrokeWidth;
  m_bPresentXTranslate = other->m_bPresentXTranslate;
  m_bPresentYTranslate = other->m_bPresentYTranslate;
  m_bPresentRotation = other->m_bPresentRotation;
  m_bPresentXScale = other->m_bPresentXScale;
  m_bPresentYScale = other->m_bPresentYScale;
  m_bPresentXCenter = other->m_bPresentXCenter;
  m_bPresentYCenter = other->m_bPresentYCenter;
  m_bPresentLineCap = other->m_bPresentLineCap;
  m_bPresentLineJoin = other->m_bPresentLineJoin;
  m_bPresentDashArray = other->m_bPresentDashArray;
  for (int kind = 0; kind < kEventCount; ++kind)
    m_szEvent[kind].Set(other->m_szEvent[kind].Text());
  m_bFlipVertical = other->m_bFlipVertical;
  m_bFlipHorizontal = other->m_bFlipHorizontal;
}

bool CSvgNodeGbase::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeBase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  // Names are read with underscores but set with hyphens: stroke-width is set under that name and
  // read as stroke_width.
  if (DescribeField({{u"visibility", &m_bVisibility},
                     {u"translate_x", &m_fXTranslate},
                     {u"translate_y", &m_fYTranslate},
                     {u"rotate", &m_fRotation},
                     {u"scale_x", &m_fXScale},
                     {u"scale_y", &m_fYScale},
                     {u"center_x", &m_fXCenter},
                     {u"center_y", &m_fYCenter},
                     {u"stroke_width", &m_fStrokeWidth},
                     {u"stroke_opacity", &m_fStrokeOpacity},
                     {u"pg_xpos_scale", &m_fXPosScale},
                     {u"pg_ypos_scale", &m_fYPosScale},
                     {u"stroke", &m_strokeColor},
                     {u"stroke_linecap", &m_strLineCap},
                     {u"stroke_linejoin", &m_strLineJoin},
                     {u"stroke_dasharray", &m_strDashArray}},
                    key, var))
    return true;
  // The part after the dot goes to the node's own fill gradient, so gradient.offset asks it for
  // offset. Without a gradient the name counts as unknown.
  const std::size_t dot = key.find(u'.');
  if (dot != std::u16string_view::npos && dot >= 1 && key.substr(0, dot) == u"gradient" &&
      m_pGradient != nullptr)
    return m_pGradient->GetAttribute(CString(key.substr(dot + 1)), var);
  // Clearing the type and pointer keeps a reused variable from still showing the result of an
  // earlier query.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeGbase::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value)) {
    // The gradient's id follows the node's. The base has already stored the new id here, so a node
    // renamed to g1 gives its gradient the id g1_GRAD.
    if (m_pGradient != nullptr && std::u16string_view(name) == u"id"sv) {
      CString id;
      id.Format(u"%s_GRAD", Get_id());
      m_pGradient->Set_id(id);
    }
    return true;
  }
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // The value stays a view through the sections; a text is made only where one is kept.
  const char16_t *text = value != nullptr ? value : u"";
  // The first section that takes the name ends the search. The gradient section takes whatever
  // begins with gradient, so such a name does not reach the checks below.
  if (SetStrokeAttribute(key, text) || SetPlacementAttribute(key, text) ||
      SetGradientAttribute(key, text))
    return true;
  if (key == u"visibility"sv) {
    // Another word leaves the visibility as it was, yet the attribute still counts as accepted.
    const std::u16string_view word(text);
    if (word == u"visible"sv)
      m_bVisibility = true;
    else if (word == u"hidden"sv || word == u"collapse"sv)
      m_bVisibility = false;
    return true;
  }
  if (const auto event = EventOfAttribute(key)) {
    SetEventText(*event, text);
    return true;
  }
  // The page sets these through the handler, which resolves the style and the clip path.
  if (key == u"style"sv) {
    // Returning true after the notice stops a derived class from trying the name itself; the value
    // is not stored.
    ShowNotice(u"error: Gbase::SetAttribute... style");
    return true;
  }
  if (key == u"clip-path"sv) {
    ShowNotice(u"error: Gbase::SetAttribute... clip-path");
    return true;
  }
  if (key == u"lock"sv) {
    m_bLock = IsTrueText(text);
    return true;
  }
  if (key == u"stroke-miterlimit"sv) {
    // SVG ignores a limit below 1.
    if (const float limit = ReadNumber(text); limit >= 1) {
      // A limit of 0.5, or text that reads as 0, keeps both the earlier limit and its flag, so
      // nothing new is saved.
      m_fMiterLimit = limit;
      m_bPresentMiterLimit = true;
    }
    return true;
  }
  return false;
}

bool CSvgNodeGbase::SetStrokeAttribute(std::u16string_view key, const char16_t *text) {
  // A url is resolved to a gradient or pattern only on a page drawn by SVG's rules; on other pages
  // it falls to the colour branch below.
  if (key == u"stroke"sv && std::u16string_view(text).starts_with(u"url"sv) &&
      CSvgNodeSvg::PageDrawsBySvgRules(*this)) {
    ApplyStrokeGradientUrl(*this, CString(text));
  } else if (key == u"stroke"sv) {
    // The gradient and pattern must go first, because saving prefers them to the colour and would
    // write the old url again.
    SetStrokeGradientNode(nullptr);
    m_strokePatternId.Empty();
    unsigned char color[4] = {0, 0, 0, 255};
    const int parts = ParseColorValue(text, color);
    // Three parts give a colour and leave the opacity alone; with four, the last becomes the
    // opacity, so 51 gives 51 / 255 = 0.2. Another count leaves the colour unchanged.
    if (parts == 3 || parts == 4) {
      Set_stroke(color[0], color[1], color[2], true);
      if (parts == 4)
        Set_stroke_opacity(color[3] / 255.0f, true);
    }
    // Text for no paint is kept as an opacity of 0, so the stroke needs no separate state for
    // being absent.
    if (IsNoPaintText(text))
      Set_stroke_opacity(0, true);
  } else if (key == u"stroke-width"sv) {
    Set_stroke_width(ReadNumber(text), true);
  } else if (key == u"stroke-opacity"sv) {
    Set_stroke_opacity(ReadNumber(text), true);
  } else if (key == u"stroke-dasharray"sv) {
    Set_stroke_dasharray(text, true);
  } else if (key == u"stroke-linecap"sv) {
    // An unknown word leaves the cap and its flag as they were, but the name is still taken.
    if (const auto flag = MatchLineCap(CString(text)))
      Set_stroke_linecap(*flag, true);
  } else if (key == u"stroke-linejoin"sv) {
    if (const auto flag = MatchLineJoin(CString(text)))
      Set_stroke_linejoin(*flag, true);
  } else {
    return false;
  }
  return true;
}

bool CSvgNodeGbase::SetPlacementAttribute(std::u16string_view key, const char16_t *text) {
  // This test has to come before the general transform branch, which has the same key and reads
  // the translate, rotate and scale form. A matrix that does not parse changes nothing.
  if (key == u"transform"sv && std::u16string_view(text).starts_with(u"matrix("sv)) {
    // A shear saved from a drawing by SVG's rules.
    if (const std::optional<qm::gfx::Matrix3x2> matrix = ParseSvgTransformList(CString(text)))
      SetNodeTransform(*this, *matrix);
    return true;
  }
  if (key == u"transform"sv) {
    ParseTransformAttribute(text, m_fXTranslate, m_fYTranslate, m_fRotation, m_fXScale, m_fYScale);
    // The parser fills five numbers at once, so their five flags are raised together, whichever
    // parts the text named.
    m_bPresentXTranslate = m_bPresentYTranslate = m_bPresentRotation = true;
    m_bPresentXScale = m_bPresentYScale = true;
    return true;
  }
  // Built once: each row names its member, so no call makes the table again.
  struct FloatName {
    std::u16string_view name;
    float CSvgNodeGbase::*value;
    bool CSvgNodeGbase::*present;
    // What the presence flag becomes when the name is set: true for the centre, false for a single
    // translate, rotate or scale number.
    bool flag;
  };
  static constexpr FloatName kFloats[] = {
      {u"translate-x", &CSvgNodeGbase::m_fXTranslate, &CSvgNodeGbase::m_bPresentXTranslate, false},
      {u"translate-y", &CSvgNodeGbase::m_fYTranslate, &CSvgNodeGbase::m_bPresentYTranslate, false},
      {u"rotate", &CSvgNodeGbase::m_fRotation, &CSvgNodeGbase::m_bPresentRotation, false},
      {u"scale-x", &CSvgNodeGbase::m_fXScale, &CSvgNodeGbase::m_bPresentXScale, false},
      {u"scale-y", &CSvgNodeGbase::m_fYScale, &CSvgNodeGbase::m_bPresentYScale, false},
      {u"pg-xcenter", &CSvgNodeGbase::m_fXCenter, &CSvgNodeGbase::m_bPresentXCenter, true},
      {u"center-x", &CSvgNodeGbase::m_fXCenter, &CSvgNodeGbase::m_bPresentXCenter, true},
      {u"pg-ycenter", &CSvgNodeGbase::m_fYCenter, &CSvgNodeGbase::m_bPresentYCenter, true},
      {u"center-y", &CSvgNodeGbase::m_fYCenter, &CSvgNodeGbase::m_bPresentYCenter, true},
  };
  for (const FloatName &field : kFloats) {
    if (key == field.name) {
      // A new translate, rotate or scale number no longer equals the one remembered with a shear,
      // so the matrix drops out and the five numbers apply again. The centre is not part of that
      // comparison.
      this->*field.value = ReadNumber(text);
      this->*field.present = field.flag;
      return true;
    }
  }
  // These four have no presence flag; saving compares them with their defaults, 1 for the scales
  // and false for the flips.
  if (key == u"pg-xpos-scale"sv)
    m_fXPosScale = ReadNumber(text);
  else if (key == u"pg-ypos-scale"sv)
    m_fYPosScale = ReadNumber(text);
  else if (key == u"pg-flip-vertical"sv)
    m_bFlipVertical = IsTrueText(text);
  else if (key == u"pg-flip-horizontal"sv)
    m_bFlipHorizontal = IsTrueText(text);
  else
    return false;
  return true;
}

bool CSvgNodeGbase::SetGradientAttribute(std::u16string_view key, const char16_t *text) {
  if (key == u"gradient"sv) {
    // Text that is not a true word removes the gradient. Switching on a node that already has one
    // keeps it with its stops.
    if (!IsTrueText(text)) {
      SetGradientNode(nullptr);
    } else if (m_pGradient == nullptr) {
      // Switched on, the node fills with a gradient of its own from yellow to red.
      if (CSvgHandler *handler = GetSvgHandler()) {
        CString id;
        // The id has the same form that SetAttribute gives on a rename, so the two stay in step.
        id.Format(u"%s_GRAD", Get_id());
        SetGradientNode(handler->CreateGradient(DEF_NODE_LINEAR_GRADIENT, id, u"rgb(255,255,0)",
                                                u"rgb(255,0,0)"));
      }
    }
    return true;
  }
  // The word gradient has 8 characters, so cutting at 9 also drops the separator: gradient.offset
  // becomes offset.
  if (!key.starts_with(u"gradient"sv))
    return false;
  // "gradient.offset" and its like go to the node's own gradient, the separator dropped.
  if (m_pGradient != nullptr)
    m_pGradient->SetAttribute(CString(key.substr(std::min<std::size_t>(key.size(), 9))), text);
  // The name is accepted even when there is no gradient to receive it; the value is then dropped.
  return true;
}

// Writes the base's attributes first, then the graphic ones in a fixed order. Stroke, stroke
// opacity, stroke width, transform and centre are written for each node; the others appear only
// when given or different from their default.
void CSvgNodeGbase::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeBase::SaveAttribute(file, prefix);
  if (!m_bVisibility)
    WriteAttribute(file, prefix, u"visibility", u"hidden");
  // The colour is the fallback: a stroke gradient replaces it with its url, and a pattern id does
  // so when there is no gradient.
  CString stroke = ColorToRgbText(Get_stroke());
  if (m_pStrokeGradient != nullptr)
    stroke.Format(u"url(#%s)", m_pStrokeGradient->Get_id());
  else if (!m_strokePatternId.IsEmpty())
    stroke.Format(u"url(#%s)", m_strokePatternId.GetString());
  if (WritesInherited(kInheritsStroke)) {
    WriteAttribute(file, prefix, u"stroke", u"inherit");
    WriteAttribute(file, prefix, u"stroke-opacity", u"inherit");
  } else {
    WriteAttribute(file, prefix, u"stroke", stroke);
    WriteAttribute(file, prefix, u"stroke-opacity", NumberText(u"%g", m_fStrokeOpacity));
  }
  // Both branches are views so that they share one type. The number's temporary text lives until
  // the call ends, which keeps its view valid.
  WriteAttribute(file, prefix, u"stroke-width",
                 WritesInherited(kInheritsStrokeWidth)
                     ? std::u16string_view(u"inherit")
                     : std::u16string_view(NumberText(u"%g", m_fStrokeWidth)));
  // The transform's text in place: five numbers of at most a dozen units each ("%g" of a float)
  // with their words.
  char16_t transform[128];
  std::size_t length = 0;
  auto add = [&transform, &length](std::u16string_view piece) {
    // At a dozen units a number, the longer form takes 31 units of words and 5 x 12 of numbers, 91
    // in all. The matrix form takes 13 and 6 x 12, which is 85. Adding a number or a word means
    // checking the size of 128 again.
    assert(length + piece.size() <= std::size(transform));
    length += piece.copy(transform + length, std::size(transform) - length);
  };
  // The matrix is written only while it still fits the placement; a node moved or turned since
  // then is written by its five numbers.
  if (const float *shear = GetShearMatrix()) {
    add(u"matrix(");
    for (int i = 0; i < 6; ++i) {
      if (i > 0)
        add(u" ");
      add(NumberText(u"%g", shear[i]));
    }
    add(u")");
  } else {
    add(u"translate(");
    add(NumberText(u"%g", m_fXTranslate));
    add(u",");
    add(NumberText(u"%g", m_fYTranslate));
    add(u") rotate(");
    add(NumberText(u"%g", m_fRotation));
    add(u") scale(");
    add(NumberText(u"%g", m_fXScale));
    add(u", ");
    add(NumberText(u"%g", m_fYScale));
    add(u")");
  }
  WriteAttribute(file, prefix, u"transform", std::u16string_view(transform, length));
  WriteAttribute(file, prefix, u"pg-xcenter", NumberText(u"%g", m_fXCenter));
  WriteAttribute(file, prefix, u"pg-ycenter", NumberText(u"%g", m_fYCenter));
  // The cap is written only when it was given, and a value other than round or square comes out as
  // butt.
  if (m_bPresentLineCap) {
    const int cap = Get_stroke_linecap();
    WriteAttribute(file, prefix, u"stroke-linecap",
                   cap == kLineCapRound    ? u"round"
                   : cap == kLineCapSquare ? u"square"
                                           : u"butt");
  }
  if (m_bPresentLineJoin) {
    const int join = Get_stroke_linejoin();
    WriteAttribute(file, prefix, u"stroke-linejoin",
                   join == kLineJoinRound   ? u"round"
                   : join == kLineJoinBevel ? u"bevel"
                                            : u"miter");
  }
  if (m_bPresentDashArray)
    WriteAttribute(file, prefix, u"stroke-dasharray", m_strDashArray);
  if (m_bPresentMiterLimit)
    WriteAttribute(file, prefix, u"stroke-miterlimit", NumberText(u"%g", m_fMiterLimit));
  // The array index is the event kind, so the events are written in the order of the kinds and
  // empty ones are skipped.
  for (int kind = 0; kind < kEventCount; ++kind)
    if (!m_szEvent[kind].IsEmpty())
      WriteAttribute(file, prefix, EventAttribute(SvgEventKind(kind)).data(),
                     m_szEvent[kind].Text());
  if (m_pLocalStyle != nullptr) {
    const CString style = m_pLocalStyle->GetSavedStyleValue(true);
    if (!style.IsEmpty())
      WriteAttribute(file, prefix, u"style", style);
  }
  if (!m_strClipPath.IsEmpty())
    WriteAttribute(file, prefix, u"clip-path", m_strClipPath);
  if (m_fXPosScale != 1)
    WriteAttribute(file, prefix, u"pg-xpos-scale", NumberText(u"%g", m_fXPosScale));
  if (m_fYPosScale != 1)
    WriteAttribute(file, prefix, u"pg-ypos-scale", NumberText(u"%g", m_fYPosScale));
  if (m_bFlipVertical)
    WriteAttribute(file, prefix, u"pg-flip-vertical", u"true");
  if (m_bFlipHorizontal)
    WriteAttribute(file, prefix, u"pg-flip-horizontal", u"true");
  // A shape the user locked stays locked when the page is read again.
  if (m_bLock)
    WriteAttribute(file, prefix, u"lock", u"true");
}

// Keeps a matrix that the five placement numbers cannot express, with a snapshot of those numbers.
// The placement fields must be set before this call, since a later change to one of them makes
// GetShearMatrix ignore the matrix.
void CSvgNodeGbase::SetShearMatrix(const float (&matrix)[6]) {
  std::copy(std::begin(matrix), std::end(matrix), std::begin(m_shearMatrix));
  const float fields[5] = {m_fXTranslate, m_fYTranslate, m_fRotation, m_fXScale, m_fYScale};
  std::copy(std::begin(fields), std::end(fields), std::begin(m_shearFields));
  m_bShear = true;
}

// Gives the matrix only while the five numbers equal the snapshot exactly, otherwise null. Nothing
// is erased on a mismatch, so putting the old numbers back makes the matrix count again. The
// pointer leads into the node and must not outlive it.
const float *CSvgNodeGbase::GetShearMatrix() const {
  const float fields[5] = {m_fXTranslate, m_fYTranslate, m_fRotation, m_fXScale, m_fYScale};
  return m_bShear && std::equal(std::begin(fields), std::end(fields), std::begin(m_shearFields))
             ? m_shearMatrix
             : nullptr;
}

// Stores a call to the function, its name followed by (), rather than the script. A null or empty
// script passes an empty text, which clears the event. Unknown functions and the two task events
// are ignored.
void CSvgNodeGbase::SetEventScript(const char16_t *functionName, const char16_t *scriptText) {
  const auto event = EventOfFunction(functionName);
  if (!event || *event == kOnTask || *event == kOnTaskView)
    return;
  CString text;
  if (scriptText != nullptr && scriptText[0] != u'\0')
    text.Format(u"%s()", functionName);
  SetEventText(*event, text);
}

// Takes ownership of the gradient and releases the one held before; null removes it. The
// comparison is needed because resetting to the pointer already held would delete the object and
// keep its address. The link back to this node is set even when the gradient is unchanged.
void CSvgNodeGbase::SetGradientNode(CSvgNodeGradient *gradient) {
  if (gradient != m_pGradient.get())
    m_pGradient.reset(gradient);
  if (m_pGradient != nullptr)
    m_pGradient->SetGraphicNode(this);
}

// Owns its gradient in the same way as the fill, but sets no link back to the node.
void CSvgNodeGbase::SetStrokeGradientNode(CSvgNodeGradient *gradient) {
  if (gradient != m_pStrokeGradient.get())
    m_pStrokeGradient.reset(gradient);
}

// Gives 0 for a node without a fill gradient, so a caller need not test for one first.
int CSvgNodeGbase::GetGradientType() const {
  return m_pGradient != nullptr ? m_pGradient->Get_pg_type() : 0;
}

// Takes ownership of the style, with the same guard against being given the one it already holds.
void CSvgNodeGbase::Set_pg_local_style(CSvgNodeResource *resource) {
  if (resource != m_pLocalStyle.get())
    m_pLocalStyle.reset(resource);
}

CString CSvgNodeGbase::GetStyleValue(bool inlineForm) {
  return m_pLocalStyle != nullptr ? CString(m_pLocalStyle->GetStyleValue(inlineForm)) : CString();
}

unsigned char *CSvgNodeGbase::Get_stroke() {
  return m_strokeColor.Get();
}

void CSvgNodeGbase::Set_stroke(unsigned char red, unsigned char green, unsigned char blue,
                               bool present) {
  // A stroke gradient or pattern is left in place and still wins when saving, so a caller that
  // wants the plain colour must clear them, as SetStrokeAttribute does.
  m_strokeColor.Set(red, green, blue);
  m_bPresentStroke = present;
}

// GetAttribute hands out the address of the cap's text, so it can change without a setter.
// Comparing it with the text parsed last notices this, and the parser runs once for each change.
int CSvgNodeGbase::Get_stroke_linecap() {
  if (m_strLineCap != m_strLineCapParsed) {
    m_strLineCapParsed = m_strLineCap;
    m_nLineCap = ParseLineCap(m_strLineCapParsed);
  }
  return m_nLineCap;
}

// Works like the cap: the join's text is parsed again only after it has changed.
int CSvgNodeGbase::Get_stroke_linejoin() {
  if (m_strLineJoin != m_strLineJoinParsed) {
    m_strLineJoinParsed = m_strLineJoin;
    m_nLineJoin = ParseLineJoin(m_strLineJoinParsed);
  }
  return m_nLineJoin;
}

// The text is kept as given, without checking its numbers. With the flag false it is stored but
// not saved.
void CSvgNodeGbase::Set_stroke_dasharray(const char16_t *text, bool present) {
  m_strDashArray = text;
  m_bPresentDashArray = present;
}

std::u16string CSvgNodeGbase::NumberText(const char16_t *format, float value) {
  return SavedNumberText(format, value);
}

// The capacity counts the terminator, so an array of 64 units holds at most 63 of the text and the
// rest is cut.
void CSvgNodeGbase::CopyText(char16_t *dest, std::size_t capacity, const char16_t *text) {
  CopyFixedText(dest, capacity, text);
}

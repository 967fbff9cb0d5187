/*
 * Holds the data of a page's root element, reads and writes it as attributes, and works out how
 * the viewBox maps onto the page. SetAttribute offers each name to the graphic base first and
 * keeps the viewBox and aspect texts as read; they are parsed anew whenever a size or transform is
 * asked for. The drawing-rules mark kept here governs other nodes too: they reach it through their
 * page with PageDrawsBySvgRules. A gradient stop asks for it while its offset is being read, so
 * the mark must be set on the root before such children are read.
 */
#include "sdk/svg/SvgNodeSvg.h"

#include "platform/StringNumber.h"
#include "sdk/core/SharedText.h"
#include "sdk/svg/SavedNumberText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Shared by reading and saving, so the mark that is written is the one recognised on the way back.
constexpr char16_t kSvgRulesText[] = u"svg";

// Copies the whole array, terminator included. The shared N makes the compiler refuse two arrays
// of different sizes.
template <std::size_t N> void CopyArray(char16_t (&dest)[N], const char16_t (&source)[N]) {
  std::copy(std::begin(source), std::end(source), std::begin(dest));
}

// A page size in CSS pixels: a number with no unit or one of px, pt, pc, mm, cm and in (96
// pixels to the inch); an unknown unit leaves the number as it stands. Nothing for a
// percentage, which only the reader of the whole root can resolve.
std::optional<float> ReadPageLength(const CString &text) {
  const char16_t *start = text;
  const char16_t *end = start;
  // The reader leaves end behind the number, so the rest is the unit: "72pt" leaves "pt" and gives
  // 72 * 96 / 72 = 96 pixels.
  const double number = qm::ReadDouble(start, &end);
  std::u16string_view unit(end);
  while (!unit.empty() && (unit.back() == u' ' || unit.back() == u'\t'))
    unit.remove_suffix(1);
  if (unit == u"%")
    return std::nullopt;
  const struct {
    std::u16string_view name;
    double pixels;
  } units[] = {{u"px", 1.0},         {u"pt", 96.0 / 72.0}, {u"pc", 16.0},
               {u"mm", 96.0 / 25.4}, {u"cm", 96.0 / 2.54}, {u"in", 96.0}};
  for (const auto &known : units)
    if (unit == known.name)
      return static_cast<float>(number * known.pixels);
  return static_cast<float>(number);
}

} // namespace

CSvgNodeSvg::CSvgNodeSvg() {
  Set_pg_type(DEF_NODE_SVG);
  Set_pg_nodename(SharedText<u"svg">());
}

CSvgNodeSvg::~CSvgNodeSvg() = default;

void CSvgNodeSvg::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  // A source of another node type has given its graphic part by now and has nothing more to copy.
  auto *other = dynamic_cast<CSvgNodeSvg *>(source);
  if (other == nullptr)
    return;
  CopyArray(m_szClassName, other->m_szClassName);
  CopyArray(m_szName, other->m_szName);
  CopyArray(m_szLibraryName, other->m_szLibraryName);
  CopyArray(m_szPath, other->m_szPath);
  CopyArray(m_szCreateTime, other->m_szCreateTime);
  m_fWidth = other->m_fWidth;
  m_fHeight = other->m_fHeight;
  m_bPresentWidth = other->m_bPresentWidth;
  m_bPresentHeight = other->m_bPresentHeight;
  m_strViewBox = other->m_strViewBox;
  m_strPreserveAspectRatio = other->m_strPreserveAspectRatio;
  m_bSvgRules = other->m_bSvgRules;
}

bool CSvgNodeSvg::SetAttribute(const char16_t *name, const char16_t *value) {
  // A name the base accepts ends here, so the names below are reached only when the base refuses
  // them.
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"pg-classname")
    Set_pg_classname(value);
  else if (key == u"pg-name")
    Set_pg_name(value);
  else if (key == u"pg-create-time")
    Set_pg_create_time(value);
  else if (key == u"pg-libraryname")
    Set_pg_libraryname(value);
  else if (key == u"pg-path")
    Set_pg_path(value);
  else if (key == u"viewBox")
    m_strViewBox = value;
  else if (key == u"preserveAspectRatio")
    m_strPreserveAspectRatio = value;
  else if (key == u"pg-drawing-rules")
    m_bSvgRules = std::u16string_view(value != nullptr ? value : u"") == kSvgRulesText;
  else if (key == u"width" || key == u"height") {
    // A percentage gives no length: the size and its present flag stay as they were, yet the name
    // still counts as known and the answer is true.
    if (const std::optional<float> length = ReadPageLength(CString(value)))
      key == u"width" ? Set_width(*length, true) : Set_height(*length, true);
  } else
    return false;
  return true;
}

void CSvgNodeSvg::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  const CString lead(prefix);
  // This build's host carries no version resource, so the version text is empty.
  WriteText(file, lead + u"\n\tquillmar-version=\"\"\n");
  WriteText(file, lead + u"\txmlns=\"http://www.w3.org/2000/svg\"\n");
  WriteText(file, lead + u"\txmlns:xlink=\"http://www.w3.org/1999/xlink\"\n");
  const struct {
    const char16_t *name;
    const char16_t *text;
  } texts[] = {{u"pg-classname", m_szClassName},
               {u"pg-name", m_szName},
               {u"pg-libraryname", m_szLibraryName},
               {u"pg-create-time", m_szCreateTime}};
  for (const auto &item : texts) {
    // An empty text writes no line at all, so an absent attribute stays absent after saving.
    if (item.text[0] == u'\0')
      continue;
    CString line;
    line.Format(u"%s\t%s=\"%s\"\n", lead, item.name, EscapeXml(CString(item.text)));
    WriteText(file, line);
  }
  const struct {
    const char16_t *name;
    float value;
    bool present;
  } sizes[] = {{u"width", m_fWidth, m_bPresentWidth}, {u"height", m_fHeight, m_bPresentHeight}};
  for (const auto &item : sizes) {
    // The flag decides, not the number: a size of 0 set as present is written, while one set with
    // present false serves the calculations but is not saved.
    if (!item.present)
      continue;
    CString line;
    // A drawing by SVG's rules keeps a fractional size: rounded, it would draw a row or a
    // column more or less.
    if (m_bSvgRules)
      line.Format(u"%s\t%s=\"%s\"\n", lead, item.name,
                  CString(SavedNumberText(u"%g", item.value).c_str()));
    else
      // Whole units without the padding of a fixed width: a length with a blank before it is
      // no SVG length, and other readers refuse it.
      line.Format(u"%s\t%s=\"%.0f\"\n", lead, item.name, item.value);
    WriteText(file, line);
  }
  const struct {
    const char16_t *name;
    CString text;
  } drawing[] = {{u"viewBox", m_strViewBox},
                 {u"preserveAspectRatio", m_strPreserveAspectRatio},
                 {u"pg-drawing-rules", m_bSvgRules ? CString(kSvgRulesText) : CString()}};
  for (const auto &item : drawing) {
    // Without SVG's rules the mark's text is empty and its line is left out, so a missing line
    // means the page's own rules.
    if (item.text.IsEmpty())
      continue;
    CString line;
    line.Format(u"%s\t%s=\"%s\"\n", lead, item.name, EscapeXml(item.text));
    WriteText(file, line);
  }
}

bool CSvgNodeSvg::PageDrawsBySvgRules(const CSvgNodeBase &node) {
  // A node outside a page, or in a page whose root is not of this type, counts as drawn by the
  // page's own rules.
  const CSvgHandler *page = node.GetSvgHandler();
  const auto *root = page != nullptr ? NodeCast<CSvgNodeSvg>(page->GetRootObject()) : nullptr;
  return root != nullptr && root->m_bSvgRules;
}

bool CSvgNodeSvg::ReadViewBox(double box[4]) const {
  int pos = 0;
  for (int i = 0; i < 4; ++i) {
    // Commas and blanks both separate, so "0,0,100,50" and "0 0 100 50" read alike. Tokenize turns
    // pos negative when no number is left; box may then be partly filled, so callers must not use
    // it after false. Anything past the fourth number is ignored.
    const CString token = m_strViewBox.Tokenize(u", \t\r\n", pos);
    if (pos < 0)
      return false;
    box[i] = qm::ReadDouble(token);
  }
  return box[2] > 0 && box[3] > 0;
}

qm::gfx::SizeF CSvgNodeSvg::ViewportSize() const {
  double box[4];
  if (ReadViewBox(box))
    return {float(box[2]), float(box[3])};
  return {m_fWidth, m_fHeight};
}

qm::gfx::Matrix3x2 CSvgNodeSvg::ViewBoxTransform() const {
  return ViewBoxMapping(m_strViewBox, m_strPreserveAspectRatio, m_fWidth, m_fHeight);
}

// Example: viewBox "0 0 100 50" on a 200 by 200 box gives factors 2 and 4. With meet the scale is
// 2, the content is 200 by 100, and half of the 100 left over puts it at y 50. With slice the
// scale is 4, the content is 400 wide, and half of -200 puts it at x -100. With "none" both
// factors stay and the content is stretched.
qm::gfx::Matrix3x2 CSvgNodeSvg::ViewBoxMapping(const CString &viewBox, const CString &aspect,
                                               double width, double height) {
  double box[4];
  int pos = 0;
  for (double &number : box) {
    const CString token = viewBox.Tokenize(u", \t\r\n", pos);
    if (pos < 0)
      return {};
    number = qm::ReadDouble(token);
  }
  // Written as negated comparisons so that a NaN fails as well; past this line the divisions below
  // have positive divisors.
  if (!(box[2] > 0 && box[3] > 0) || !(width > 0 && height > 0))
    return {};
  pos = 0;
  // "[defer] <align> [meet | slice]", xMidYMid meet when left out.
  CString align(u"xMidYMid");
  bool slice = false;
  // An empty text turns pos negative at once, so the defaults stand. If several words could be the
  // alignment, the last one wins.
  for (CString word = aspect.Tokenize(u" \t\r\n", pos); pos >= 0;
       word = aspect.Tokenize(u" \t\r\n", pos)) {
    if (word == u"slice")
      slice = true;
    else if (word != u"meet" && word != u"defer")
      align = word;
  }
  double sx = width / box[2];
  double sy = height / box[3];
  double tx = -box[0] * sx;
  double ty = -box[1] * sy;
  if (align != u"none") {
    // The smaller factor shows the whole viewBox and leaves space on one axis; the larger fills
    // the box and lets the content run over, which makes the space left over negative.
    const double scale = slice ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = scale;
    // The share of the space left over that goes before the content, by axis.
    const auto share = [&](std::u16string_view axis) {
      const std::u16string_view text = align.View();
      if (text.find(std::u16string(axis) + u"Min") != std::u16string_view::npos)
        return 0.0;
      if (text.find(std::u16string(axis) + u"Max") != std::u16string_view::npos)
        return 1.0;
      // Reached for Mid and also for any word that names neither Min nor Max on this axis, so an
      // unknown alignment centres.
      return 0.5;
    };
    // The first term brings the viewBox's corner to 0, the second places the content in the space
    // left over. The axis letters follow the spelling of the alignment names, small x and capital
    // Y: "xMinYMax" gives shares 0 and 1.
    tx = -box[0] * scale + (width - box[2] * scale) * share(u"x");
    ty = -box[1] * scale + (height - box[3] * scale) * share(u"Y");
  }
  return {float(sx), 0, 0, float(sy), float(tx), float(ty)};
}

void CSvgNodeSvg::Set_pg_classname(const char16_t *text) {
  // The capacity comes from the array itself, so changing its size in the class moves the cut with
  // it.
  CopyText(m_szClassName, std::size(m_szClassName), text);
}

void CSvgNodeSvg::Set_pg_name(const char16_t *text) {
  CopyText(m_szName, std::size(m_szName), text);
}

void CSvgNodeSvg::Set_pg_libraryname(const char16_t *text) {
  CopyText(m_szLibraryName, std::size(m_szLibraryName), text);
}

void CSvgNodeSvg::Set_pg_path(const char16_t *text) {
  CopyText(m_szPath, std::size(m_szPath), text);
}

void CSvgNodeSvg::Set_pg_create_time(const char16_t *text) {
  CopyText(m_szCreateTime, std::size(m_szCreateTime), text);
}

// Value and flag are set together, so a caller must say each time whether the size is to be saved.
void CSvgNodeSvg::Set_width(float width, bool present) {
  m_fWidth = width;
  m_bPresentWidth = present;
}

void CSvgNodeSvg::Set_height(float height, bool present) {
  m_fHeight = height;
  m_bPresentHeight = present;
}

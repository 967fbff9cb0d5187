/*
 * Holds a contour chart's grid of values, the labels of each cell and the drawing settings, and
 * moves them to and from text attributes. The shape exists twice: m_subdivision and m_nLabelNum
 * can be written in place by callers, while m_nGridX, m_nGridY and m_nLabelsPerCell describe the
 * arrays as built. SyncGrid brings the two together and runs before the grid is read or written by
 * attribute. Arrays whose address has left the node are retired instead of freed when the grid is
 * rebuilt, so old holders still point at valid memory. Setting the shape clears the contents, so
 * it has to come before the data.
 */
#include "sdk/svg/SvgNodePgTrendContour.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/LabelFormat.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/TransformParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// Eighteen colours from dark blue through near white to dark red. They are separated by ";"
// because the commas belong to rgb(). The literals join into one string, so each line but the last
// must end with its own ";".
constexpr char16_t kDefaultColorRamp[] =
    u"rgb(10,50,120);rgb(15,75,165);rgb(30,110,200);rgb(60,160,240);rgb(80,180,250);"
    u"rgb(130,210,255);rgb(160,240,255);rgb(200,250,255);rgb(230,255,255);rgb(255,250,220);"
    u"rgb(255,232,120);rgb(255,192,60);rgb(255,160,0);rgb(255,96,0);rgb(255,50,0);"
    u"rgb(225,20,0);rgb(192,0,0);rgb(165,0,0)";

const char16_t *Text(const char16_t *value) {
  return value != nullptr ? value : u"";
}

// The pieces of a "," list in order, empty pieces kept; a text that ends with "," has no last
// piece.
std::vector<CString> SplitAtCommas(const CString &text) {
  // For example "1,,3," gives "1", "" and "3": after the last comma start equals the length and
  // the loop ends.
  std::vector<CString> pieces;
  int start = 0;
  while (start < text.GetLength()) {
    const int comma = text.Find(u',', start);
    if (comma < 0) {
      pieces.push_back(text.Mid(start));
      break;
    }
    pieces.push_back(text.Mid(start, comma - start));
    start = comma + 1;
  }
  return pieces;
}

// Builds the dimension text, such as "[5][5]", against which SubscriptsToFlatIndex resolves a
// cell's subscripts.
CString Shape(int x, int y) {
  CString text;
  text.Format(u"[%d][%d]", x, y);
  return text;
}

CString Shape(int x, int y, int n) {
  CString text;
  text.Format(u"[%d][%d][%d]", x, y, n);
  return text;
}

} // namespace

CSvgNodePgTrendContour::CSvgNodePgTrendContour()
    : m_strDrawShape(u"rect"), m_strXaxisFontFamily(u"arial"), m_strYaxisFontFamily(u"arial"),
      m_strValueFontFamily(u"arial"), m_strColorElevation(kDefaultColorRamp),
      m_strDrawType(u"contour"), m_strSolidType(u"rect") {
  Set_pg_type(DEF_NODE_PG_CONTOUR);
  Set_pg_nodename(SharedText<u"pg-trend-contour">());
  m_fill.rgb[0] = m_fill.rgb[1] = m_fill.rgb[2] = 200;
  // The text and its parsed copy start out equal, so no edit is pending for Get_value_format.
  m_valueFormat.text = m_valueFormat.parsed = u"number";
  // Builds the first arrays, 25 cells. Nothing has been handed out yet, so no rebuild is reported.
  Set_subdivision(5, 5);
}

CSvgNodePgTrendContour::~CSvgNodePgTrendContour() = default;

// ---- Grid and labels

void CSvgNodePgTrendContour::RebuildData() {
  // A caller may still write through the old address, so a handed-out array moves to the retired
  // list. An array nobody has seen is simply freed by the reset below.
  if (m_pData != nullptr && m_bDataHandedOut)
    m_retiredData.push_back(std::move(m_pData));
  m_pData.reset();
  // The flag belongs to one array; nobody holds the address of the next one yet.
  m_bDataHandedOut = false;
  // The new cells start at zero and old values are not carried over. A side of 0 leaves no array,
  // which is why the other methods test m_pData for null.
  if (m_nGridX > 0 && m_nGridY > 0)
    m_pData = std::make_unique<double[]>(CellCount());
}

void CSvgNodePgTrendContour::RebuildLabels() {
  if (m_pLabels != nullptr && m_bLabelsHandedOut)
    m_retiredLabels.push_back(std::move(m_pLabels));
  m_pLabels.reset();
  m_bLabelsHandedOut = false;
  // Records the count this array is built with, so that SyncGrid can notice a later in-place
  // change of m_nLabelNum.
  m_nLabelsPerCell = m_nLabelNum;
  if (LabelCount() > 0)
    m_pLabels = std::make_unique<CString[]>(LabelCount());
}

void CSvgNodePgTrendContour::Set_subdivision(int x, int y) {
  // Negative sides become 0, which gives a grid without arrays.
  x = std::max(x, 0);
  y = std::max(y, 0);
  // Multiplied in 64 bits, since two valid ints can overflow: 70000 by 70000 is 4900000000.
  const std::int64_t cells = std::int64_t(x) * y;
  if (cells > kMaxCells) {
    CString message;
    message.Format(u"error : subdivision (%d,%d) over the size of a contour grid (%d cells)", x, y,
                   kMaxCells);
    ReportToProject(GetSvgHandler(), message);
    // The refused shape may already stand in m_subdivision through an in-place write. Putting the
    // real shape back keeps SyncGrid from trying it again at every call.
    m_subdivision[0] = m_nGridX;
    m_subdivision[1] = m_nGridY;
    return;
  }
  // Must be read before the rebuilds, which clear both flags.
  const bool bound =
      (m_pData != nullptr && m_bDataHandedOut) || (m_pLabels != nullptr && m_bLabelsHandedOut);
  m_subdivision[0] = m_nGridX = x;
  m_subdivision[1] = m_nGridY = y;
  // Runs even when the shape is unchanged, so setting 5 by 5 on a 5 by 5 grid still zeroes the
  // values and empties the labels.
  RebuildData();
  RebuildLabels();
  if (bound)
    ReportRebuilt();
}

void CSvgNodePgTrendContour::ReportRebuilt() {
  // Holders of the old addresses still reach valid memory, but no longer the grid.
  CString message;
  // Called after the rebuild, so the message names the new shape.
  message.Format(u"warning : contour grid rebuilt as (%d,%d,%d); bound values must be bound "
                 u"again",
                 m_nGridX, m_nGridY, m_nLabelsPerCell);
  ReportToProject(GetSvgHandler(), message, CString(Get_id()));
}

int *CSvgNodePgTrendContour::Get_subdivision() {
  // The caller gets the node's own two ints. What it writes there takes effect at the next
  // SyncGrid.
  SyncGrid();
  return m_subdivision;
}

void CSvgNodePgTrendContour::Set_label_num(int count) {
  // A count outside the range changes nothing; the existing labels stay.
  if (count < 0) {
    qm::MessageBox(u"라벨의 개수는 음수가 될 수 없습니다.", CString(), qm::MB_OK);
    return;
  }
  if (count > kMaxLabelNum) {
    // The message spells out the limit of 4 itself, so it has to change together with
    // kMaxLabelNum.
    qm::MessageBox(u"라벨의 개수는 최대 4개입니다.", CString(), qm::MB_OK);
    return;
  }
  // Read before RebuildLabels clears the flag. The values are not touched here, but every label
  // starts empty again.
  const bool bound = m_pLabels != nullptr && m_bLabelsHandedOut;
  m_nLabelNum = count;
  RebuildLabels();
  if (bound)
    ReportRebuilt();
}

int CSvgNodePgTrendContour::Get_label_num() {
  SyncGrid();
  return m_nLabelNum;
}

void CSvgNodePgTrendContour::SyncGrid() {
  // Comes first because a rebuild below takes its label count from m_nLabelNum. A bad count
  // written in place falls back to the one in use.
  if (m_nLabelNum < 0 || m_nLabelNum > kMaxLabelNum)
    m_nLabelNum = m_nLabelsPerCell;
  // If a holder writes 8 into the first side of a 5 by 5 grid, the shapes differ and the grid
  // becomes 8 by 5 with 40 zero cells. Set_subdivision rebuilds the labels too, so the label count
  // needs checking only when the shape is unchanged.
  if (m_subdivision[0] != m_nGridX || m_subdivision[1] != m_nGridY)
    Set_subdivision(m_subdivision[0], m_subdivision[1]);
  else if (m_nLabelNum != m_nLabelsPerCell)
    RebuildLabels();
}

void CSvgNodePgTrendContour::Set_data(const CString &text) {
  SyncGrid();
  const int cells = m_pData != nullptr ? CellCount() : 0;
  // Empty text zeroes the whole grid, whereas a list that is too short leaves the remaining cells
  // as they were.
  if (text.IsEmpty()) {
    std::fill_n(m_pData.get(), cells, 0.0);
    return;
  }
  const std::vector<CString> pieces = SplitAtCommas(text);
  for (int index = 0; index < static_cast<int>(pieces.size()); ++index) {
    // Surplus values are reported one by one and dropped: "1,2,3,4,5" on a 2 by 2 grid stores four
    // and reports index 4.
    if (index >= cells) {
      CString message;
      message.Format(u"error : data index(%d) over the range (%d,%d)", index, m_nGridX, m_nGridY);
      ReportToProject(GetSvgHandler(), message);
      continue;
    }
    m_pData[index] = qm::ReadDouble(pieces[index]);
  }
}

const char16_t *CSvgNodePgTrendContour::Get_data() {
  SyncGrid();
  m_strDataText.Empty();
  const int cells = m_pData != nullptr ? CellCount() : 0;
  for (int index = 0; index < cells; ++index) {
    // "%g" keeps six significant digits, so this text is less exact than the cells; Clone copies
    // the array instead.
    m_strDataText += TrendNumberText(u"%g", m_pData[index]);
    m_strDataText += u',';
  }
  m_strDataText.Trim(u',');
  // Points into the node's own buffer, which the next call rewrites.
  return m_strDataText;
}

void CSvgNodePgTrendContour::Set_label(const CString &text) {
  SyncGrid();
  const int count = m_pLabels != nullptr ? LabelCount() : 0;
  // Empty text clears all labels, while a short list leaves the later ones alone.
  if (text.IsEmpty()) {
    for (int index = 0; index < count; ++index)
      m_pLabels[index].Empty();
    return;
  }
  const std::vector<CString> pieces = SplitAtCommas(text);
  for (int index = 0; index < static_cast<int>(pieces.size()); ++index) {
    if (index >= count) {
      CString message;
      message.Format(u"error : label index(%d) over the range (%d,%d)", index, m_nGridX, m_nGridY);
      ReportToProject(GetSvgHandler(), message);
      continue;
    }
    CString piece = pieces[index];
    // All pieces but the last lose their outer blanks: "a , b , c" gives "a", "b" and " c".
    if (index + 1 < static_cast<int>(pieces.size()))
      piece.Trim();
    m_pLabels[index] = piece;
  }
}

const char16_t *CSvgNodePgTrendContour::Get_label() {
  SyncGrid();
  m_strLabelText.Empty();
  if (m_nLabelNum < 1)
    return m_strLabelText;
  const int count = m_pLabels != nullptr ? LabelCount() : 0;
  for (int index = 0; index < count; ++index) {
    m_strLabelText += m_pLabels[index];
    m_strLabelText += u',';
  }
  // Removes every trailing comma, so empty labels at the end vanish: "a" followed by two empty
  // labels reads as "a".
  m_strLabelText.TrimRight(u',');
  return m_strLabelText;
}

bool CSvgNodePgTrendContour::SetValue(double value, int index) {
  SyncGrid();
  // An index out of range on either side changes no cell and is only reported.
  if (m_pData != nullptr && index >= 0 && index < CellCount()) {
    m_pData[index] = value;
    return false;
  }
  ReportToProject(GetSvgHandler(), u"error : SetValue over index(CSvgNodePgTrendContour)");
  return false;
}

double *CSvgNodePgTrendContour::GetDatas() {
  SyncGrid();
  // From here on a rebuild must retire this array rather than free it. A null result hands nothing
  // out and leaves the flag alone.
  m_bDataHandedOut = m_bDataHandedOut || m_pData != nullptr;
  return m_pData.get();
}

CString *CSvgNodePgTrendContour::GetLabels() {
  SyncGrid();
  // The same bookkeeping as in GetDatas, kept separately because labels can be rebuilt without the
  // data.
  m_bLabelsHandedOut = m_bLabelsHandedOut || m_pLabels != nullptr;
  return m_pLabels.get();
}

void CSvgNodePgTrendContour::RemoveDataPointer() {
  // Drops the array but keeps the shape, so SyncGrid sees no difference and does not bring it
  // back. The node has no values until Set_subdivision builds a new array.
  if (m_pData != nullptr && m_bDataHandedOut)
    m_retiredData.push_back(std::move(m_pData));
  m_pData.reset();
  m_bDataHandedOut = false;
}

void CSvgNodePgTrendContour::RemoveLabelPointer() {
  // As with the data, but Set_label_num can also rebuild the labels.
  if (m_pLabels != nullptr && m_bLabelsHandedOut)
    m_retiredLabels.push_back(std::move(m_pLabels));
  m_pLabels.reset();
  m_bLabelsHandedOut = false;
}

void CSvgNodePgTrendContour::SetCell(const CString &subscripts, const char16_t *value) {
  // A grid without cells ignores the write. SetAttribute has called SyncGrid before, so the shape
  // used below matches the array.
  if (m_pData == nullptr)
    return;
  const int index = SubscriptsToFlatIndex(Shape(m_nGridX, m_nGridY), subscripts);
  // Checked at both ends, so a negative result from the subscript lookup is refused as well.
  if (index < 0 || index >= CellCount()) {
    CString message;
    message.Format(u"error : data index(%d) over the range (%d,%d)", index, m_nGridX, m_nGridY);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  m_pData[index] = qm::ReadDouble(Text(value));
}

void CSvgNodePgTrendContour::SetLabelCell(const CString &subscripts, const char16_t *value) {
  if (m_pLabels == nullptr || m_nLabelNum < 1)
    return;
  // The third dimension is the count the array was built with, so a label is addressed by cell and
  // then by its number in that cell.
  const int index = SubscriptsToFlatIndex(Shape(m_nGridX, m_nGridY, m_nLabelsPerCell), subscripts);
  if (index < 0 || index >= LabelCount()) {
    CString message;
    message.Format(u"error : label index(%d) over the range (%d,%d)", index, m_nGridX, m_nGridY);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  m_pLabels[index] = Text(value);
}

// ---- Attributes

int CSvgNodePgTrendContour::Get_value_format() {
  // The text can be edited through the address that GetAttribute gives out; the code is parsed
  // again only after such a change.
  if (m_valueFormat.Changed())
    m_nValueFormat = ParseLabelFormat(m_valueFormat.text);
  return m_nValueFormat;
}

void CSvgNodePgTrendContour::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgTrendContour *>(source);
  if (other == nullptr)
    return;
  Set_pg_type(other->Get_pg_type());
  m_strDrawShape = other->m_strDrawShape;
  m_fX = other->m_fX;
  m_fY = other->m_fY;
  m_fWidth = other->m_fWidth;
  m_fHeight = other->m_fHeight;
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2]);
  m_fFillOpacity = other->m_fFillOpacity;
  const unsigned char *grid = other->Get_grid_stroke();
  Set_grid_stroke(grid[0], grid[1], grid[2]);
  m_fGridStrokeWidth = other->m_fGridStrokeWidth;
  m_fGridStrokeOpacity = other->m_fGridStrokeOpacity;
  m_strXaxisFontFamily = other->m_strXaxisFontFamily;
  const unsigned char *xColor = other->Get_xaxis_font_color();
  Set_xaxis_font_color(xColor[0], xColor[1], xColor[2]);
  m_fXaxisFontSize = other->m_fXaxisFontSize;
  m_strYaxisFontFamily = other->m_strYaxisFontFamily;
  const unsigned char *yColor = other->Get_yaxis_font_color();
  Set_yaxis_font_color(yColor[0], yColor[1], yColor[2]);
  m_fYaxisFontSize = other->m_fYaxisFontSize;
  m_strValueFontFamily = other->m_strValueFontFamily;
  const unsigned char *valueColor = other->Get_value_font_color();
  Set_value_font_color(valueColor[0], valueColor[1], valueColor[2]);
  m_fValueFontSize = other->m_fValueFontSize;
  // The getter runs before the text is copied, so a pending edit in the source is parsed first and
  // the copied code and text agree.
  m_nValueFormat = other->Get_value_format();
  m_valueFormat = other->m_valueFormat;
  m_nValueDecimalPoint = other->m_nValueDecimalPoint;
  // The getter syncs the source, and the setter then gives this node fresh arrays of that shape.
  // Both shape calls must precede the array copies at the end, which use this node's counts for
  // both sides. If this node's old arrays were bound, they are retired and the rebuild is
  // reported.
  const int *shape = other->Get_subdivision();
  Set_subdivision(shape[0], shape[1]);
  Set_label_num(other->Get_label_num());
  m_fMinElevation = other->m_fMinElevation;
  m_fMaxElevation = other->m_fMaxElevation;
  m_strColorElevation = other->m_strColorElevation;
  Set_DrawType(other->m_strDrawType);
  m_strSolidType = other->m_strSolidType;
  m_bGridVisible = other->m_bGridVisible;
  m_bOutlineVisible = other->m_bOutlineVisible;
  m_bXaxisVisible = other->m_bXaxisVisible;
  m_bYaxisVisible = other->m_bYaxisVisible;
  m_bValueVisible = other->m_bValueVisible;
  // Values and labels are copied as they are: through their texts a value would keep only six
  // digits and a label holding a comma would be split.
  if (m_pData != nullptr && other->m_pData != nullptr)
    std::copy_n(other->m_pData.get(), CellCount(), m_pData.get());
  // Skipped when either side has no labels, for instance after RemoveLabelPointer on the source.
  if (m_pLabels != nullptr && other->m_pLabels != nullptr)
    std::copy_n(other->m_pLabels.get(), LabelCount(), m_pLabels.get());
}

bool CSvgNodePgTrendContour::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const CString key(name);
  // Handled apart from the table because the address covers two ints, shown together as text such
  // as "5,5".
  if (key == u"subdivision") {
    SyncGrid();
    var->type = 0;
    var->pValue = m_subdivision;
    CString text;
    text.Format(u"%d,%d", m_subdivision[0], m_subdivision[1]);
    var->SetValueText(text);
    return true;
  }
  // These are the node's own fields. Writes to subdivision_x, subdivision_y or label_num reach the
  // arrays at the next SyncGrid.
  if (DescribeTrendField({{nullptr, u"draw_shape", &m_strDrawShape},
                          {nullptr, u"x", &m_fX},
                          {nullptr, u"y", &m_fY},
                          {nullptr, u"width", &m_fWidth},
                          {nullptr, u"height", &m_fHeight},
                          {nullptr, u"fill", &m_fill},
                          {nullptr, u"fill_opacity", &m_fFillOpacity},
                          {nullptr, u"grid_stroke", &m_gridStroke},
                          {nullptr, u"grid_stroke_width", &m_fGridStrokeWidth},
                          {nullptr, u"grid_stroke_opacity", &m_fGridStrokeOpacity},
                          {nullptr, u"xaxis_font_family", &m_strXaxisFontFamily},
                          {nullptr, u"xaxis_font_color", &m_xaxisFontColor},
                          {nullptr, u"xaxis_font_size", &m_fXaxisFontSize},
                          {nullptr, u"yaxis_font_family", &m_strYaxisFontFamily},
                          {nullptr, u"yaxis_font_color", &m_yaxisFontColor},
                          {nullptr, u"yaxis_font_size", &m_fYaxisFontSize},
                          {nullptr, u"value_font_family", &m_strValueFontFamily},
                          {nullptr, u"value_font_color", &m_valueFontColor},
                          {nullptr, u"value_font_size", &m_fValueFontSize},
                          {nullptr, u"value_format", &m_valueFormat.text},
                          {nullptr, u"value_decimal_point", &m_nValueDecimalPoint},
                          {nullptr, u"subdivision_x", &m_subdivision[0]},
                          {nullptr, u"subdivision_y", &m_subdivision[1]},
                          {nullptr, u"label_num", &m_nLabelNum},
                          {nullptr, u"minElevation", &m_fMinElevation},
                          {nullptr, u"maxElevation", &m_fMaxElevation},
                          {nullptr, u"colorElevation", &m_strColorElevation},
                          {nullptr, u"DrawType", &m_strDrawType},
                          {nullptr, u"solid_type", &m_strSolidType},
                          {nullptr, u"grid_visible", &m_bGridVisible},
                          {nullptr, u"outline_visible", &m_bOutlineVisible},
                          {nullptr, u"xaxis_visible", &m_bXaxisVisible},
                          {nullptr, u"yaxis_visible", &m_bYaxisVisible},
                          {nullptr, u"value_visible", &m_bValueVisible}},
                         key.View(), var))
    return true;
  // Only the start of the name is compared, so that "data[1][2]" matches. This has to follow the
  // exact names, or "label_num" would be taken for label text.
  const bool data = key.Left(4) == u"data";
  if (!data && key.Left(5) != u"label") {
    var->type = -1;
    var->pValue = nullptr;
    return false;
  }
  SyncGrid();
  const int bracket = key.Find(u'[');
  const bool cell = bracket > 0;
  // Stays this way for an empty grid or a cell out of range. The result is still true then,
  // because the name is known, so callers must look at the type.
  var->type = -1;
  var->pValue = nullptr;
  if (data) {
    const CString shape = Shape(m_nGridX, m_nGridY);
    const int cells = m_pData != nullptr ? CellCount() : 0;
    // Without subscripts the whole array is described, starting at its first cell.
    const int index = cell ? SubscriptsToFlatIndex(shape, key.Mid(bracket)) : 0;
    if (cells == 0 || index < 0 || index >= cells)
      return true;
    var->type = 2;
    var->pValue = &m_pData[index];
    var->count = cell ? 1 : cells;
    var->SetDimensionText(shape);
    // A single cell is shown with "%f", the whole grid with the shorter "%g" form of Get_data.
    var->SetValueText(cell ? TrendNumberText(u"%f", m_pData[index]) : CString(Get_data()));
    // The address has left the node, so the next rebuild must retire this array.
    m_bDataHandedOut = true;
  } else {
    const CString shape = Shape(m_nGridX, m_nGridY, m_nLabelsPerCell);
    const int count = m_pLabels != nullptr ? LabelCount() : 0;
    const int index = cell ? SubscriptsToFlatIndex(shape, key.Mid(bracket)) : 0;
    if (count == 0 || index < 0 || index >= count)
      return true;
    var->type = 4;
    var->pValue = &m_pLabels[index];
    var->count = cell ? 1 : count;
    var->SetDimensionText(shape);
    var->SetValueText(cell ? m_pLabels[index].GetString() : Get_label());
    m_bLabelsHandedOut = true;
  }
  // Set only when an address was given out; the early returns above skip it.
  m_bDataUpdate = true;
  return true;
}

bool CSvgNodePgTrendContour::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const CString key(name);
  const std::u16string_view word(Text(value));
  if (key == u"value-format") {
    // The text is kept for any word, but only the two below set the code at once. Other words are
    // parsed by the next Get_value_format.
    m_valueFormat.text = Text(value);
    if (word == u"number")
      m_nValueFormat = 2;
    else if (word == u"engineering unit")
      m_nValueFormat = 15;
    return true;
  }
  if (key == u"subdivision") {
    // Starts as the current shape, so a number the parser leaves untouched keeps its present
    // value.
    int shape[2] = {m_subdivision[0], m_subdivision[1]};
    ParseVec2i(CString(Text(value)), shape);
    Set_subdivision(shape[0], shape[1]);
    return true;
  }
  // "slice" and "depth" are second names for the two sides. Each sets one side, keeps the other
  // and clears the grid through Set_subdivision.
  if (key == u"subdivision_x" || key == u"slice") {
    Set_subdivision(qm::ReadInt(Text(value)), m_subdivision[1]);
    return true;
  }
  if (key == u"subdivision_y" || key == u"depth") {
    Set_subdivision(m_subdivision[0], qm::ReadInt(Text(value)));
    return true;
  }
  // Must stand before the "label" prefix test below, which this name would also pass.
  if (key == u"label-num") {
    Set_label_num(qm::ReadInt(Text(value)));
    return true;
  }
  if (key == u"DrawType") {
    Set_DrawType(Text(value));
    return true;
  }
  // The spellings mix hyphens, underscores and capitals and must match those in SaveAttribute, or
  // a saved value is not found on reading. The five visibility flags use "visible" and "hidden" as
  // their words.
  if (SetTrendField(
          {{u"draw-shape", nullptr, &m_strDrawShape},
           {u"x", nullptr, &m_fX},
           {u"y", nullptr, &m_fY},
           {u"width", nullptr, &m_fWidth},
           {u"height", nullptr, &m_fHeight},
           {u"fill", nullptr, &m_fill},
           {u"fill-opacity", nullptr, &m_fFillOpacity},
           {u"grid-stroke", nullptr, &m_gridStroke},
           {u"grid-stroke-width", nullptr, &m_fGridStrokeWidth},
           {u"grid-stroke-opacity", nullptr, &m_fGridStrokeOpacity},
           {u"xaxis-font-family", nullptr, &m_strXaxisFontFamily},
           {u"xaxis-font-color", nullptr, &m_xaxisFontColor},
           {u"xaxis-font-size", nullptr, &m_fXaxisFontSize},
           {u"yaxis-font-family", nullptr, &m_strYaxisFontFamily},
           {u"yaxis-font-color", nullptr, &m_yaxisFontColor},
           {u"yaxis-font-size", nullptr, &m_fYaxisFontSize},
           {u"value-font-family", nullptr, &m_strValueFontFamily},
           {u"value-font-color", nullptr, &m_valueFontColor},
           {u"value-font-size", nullptr, &m_fValueFontSize},
           {u"value-decimal-point", nullptr, &m_nValueDecimalPoint},
           {u"minElevation", nullptr, &m_fMinElevation},
           {u"maxElevation", nullptr, &m_fMaxElevation},
           {u"colorElevation", nullptr, &m_strColorElevation},
           {u"solidType", nullptr, &m_strSolidType},
           {u"grid_visible", nullptr, &m_bGridVisible, nullptr, u"visible", u"hidden"},
           {u"outline_visible", nullptr, &m_bOutlineVisible, nullptr, u"visible", u"hidden"},
           {u"xaxis_visible", nullptr, &m_bXaxisVisible, nullptr, u"visible", u"hidden"},
           {u"yaxis_visible", nullptr, &m_bYaxisVisible, nullptr, u"visible", u"hidden"},
           {u"value_visible", nullptr, &m_bValueVisible, nullptr, u"visible", u"hidden"}},
          key.View(), value))
    return true;
  const bool data = key.Left(4) == u"data";
  if (!data && key.Left(5) != u"label")
    return false;
  // Applies an in-place change of shape first, so that the values land in the new grid and are not
  // cleared afterwards.
  SyncGrid();
  const int bracket = key.Find(u'[');
  if (data) {
    if (bracket > 0)
      SetCell(key.Mid(bracket), value);
    else
      Set_data(CString(Text(value)));
  } else {
    if (bracket > 0)
      SetLabelCell(key.Mid(bracket), value);
    else
      Set_label(CString(Text(value)));
  }
  // Also true when a cell or list entry was out of range; that is reported to the project and not
  // returned.
  return true;
}

void CSvgNodePgTrendContour::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  // Done before anything of the grid is written, so the saved shape and the saved lists describe
  // the same arrays.
  SyncGrid();
  const auto visibility = [](bool visible) { return visible ? u"visible" : u"hidden"; };
  WriteAttribute(file, prefix, u"draw-shape", m_strDrawShape);
  // "%4.2f" rounds to two decimals, so 1.2345 is saved as "1.23".
  WriteAttribute(file, prefix, u"x", TrendNumberText(u"%4.2f", m_fX));
  WriteAttribute(file, prefix, u"y", TrendNumberText(u"%4.2f", m_fY));
  WriteAttribute(file, prefix, u"width", TrendNumberText(u"%4.2f", m_fWidth));
  WriteAttribute(file, prefix, u"height", TrendNumberText(u"%4.2f", m_fHeight));
  WriteAttribute(file, prefix, u"fill", TrendColorText(m_fill));
  WriteAttribute(file, prefix, u"fill-opacity", TrendNumberText(u"%4.2f", m_fFillOpacity));
  WriteAttribute(file, prefix, u"grid-stroke", TrendColorText(m_gridStroke));
  WriteAttribute(file, prefix, u"grid-stroke-width", TrendNumberText(u"%4.2f", m_fGridStrokeWidth));
  WriteAttribute(file, prefix, u"grid-stroke-opacity",
                 TrendNumberText(u"%4.2f", m_fGridStrokeOpacity));
  WriteAttribute(file, prefix, u"xaxis-font-family", m_strXaxisFontFamily);
  WriteAttribute(file, prefix, u"xaxis-font-color", TrendColorText(m_xaxisFontColor));
  WriteAttribute(file, prefix, u"xaxis-font-size", TrendNumberText(u"%4.2f", m_fXaxisFontSize));
  WriteAttribute(file, prefix, u"yaxis-font-family", m_strYaxisFontFamily);
  WriteAttribute(file, prefix, u"yaxis-font-color", TrendColorText(m_yaxisFontColor));
  WriteAttribute(file, prefix, u"yaxis-font-size", TrendNumberText(u"%4.2f", m_fYaxisFontSize));
  WriteAttribute(file, prefix, u"value-font-family", m_strValueFontFamily);
  WriteAttribute(file, prefix, u"value-font-color", TrendColorText(m_valueFontColor));
  WriteAttribute(file, prefix, u"value-font-size", TrendNumberText(u"%4.2f", m_fValueFontSize));
  // Every label format is saved, so a value format set on the page survives a reload.
  if (const char16_t *format = LabelFormatWord(Get_value_format()))
    WriteAttribute(file, prefix, u"value-format", format);
  WriteAttribute(file, prefix, u"value-decimal-point",
                 TrendNumberText(u"%d", m_nValueDecimalPoint));
  CString shape;
  shape.Format(u"%d,%d", m_subdivision[0], m_subdivision[1]);
  // Shape and label count are written ahead of the values and labels because setting either one
  // empties arrays. Attributes applied in this order keep their data.
  WriteAttribute(file, prefix, u"subdivision", shape);
  WriteAttribute(file, prefix, u"label-num", TrendNumberText(u"%d", m_nLabelNum));
  // The elevation limits are saved with six decimals rather than the two used for sizes.
  WriteAttribute(file, prefix, u"minElevation", TrendNumberText(u"%f", m_fMinElevation));
  WriteAttribute(file, prefix, u"maxElevation", TrendNumberText(u"%f", m_fMaxElevation));
  WriteAttribute(file, prefix, u"colorElevation", m_strColorElevation);
  WriteAttribute(file, prefix, u"DrawType", m_strDrawType);
  WriteAttribute(file, prefix, u"solidType", m_strSolidType);
  WriteAttribute(file, prefix, u"grid_visible", visibility(m_bGridVisible));
  WriteAttribute(file, prefix, u"outline_visible", visibility(m_bOutlineVisible));
  WriteAttribute(file, prefix, u"xaxis_visible", visibility(m_bXaxisVisible));
  WriteAttribute(file, prefix, u"yaxis_visible", visibility(m_bYaxisVisible));
  WriteAttribute(file, prefix, u"value_visible", visibility(m_bValueVisible));
  if (m_pData != nullptr) {
    CString values;
    for (int index = 0; index < CellCount(); ++index) {
      if (index > 0)
        values += u',';
      // "%f" is used instead of the Get_data text: 1234567.5 is saved as "1234567.500000", where
      // "%g" would give "1.23457e+06".
      values += TrendNumberText(u"%f", m_pData[index]);
    }
    WriteAttribute(file, prefix, u"data", values);
  }
  if (m_pLabels != nullptr && m_nLabelNum >= 1) {
    CString labels;
    for (int index = 0; index < LabelCount(); ++index) {
      // Trailing commas stay here, unlike in Get_label. Four labels of which only the first is "a"
      // give "a,,,"; reading that fills three, and the fourth is already empty in a new array.
      if (index > 0)
        labels += u',';
      labels += m_pLabels[index];
    }
    WriteAttribute(file, prefix, u"label", labels);
  }
}

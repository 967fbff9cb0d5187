// The rows of the main ribbon.
#include "app/RibbonCommandTable.h"

#include <wx/defs.h>

#include <array>
#include <cassert>
#include <string>
#include <vector>

namespace ribbon {
namespace {

using enum Kind;

constexpr CategoryRow kCategories[] = {
    {"Home\nh", 328, 329, false},
    {"3D Home\nh", 366, 367, false},
    {"System/Database\nh", 375, 376, false},
    {"Page Layout\np", 340, 341, false},
    {"Design\np", 344, 345, true},
    {"Contour\np", 410, 411, true},
    {"Contour\np", 410, 411, true},
    {"Instructor Station\np", 358, 359, false},
};

// The two contour categories differ only in their galleries' strips.
#define QM_CONTOUR_ROWS(category, layoutStrip, styleStrip)                                         \
  {category, "Data", Button, 33199, "Edit Data\nn", -1, 0, 0},                                     \
      {category, "Contour Layout", Gallery, 33204, "", -1, -1, layoutStrip},                       \
      {category, "Contour Layout", Button, 33206, "Custom Gui\nn", -1, 1, 0},                      \
      {category, "Contour Layout", Label, 0, "Draw Shape", -1, -1, 0},                             \
      {category, "Contour Layout", Button, 33200, "Rect\nn", 0, -1, 0},                            \
      {category, "Contour Layout", Button, 33201, "Circle\nl", 1, -1, 0},                          \
      {category, "Contour Layout", Label, 0, "Draw Type", -1, -1, 0},                              \
      {category, "Contour Layout", Button, 33202, "Solid\nn", 2, -1, 0},                           \
      {category, "Contour Layout", Button, 33203, "Contour\nl", 3, -1, 0},                         \
      {category, "Contour Style", Gallery, 33205, "", -1, -1, styleStrip},                         \
      {category, "Contour Style", Button, 33207, "Custom Color\nn", -1, 2, 0},                     \
      {category, "Contour Style", EditBox, 33208, "Min Elevation", -1, -1, 0}, {                   \
    category, "Contour Style", EditBox, 33209, "Max Elevation", -1, -1, 0                          \
  }

constexpr ElementRow kElements[] = {
    {kHome, "Clipboard\nzc", Button, 57637, "Paste", -1, 0, 0},
    {kHome, "Clipboard\nzc", Button, 57635, "Cut", 10, -1, 0},
    {kHome, "Clipboard\nzc", Button, 57634, "Copy", 9, -1, 0},
    {kHome, "Clipboard\nzc", Button, 32811, "Delete", 12, -1, 0},
    {kHome, "Object", Button, 32776, "Select\ns", 0, -1, 0},
    {kHome, "Object", Button, 32785, "Line\nl", 1, -1, 0},
    {kHome, "Object", Button, 32786, "Polyline\nl", 2, -1, 0},
    {kHome, "Object", Button, 32787, "Polygon\ny", 3, -1, 0},
    {kHome, "Object", Button, 32788, "Circle\ne", 4, -1, 0},
    {kHome, "Object", Button, 32789, "Ellipse\ne", 5, -1, 0},
    {kHome, "Object", Button, 32790, "Rectangle\nr", 6, -1, 0},
    {kHome, "Object", Button, 32791, "Text\nn", 7, -1, 0},
    {kHome, "Object", Button, 32792, "Image\nn", 8, -1, 0},
    {kHome, "Object", Button, 33056, "Edit Box\n", 25, -1, 0},
    {kHome, "Object", Button, 33057, "Circle Arrow\n", 32, -1, 0},
    {kHome, "Object", Button, 33058, "Pie\n", 33, -1, 0},
    {kHome, "Object", Gallery, 33074, "Drawing\nk", 0, 0, 364},
    {kHome, "Ext Object", Button, 32793, "Chart\nn", 49, -1, 0},
    {kHome, "Ext Object", Button, 33144, "Contour Rect\nl", 50, -1, 0},
    {kHome, "Ext Object", Button, 33145, "Contour Circle\nl", 51, -1, 0},
    {kHome, "Connection Pin & Link", Button, 33033, "Connection Pin", -1, 9, 0},
    {kHome, "Connection Pin & Link", Button, 32958, "Transfer", -1, 3, 0},
    {kHome, "Font", FontCombo, 32988, "", -1, -1, 0},
    {kHome, "Font", SizeCombo, 32989, "", -1, -1, 0},
    {kHome, "Font", ToolButton, 32990, "", 0, -1, 0},
    {kHome, "Font", ToolButton, 32991, "", 1, -1, 0},
    {kHome, "Font", ToolSpacer, 0, "", -1, -1, 0},
    {kHome, "Font", ToolButton, 32992, "", 2, -1, 0},
    {kHome, "Font", ToolButton, 32993, "", 3, -1, 0},
    {kHome, "Font", ToolSpacer, 0, "", -1, -1, 0},
    {kHome, "Font", ToolButton, 32994, "", 4, -1, 0},
    {kHome, "Font", ToolButton, 32995, "", 5, -1, 0},
    {kHome, "Font", ToolSpacer, 0, "", -1, -1, 0},
    {kHome, "Font", ColourButton, 33000, "", 6, -1, 0},
    {kHome, "Drawing", MenuButton, 33015, "Arrange", -1, 4, 335},
    {kHome, "Drawing", ColourButton, 33007, "Shape Fill\nsf", 17, -1, 0},
    {kHome, "Drawing", ColourButton, 33009, "Shape Outline\nso", 19, -1, 0},
    {kHome, "Drawing", Button, 337, "Shpae Effects", 22, -1, 0},
    {kHome, "Editing", Button, 57636, "Find", 28, -1, 0},
    {kHome, "Editing", Button, 57642, "Select All", 29, -1, 0},
    {kHome, "Editing", Button, 33137, "Save*", 48, -1, 0},
    {kHome, "Global Script", Button, 33077, "Lua Script", 30, -1, 0},
    {kHome, "Global Script", Button, 33081, "Java Script", 31, -1, 0},
    {kHome, "Condition", Button, 33133, "Snap", -1, 13, 0},
    {kHome, "Condition", Button, 33135, "Reset", -1, 12, 0},
    {kHome, "Script taskview", Button, 33148, "Freeze", -1, 14, 0},
    {kHome, "Script taskview", Button, 33149, "Run", -1, 2, 0},
    {kHome, "Task Operation", Button, 32946, "Edit", -1, 1, 0},
    {kHome, "Task Operation", Button, 32947, "Freeze", -1, 14, 0},
    {kHome, "Task Operation", Button, 32948, "Step", -1, 15, 0},
    {kHome, "Task Operation", Button, 32949, "Run", -1, 2, 0},
    {kHome, "Runtime", Button, 33071, "Runtime", -1, 11, 0},
    {kHome, "Runtime", Button, 33138, "Close\ns", 12, -1, 0},

    {kHome3D, "Clipboard\nzc", Button, 57637, "Paste", -1, 0, 0},
    {kHome3D, "Clipboard\nzc", Button, 57635, "Cut", 11, -1, 0},
    {kHome3D, "Clipboard\nzc", Button, 57634, "Copy", 10, -1, 0},
    {kHome3D, "Clipboard\nzc", Button, 32811, "Delete", 13, -1, 0},
    {kHome3D, "Object", Button, 33088, "Select\ns", 0, -1, 0},
    {kHome3D, "Object", Button, 33089, "Box\nl", 1, -1, 0},
    {kHome3D, "Object", Button, 33090, "Cone\nl", 2, -1, 0},
    {kHome3D, "Object", Button, 33091, "Cylinder\ny", 3, -1, 0},
    {kHome3D, "Object", Button, 33092, "Sphere\ne", 4, -1, 0},
    {kHome3D, "Object", Button, 33093, "Text\nr", 5, -1, 0},
    {kHome3D, "Object", Button, 33095, "Lineset\nn", 6, -1, 0},
    {kHome3D, "Object", Button, 33096, "Faceset\nn", 7, -1, 0},
    {kHome3D, "Object", Button, 33094, "Terrain\nn", 8, -1, 0},
    {kHome3D, "Object", Button, 33097, "Inline\n", 9, -1, 0},
    {kHome3D, "Object", Button, 33146, "Contour\n", 33, -1, 0},
    {kHome3D, "Object", Button, 33147, "ScatterChart\n", 34, -1, 0},
    {kHome3D, "Drawing", ColourButton, 33098, "Diffuse Color\nsf", 17, -1, 0},
    {kHome3D, "Drawing", ColourButton, 33099, "Emissive Color\nsf", 17, -1, 0},
    {kHome3D, "Drawing", ColourButton, 33100, "Specular Color\nsf", 17, -1, 0},
    {kHome3D, "Script taskview", Button, 33148, "Freeze", -1, 12, 0},
    {kHome3D, "Script taskview", Button, 33149, "Run", -1, 2, 0},
    {kHome3D, "Task Operation", Button, 32946, "Edit", -1, 1, 0},
    {kHome3D, "Task Operation", Button, 32947, "Freeze", -1, 12, 0},
    {kHome3D, "Task Operation", Button, 32948, "Step", -1, 13, 0},
    {kHome3D, "Task Operation", Button, 32949, "Run", -1, 2, 0},
    {kHome3D, "File", Button, 33137, "Save*", -1, 14, 0},
    {kHome3D, "Runtime", Button, 33071, "Runtime", -1, 11, 0},

    {kSystemDatabase, "System\nzc", Button, 33124, "System Configuration", -1, 0, 0},
    {kSystemDatabase, "System\nzc", Button, 33152, "Plugin Manager", 9, 9, 0},
    {kSystemDatabase, "User Info\nzc", Button, 33131, "User List", 1, 1, 0},
    {kSystemDatabase, "Database\nzc", Button, 33129, "DB Show", 2, 2, 0},
    {kSystemDatabase, "Database\nzc", Button, 33130, "Device List", 3, 3, 0},
    {kSystemDatabase, "Web Server\nzc", Button, 33126, "Stop", 5, 5, 0},
    {kSystemDatabase, "Web Server\nzc", Button, 33125, "Start", 4, 4, 0},
    {kSystemDatabase, "QMR Server\nzc", Button, 33128, "Stop", 7, 7, 0},
    {kSystemDatabase, "QMR Server\nzc", Button, 33127, "Start", 6, 6, 0},
    {kSystemDatabase, "Web Browser\nzc", Button, 33143, "WWW", 8, 8, 0},

    {kPageLayout, "Page Setup\nzt", Button, 32985, "Canvas Size\nsz", 0, 0, 0},
    {kPageLayout, "Page Background\nzt", ColourButton, 33040, "Page Color\nsf", 1, 1, 0},
    {kPageLayout, "Page Background\nzt", Separator, 0, "", -1, -1, 0},
    {kPageLayout, "Page Background\nzt", ColourButton, 33042, "Border Color\nso", 2, -1, 0},
    {kPageLayout, "Page Background\nzt", ListButton, 33044, "Border Weight\nsw", 3, -1, 0},
    {kPageLayout, "Page Background\nzt", ListButton, 33046, "Border Dashes\nsw", 4, -1, 0},
    {kPageLayout, "Page Move", Button, 33059, "Prev", -1, 2, 0},
    {kPageLayout, "Page Move", Button, 33060, "Next", -1, 3, 0},
    {kPageLayout, "Page Move", Button, 33136, "Reload F5", -1, 4, 0},

    {kDesign, "Chart Layout", MenuButton, 33048, "Add Chart Element", -1, 0, 346},
    {kDesign, "Drawing", ColourButton, 33177, "Trend Fill\nsf", 5, -1, 0},
    {kDesign, "Drawing", ColourButton, 33178, "Trend Outline\nso", 7, -1, 0},
    {kDesign, "Drawing", ColourButton, 33185, "Graph Fill\nsf", 5, -1, 0, true},
    {kDesign, "Drawing", ColourButton, 33186, "Graph Outline\nso", 7, -1, 0},
    {kDesign, "Select Data", Button, 33054, "Add Data", -1, 1, 0},

    QM_CONTOUR_ROWS(kContourRect, 406, 404),
    QM_CONTOUR_ROWS(kContourCircle, 407, 405),

    {kInstructor, "Analysis Monitoring", Button, 33170, "Popup Watcher\nn", -1, 0, 0},
    {kInstructor, "Analysis Monitoring", Button, 33063, "Popup Chart\nn", -1, 1, 0},
    {kInstructor, "Analysis Monitoring", Button, 33171, "Watcher List\nn", -1, 2, 0},
    {kInstructor, "Analysis Monitoring", Button, 33151, "Equation Editor\nn", -1, 3, 0},
    {kInstructor, "Equation", Button, 33066, "Close All Table\nn", -1, 4, 0},
    {kInstructor, "Equation", Button, 33065, "Close All Chart\nn", -1, 5, 0},
    {kInstructor, "Instructor Station", Button, 33174, "Event Trigger\nn", -1, 6, 0},
    {kInstructor, "Instructor Station", Button, 33176, "MalFunction\nn", -1, 7, 0},
    {kInstructor, "Instructor Station", Button, 33175, "Scenario Based Test\nn", -1, 8, 0},
    {kInstructor, "Instructor Station", Button, 33210, "Snap\nn", -1, 9, 0},
    {kInstructor, "Instructor Station", Button, 33211, "Reset\nn", -1, 10, 0},
};
#undef QM_CONTOUR_ROWS

constexpr HiddenRow kHidden[] = {
    {kHome, 33015, "Bring to Front", 13},
    {kHome, 33016, "Send to Back", 14},
    {kHome, 33017, "Bring Forward", 15},
    {kHome, 33018, "Send Backward", 16},
    {kHome, 33019, "Group", 34},
    {kHome, 33020, "UnGroup", 35},
    {kHome, 33021, "Align object left", 36},
    {kHome, 33022, "Align object center", 37},
    {kHome, 33023, "Align object right", 38},
    {kHome, 33024, "Align object top", 39},
    {kHome, 33025, "Align object middle", 40},
    {kHome, 33026, "Align object bottom", 41},
    {kHome, 33027, "Distribute horizontally", 42},
    {kHome, 33028, "Distribute vertically", 43},
    {kHome, 33029, "Rotate object right 90 degree", 44},
    {kHome, 33030, "Rotate object left 90 degree", 45},
    {kHome, 33031, "Rotate object flip vertical", 46},
    {kHome, 33032, "Rotate object flip horizontal", 47},
    {kHome, kUndo, "", 23},
    {kHome, kRedo, "", 24},
    {kDesign, 33049, "Title", 0},
    {kDesign, 33050, "Axis X", 1},
    {kDesign, 33051, "Axis Y", 2},
    {kDesign, 33052, "Grid", 3},
    {kDesign, 33053, "Legend", 4},
};

constexpr MenuRow kArrangeMenu[] = {
    {33015, "Bring to Front"},
    {33016, "Send to Back"},
    {33017, "Bring Forward"},
    {33018, "Send Backward"},
    {0, ""},
    {33019, "Group"},
    {33020, "UnGroup"},
    {0, ""},
    {33082, "Lock"},
    {33083, "Unlock"},
    {0, ""},
    {0, "Align"},
    {33021, "Align Left"},
    {33022, "Align Center"},
    {33023, "Align Right"},
    {0, ""},
    {33024, "Align Top"},
    {33025, "Align Middle"},
    {33026, "Align Bottom"},
    {0, ""},
    {33027, "Distribute Horizontally"},
    {33028, "Distribute Vertically"},
    {0, nullptr},
    {0, "Rotate"},
    {33029, "Rotate Right 90"},
    {33030, "Rotate Left 90"},
    {33031, "Flip Vertical"},
    {33032, "Flip Horizontal"},
    {0, nullptr},
};

constexpr MenuRow kChartElementMenu[] = {
    {33049, "Title"}, {33050, "Axis X"}, {33051, "Axis Y"}, {33052, "Grid"}, {33053, "Legend"},
};

constexpr MenuTable kMenus[] = {{335, kArrangeMenu}, {346, kChartElementMenu}};

constexpr AppMenuRow kAppMenu[] = {
    {Button, 32799, "New", 0, 0, 0},
    {Label, 0, "New Project and svg file", -1, -1, 32799},
    {Button, 32799, "&New Project", 0, 0, 32799},
    {Button, 32821, "&New File(svg)", 0, 0, 32799},
    {Button, 32772, "Open", 1, 1, 0},
    {Label, 0, "Open Project and svg file", -1, -1, 32772},
    {Button, 32772, "&Open Project", 1, 1, 32772},
    {Separator, 0, "", -1, -1, 0},
    {Button, 32825, "&Close Project", 8, 8, 0},
    {Button, 57602, "&Close File(svg)", 8, 8, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, 32824, "&Save Project", 7, 7, 0},
    {Button, 33137, "&Save File", 7, 7, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, 57604, "&Save as ...", 7, 7, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, 57609, "&Print", 4, 4, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, 57665, "Exit", 8, 8, 0},
};

constexpr int kQuickAccess[] = {kUndo, kRedo};

constexpr ExtraRow kNoFillShape[] = {{Button, 33179, "&No Fill\nn", 18}};
constexpr ExtraRow kShapeOutline[] = {{Button, 33180, "&No Line\nn", 18},
                                      {Separator, 0, "", -1},
                                      {ListButton, 33011, "Line Weight\nsw", 20},
                                      {ListButton, 33013, "Line Dashes\nsw", 21}};
constexpr ExtraRow kPageNoFill[] = {{Button, 33041, "&No Fill\nn", 18}};
constexpr ExtraRow kBorderNoLine[] = {{Button, 33043, "&No Line\nn", 18}};
constexpr ExtraRow kTrendNoFill[] = {{Button, 33179, "&No Fill\nn", 6}};
constexpr ExtraRow kTrendOutline[] = {{Button, 33180, "&No Line\nn", 6},
                                      {Separator, 0, "", -1},
                                      {ListButton, 33181, "Line Weight\nsw", 20},
                                      {ListButton, 33183, "Line Dashes\nsw", 21}};
constexpr ExtraRow kGraphNoFill[] = {{Button, 33187, "&No Fill\nn", 6}};
constexpr ExtraRow kGraphOutline[] = {{Button, 33188, "&No Line\nn", 6},
                                      {Separator, 0, "", -1},
                                      {ListButton, 33189, "Line Weight\nsw", 20},
                                      {ListButton, 33191, "Line Dashes\nsw", 21}};
constexpr ExtraRow kDiffuseNoFill[] = {{Button, 33008, "&No Fill\nn", 18}};

constexpr const char *kFillMore = "&More Fill Colors...";
constexpr const char *kFillTip = "More Fill Colors";
constexpr const char *kLineMore = "&More Line Colors...";
constexpr const char *kLineTip = "More Line Colors";

constexpr ColourButtonRow kColourButtons[] = {
    {33000, 0x000000, "&More Colors...", "More Colors", {}, 0xFF0000},
    {33007, 0x808080, kFillMore, kFillTip, kNoFillShape, -1},
    {33009, 0x000000, kLineMore, kLineTip, kShapeOutline, -1},
    {33040, 0x808080, kFillMore, kFillTip, kPageNoFill, -1},
    {33042, 0x000000, kLineMore, kLineTip, kBorderNoLine, 0x000000},
    {33177, 0x808080, kFillMore, kFillTip, kTrendNoFill, -1},
    {33178, 0x000000, kLineMore, kLineTip, kTrendOutline, -1},
    {33185, 0x808080, kFillMore, kFillTip, kGraphNoFill, -1},
    {33186, 0x000000, kLineMore, kLineTip, kGraphOutline, -1},
    {33098, 0x808080, kFillMore, kFillTip, kDiffuseNoFill, -1},
    {33099, 0x808080, kFillMore, kFillTip, {}, -1},
    {33100, 0x808080, kFillMore, kFillTip, {}, -1},
};

constexpr ListRow kListButtons[] = {
    {33011, "Line Weight\nsw", 20, kStripLineWeights, 33012},
    {33013, "Line Dashes\nsw", 21, kStripLineDashes, 33014},
    {33044, "Border Weight\nsw", 3, kStripLineWeights, 33045},
    {33046, "Border Dashes\nsw", 4, kStripLineDashes, 33047},
    {33181, "Line Weight\nsw", 20, kStripLineWeights, 33182},
    {33183, "Line Dashes\nsw", 21, kStripLineDashes, 33184},
    {33189, "Line Weight\nsw", 20, kStripLineWeights, 33190},
    {33191, "Line Dashes\nsw", 21, kStripLineDashes, 33192},
};

constexpr GalleryRow kGalleries[] = {
    {kDrawingGallery, 364, 20, 20, 109},
    {33204, 406, 64, 48, 12},
    {33204, 407, 64, 48, 12},
    {33205, 404, 64, 48, 36},
    {33205, 405, 64, 48, 36},
};

constexpr NamedColour kTheme[] = {
    {0xFFFFFF, "White, Background 1"},   {0x000000, "Black, Text 1"},
    {0xEEECE1, "Tan, Background 2"},     {0x1F497D, "Dark Blue, Text 2"},
    {0x4F81BD, "Blue, Accent 1"},        {0xC0504D, "Red, Accent 2"},
    {0x9BBB59, "Olive Green, Accent 3"}, {0x8064A2, "Purple, Accent 4"},
    {0x4BACC6, "Aqua, Accent 5"},        {0xF79646, "Orange, Accent 6"},
};

struct ShadeRow {
  const char *first, *second, *third, *others;
  std::array<unsigned, 10> colours;
};

constexpr ShadeRow kShades[] = {
    {"Darker 5%",
     "Lighter 50%",
     "Darker 10%",
     "Lighter 80%",
     {0xF2F2F2, 0x7F7F7F, 0xD6D4CA, 0xD2DAE5, 0xD9E4F0, 0xF4DBDA, 0xEAF1DD, 0xE5DFEB, 0xD8EDF2,
      0xFFEADA}},
    {"Darker 15%",
     "Lighter 35%",
     "Darker 25%",
     "Lighter 60%",
     {0xD7D7D7, 0x595959, 0xB1B0A7, 0xA1B4C9, 0xB3CAE2, 0xE9B8B6, 0xD5E2BC, 0xCBBFD7, 0xB0DCE7,
      0xFFD4B5}},
    {"Darker 25%",
     "Lighter 25%",
     "Darker 35%",
     "Lighter 40%",
     {0xBEBEBE, 0x414141, 0x767570, 0x738FAF, 0x8FB1D5, 0xDE9593, 0xC0D59B, 0xB1A0C5, 0x89CBDA,
      0xFFBF91}},
    {"Darker 35%",
     "Lighter 15%",
     "Darker 50%",
     "Darker 25%",
     {0xA3A3A3, 0x2A2A2A, 0x3D3D3B, 0x14395C, 0x36608B, 0x953F3C, 0x728B47, 0x614C77, 0x298092,
      0xBE703B}},
    {"Darker 50%",
     "Lighter 5%",
     "Darker 90%",
     "Darker 50%",
     {0x7E7E7E, 0x141414, 0x1D1D1C, 0x112840, 0x26425E, 0x642C2B, 0x4D5D31, 0x435351, 0x1F5663,
      0x7E4D2A}},
};

constexpr NamedColour kStandard[] = {
    {0xC80F12, "Dark Red"},    {0xFF1418, "Red"},    {0xFFBF28, "Orange"},     {0xFFFF31, "Yellow"},
    {0x8ACF57, "Light Green"}, {0x00AF54, "Green"},  {0x00AEEE, "Light Blue"}, {0x006FBD, "Blue"},
    {0x00245F, "Black"},       {0x72329D, "Purple"},
};

constexpr PromptRow kPrompts[] = {
    {32776, "Choose object selection tool\nSelection Tool"},
    {32785, "Choose line drawing tool\nLine Tool"},
    {32786, "Choose polyline drawing tool\nPolyline Tool"},
    {32787, "Choose polygon drawing tool\nPolygon Tool"},
    {32788, "Choose circle drawing tool\nCircle Tool"},
    {32789, "Choose ellipse drawing tool\nEllipse Tool"},
    {32790, "Choose rectangle drawing tool\nRectangle Tool"},
    {32791, "Choose text drawing tool\nText Tool"},
    {32792, "Choose image drawing tool\nImage Tool"},
    {32793, "Choose chart drawing tool\nChart Tool"},
    {32985, "\nCanvas Size"},
    {32986, "\nSet the canvas width"},
    {32987, "\nSet the canvas height"},
    {32988, "Change the font face.\nFont"},
    {32989, "Change the font size.\nFont Size"},
    {32990, "Increase the font size.\nGrow Font"},
    {32991, "Decrease the font size.\nShrink Font"},
    {32992, "Make the selected text bold.\nBold"},
    {32993, "Italicize the selcted text.\nItalic"},
    {32994, "Underline the selected text.\nUnderline"},
    {32995, "Draw a line through the middle of the selected text.\nStrikethrough"},
    {32996, "Create the small letters below the text baseline.\nSubscript"},
    {32997, "Create the small letters above the line of text.\nSuperscript"},
    {32998, "Change all the selected text to UPPERCASE, lowercase, or other common "
            "capitalizations.\nChange Case"},
    {32999, "Make text look like it was marked with a highlighter pen.\nText Highlight Color"},
    {33000, "Change the text color.\nFont Color"},
    {33006, "\nStop Highlighting"},
    {33007, "Change the fill or background color\nFill Color"},
    {33008, "\nNo Fill"},
    {33009, "Change the line or text color\nLine Color"},
    {33010, "\nNo Line"},
    {33011, "Change the line weight\nLine Weight"},
    {33012, "Launch dialog box to specify line weight\nMore Lines"},
    {33013, "Change the line dashes\nLine Dashes"},
    {33014, "Launch dialog box to specify line dashes\nMore Lines"},
    {33015, "Bring the selected object in front of all other objects"},
    {33016, "Send the selected object behind all other objects"},
    {33017, "Bring the selected object forward one level so that it's hidden behind fewer objects"},
    {33018, "Send the selected object back one level so that it's hidden behind more objects"},
    {33019, "Join objects together to move and format them as if they were a single object."},
    {33020, "Break the connection between grouped objects so that you can move them individually "
            "again."},
    {33021, "Align object left."},
    {33022, "Align object center."},
    {33023, "Align object right."},
    {33024, "Align object top."},
    {33025, "Align object middle."},
    {33026, "Align object bottom."},
    {33027, "Distribute horizontally"},
    {33028, "Distribute vertially"},
    {33029, "Rotate object right 90 degree."},
    {33030, "Rotate object left 90 degree."},
    {33031, "Rotate object flip vertial"},
    {33032, "Rotate object flip horizontal"},
    {33037, "\nZoom level. Click to open Zoom dialog box"},
    {33038, "\nZoom"},
    {33039, "\nZoom 100%"},
    {33040, "\nCanvas background color\nFill Color"},
    {33041, "\nCanvas No Fill"},
    {33042, "\nCanvas border color\nLine Color"},
    {33043, "\nNo Line"},
    {33044, "Change the line weight\nLine Weight"},
    {33045, "Launch dialog box to specify line weight\nMore Lines"},
    {33046, "Change the line dashes\nLine Dashes"},
    {33047, "Launch dialog box to specify line dashes\nMore Lines"},
    {33049, "Add chart element title."},
    {33050, "Add chart element axis x."},
    {33051, "Add chart element axis y."},
    {33052, "Add chart element grid."},
    {33053, "Add chart element legend."},
    {33054, "Add chart series."},
    {33055, "Edit chart series data."},
    {33056, "Choose text drawing tool\nEditbox Tool"},
    {33059, "\nMove Prev Page"},
    {33060, "\nMove Next Page"},
    {33063, "New Chart"},
    {33064, "Open Chart"},
    {33067, "Move up."},
    {33068, "Move down."},
    {33069, "Move left"},
    {33070, "Move right."},
    {33144, "Choose contour chart drawing tool\nContour Chart Tool"},
    {33145, "Choose contour chart drawing tool\nContour Chart Tool"},
};

// The fifty shades, named after their theme colour, row by row.
std::vector<NamedColour> MakeAdditional() {
  static std::vector<std::string> names;
  std::vector<NamedColour> colours;
  names.reserve(std::size(kShades) * 10);
  for (const ShadeRow &row : kShades) {
    for (int column = 0; column < 10; ++column) {
      const char *shade = column == 0   ? row.first
                          : column == 1 ? row.second
                          : column == 2 ? row.third
                                        : row.others;
      names.push_back(std::string(kTheme[column].name) + ", " + shade);
    }
  }
  std::size_t n = 0;
  for (const ShadeRow &row : kShades)
    for (unsigned rgb : row.colours)
      colours.push_back({rgb, names[n++].c_str()});
  return colours;
}

// The row of a table with that id, null when there is none.
template <class Row, std::size_t N> const Row *FindRow(const Row (&rows)[N], int id) {
  for (const Row &row : rows)
    if (row.id == id)
      return &row;
  return nullptr;
}

struct MenuIdRow {
  int command, menu;
};
constexpr MenuIdRow kFrameworkMenuIds[] = {
    {57602, wxID_CLOSE}, {57604, wxID_SAVEAS}, {57609, wxID_PRINT}, {57665, wxID_EXIT}};
constexpr int kMenuIdLimit = 0x7FFF;
constexpr int kMenuIdShift = 20000;

} // namespace

int MenuItemId(int command) {
  for (const MenuIdRow &row : kFrameworkMenuIds)
    if (row.command == command)
      return row.menu;
  const int id = command >= kMenuIdLimit ? command - kMenuIdShift : command;
  assert(id < kMenuIdLimit && "a framework command in a menu needs its wx id");
  return id;
}

int CommandOfMenuItem(int menuId) {
  for (const MenuIdRow &row : kFrameworkMenuIds)
    if (row.menu == menuId)
      return row.command;
  return menuId >= kMenuIdLimit - kMenuIdShift && menuId < kMenuIdLimit ? menuId + kMenuIdShift
                                                                        : menuId;
}

std::span<const CategoryRow> Categories() {
  return kCategories;
}
std::span<const ElementRow> Elements() {
  return kElements;
}
std::span<const HiddenRow> HiddenElements() {
  return kHidden;
}
std::span<const MenuTable> Menus() {
  return kMenus;
}
std::span<const AppMenuRow> ApplicationMenu() {
  return kAppMenu;
}
std::span<const int> QuickAccess() {
  return kQuickAccess;
}
std::span<const ColourButtonRow> ColourButtons() {
  return kColourButtons;
}
std::span<const ListRow> ListButtons() {
  return kListButtons;
}
std::span<const GalleryRow> Galleries() {
  return kGalleries;
}
std::span<const NamedColour> ThemeColours() {
  return kTheme;
}
std::span<const NamedColour> StandardColours() {
  return kStandard;
}
std::span<const PromptRow> Prompts() {
  return kPrompts;
}

std::span<const NamedColour> AdditionalColours() {
  static const std::vector<NamedColour> colours = MakeAdditional();
  return colours;
}

const ColourButtonRow *FindColourButton(int id) {
  return FindRow(kColourButtons, id);
}
const ListRow *FindListButton(int id) {
  return FindRow(kListButtons, id);
}
const MenuTable *FindMenu(int id) {
  return FindRow(kMenus, id);
}

const GalleryRow *FindGallery(int id, int strip) {
  for (const GalleryRow &row : kGalleries)
    if (row.id == id && row.strip == strip)
      return &row;
  return nullptr;
}

const char *FindPrompt(int id) {
  const PromptRow *row = FindRow(kPrompts, id);
  return row != nullptr ? row->text : nullptr;
}

std::string StatusPrompt(int id) {
  const char *text = FindPrompt(id);
  if (text == nullptr)
    return {};
  const std::string prompt(text);
  return prompt.substr(0, prompt.find('\n'));
}

std::string TooltipTitle(int id) {
  const char *text = FindPrompt(id);
  if (text == nullptr)
    return {};
  const std::string prompt(text);
  const std::size_t last = prompt.rfind('\n');
  return last == std::string::npos ? prompt : prompt.substr(last + 1);
}

} // namespace ribbon

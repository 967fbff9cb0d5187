// The rows of the main ribbon.
#include "app/RibbonCommandTable.h"
#include "app/CommandIds.h"

#include <wx/defs.h>

#include <array>
#include <cassert>
#include <string>
#include <vector>

namespace ribbon {
namespace {

using enum Kind;

// The ids of the fixed menus of the menu buttons.
constexpr int kArrangeMenuId = 335;
// Each of these two ids joins a MenuButton row of kElements, which carries it in its last field,
// to the entry of kMenus that FindMenu returns. Both places use the constant so that they cannot
// drift apart, and the values must differ because the search stops at the first match.
constexpr int kChartElementMenuId = 346;

// The rows stand in the order in which kElements lists its groups, from kHome to kInstructor. Two
// rows have the same text, "Contour\np", so a caption does not identify a category; element rows
// name theirs by constant, kContourRect or kContourCircle. The last field is true only for Design
// and the two Contour rows.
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
  {category, "Data", Button, ID_CONTOUR_DATA, "Edit Data\nn", -1, 0, 0},                           \
      {category, "Contour Layout", Gallery, ID_CONTOUR_LAYOUT_GALLERY, "", -1, -1, layoutStrip},   \
      {category, "Contour Layout", Button, ID_CONTOUR_LAYOUT, "Custom Gui\nn", -1, 1, 0},          \
      {category, "Contour Layout", Label, 0, "Draw Shape", -1, -1, 0},                             \
      {category, "Contour Layout", Button, ID_CONTOUR_RECT, "Rect\nn", 0, -1, 0},                  \
      {category, "Contour Layout", Button, ID_CONTOUR_CIRCLE, "Circle\nl", 1, -1, 0},              \
      {category, "Contour Layout", Label, 0, "Draw Type", -1, -1, 0},                              \
      {category, "Contour Layout", Button, ID_CONTOUR_SOLID, "Solid\nn", 2, -1, 0},                \
      {category, "Contour Layout", Button, ID_CONTOUR_CONTOUR, "Contour\nl", 3, -1, 0},            \
      {category, "Contour Style", Gallery, ID_CONTOUR_STYLE_GALLERY, "", -1, -1, styleStrip},      \
      {category, "Contour Style", Button, ID_CONTOUR_PALETTE, "Custom Color\nn", -1, 2, 0},        \
      {category, "Contour Style", EditBox, ID_MIN_ELEVATION, "Min Elevation", -1, -1, 0}, {        \
    category, "Contour Style", EditBox, ID_MAX_ELEVATION, "Max Elevation", -1, -1, 0               \
  }

// Rows of one panel follow each other and repeat its name. Two number columns hold image indices,
// with -1 where a row has none, and the same command can have another index in another category:
// Cut is 10 in Home but 11 in 3D Home. A command id is therefore not unique here, and a search
// needs the category too. Labels, spacers and separators have id 0. The field after the indices
// depends on the kind: a gallery gives its strip, a menu button its menu id, and the other kinds
// 0.
constexpr ElementRow kElements[] = {
    {kHome, "Clipboard\nzc", Button, ID_EDIT_PASTE, "Paste", -1, 0, 0},
    {kHome, "Clipboard\nzc", Button, ID_EDIT_CUT, "Cut", 10, -1, 0},
    {kHome, "Clipboard\nzc", Button, ID_EDIT_COPY, "Copy", 9, -1, 0},
    {kHome, "Clipboard\nzc", Button, ID_EDIT_DELETE, "Delete", 12, -1, 0},
    {kHome, "Object", Button, ID_TOOL_SELECT, "Select\ns", 0, -1, 0},
    {kHome, "Object", Button, ID_TOOL_LINE, "Line\nl", 1, -1, 0},
    {kHome, "Object", Button, ID_TOOL_POLYLINE, "Polyline\nl", 2, -1, 0},
    {kHome, "Object", Button, ID_TOOL_POLYGON, "Polygon\ny", 3, -1, 0},
    {kHome, "Object", Button, ID_TOOL_CIRCLE, "Circle\ne", 4, -1, 0},
    {kHome, "Object", Button, ID_TOOL_ELLIPSE, "Ellipse\ne", 5, -1, 0},
    {kHome, "Object", Button, ID_TOOL_RECT, "Rectangle\nr", 6, -1, 0},
    {kHome, "Object", Button, ID_TOOL_TEXT, "Text\nn", 7, -1, 0},
    {kHome, "Object", Button, ID_TOOL_IMAGE, "Image\nn", 8, -1, 0},
    {kHome, "Object", Button, ID_TOOL_EDIT_BOX, "Edit Box\n", 25, -1, 0},
    {kHome, "Object", Button, ID_TOOL_CIRCLE_ARROW, "Circle Arrow\n", 32, -1, 0},
    {kHome, "Object", Button, ID_TOOL_PIE, "Pie\n", 33, -1, 0},
    {kHome, "Object", Gallery, ID_DRAWING_GALLERY, "Drawing\nk", 0, 0, 364},
    {kHome, "Ext Object", Button, ID_TOOL_CHART, "Chart\nn", 49, -1, 0},
    {kHome, "Ext Object", Button, ID_TOOL_CONTOUR_RECT, "Contour Rect\nl", 50, -1, 0},
    {kHome, "Ext Object", Button, ID_TOOL_CONTOUR_CIRCLE, "Contour Circle\nl", 51, -1, 0},
    {kHome, "Connection Pin & Link", Button, ID_CONNECTION_PIN, "Connection Pin", -1, 9, 0},
    {kHome, "Connection Pin & Link", Button, ID_TOOL_LINK, "Transfer", -1, 3, 0},
    {kHome, "Font", FontCombo, ID_FONT_NAME, "", -1, -1, 0},
    {kHome, "Font", SizeCombo, ID_FONT_SIZE, "", -1, -1, 0},
    {kHome, "Font", ToolButton, ID_FONT_GROW, "", 0, -1, 0},
    {kHome, "Font", ToolButton, ID_FONT_SHRINK, "", 1, -1, 0},
    {kHome, "Font", ToolSpacer, 0, "", -1, -1, 0},
    {kHome, "Font", ToolButton, ID_FONT_BOLD, "", 2, -1, 0},
    {kHome, "Font", ToolButton, ID_FONT_ITALIC, "", 3, -1, 0},
    {kHome, "Font", ToolSpacer, 0, "", -1, -1, 0},
    {kHome, "Font", ToolButton, ID_FONT_UNDERLINE, "", 4, -1, 0},
    {kHome, "Font", ToolButton, ID_FONT_STRIKETHROUGH, "", 5, -1, 0},
    {kHome, "Font", ToolSpacer, 0, "", -1, -1, 0},
    {kHome, "Font", ColourButton, ID_FONT_COLOR, "", 6, -1, 0},
    {kHome, "Drawing", MenuButton, ID_BRING_TO_FRONT, "Arrange", -1, 4, kArrangeMenuId},
    {kHome, "Drawing", ColourButton, ID_SHAPE_FILL, "Shape Fill\nsf", 17, -1, 0},
    {kHome, "Drawing", ColourButton, ID_SHAPE_OUTLINE, "Shape Outline\nso", 19, -1, 0},
    {kHome, "Drawing", Button, ID_SHAPE_EFFECTS, "Shpae Effects", 22, -1, 0},
    {kHome, "Editing", Button, ID_EDIT_FIND, "Find", 28, -1, 0},
    {kHome, "Editing", Button, ID_EDIT_SELECT_ALL, "Select All", 29, -1, 0},
    {kHome, "Editing", Button, ID_SAVE_FILE, "Save*", 48, -1, 0},
    {kHome, "Global Script", Button, ID_GLOBAL_LUA_SCRIPT, "Lua Script", 30, -1, 0},
    {kHome, "Global Script", Button, ID_GLOBAL_JAVA_SCRIPT, "Java Script", 31, -1, 0},
    {kHome, "Condition", Button, ID_SNAP, "Snap", -1, 13, 0},
    {kHome, "Condition", Button, ID_RESET, "Reset", -1, 12, 0},
    {kHome, "Script taskview", Button, ID_SCRIPT_FREEZE, "Freeze", -1, 14, 0},
    {kHome, "Script taskview", Button, ID_SCRIPT_RUN, "Run", -1, 2, 0},
    {kHome, "Task Operation", Button, ID_TASK_EDIT, "Edit", -1, 1, 0},
    {kHome, "Task Operation", Button, ID_TASK_FREEZE, "Freeze", -1, 14, 0},
    {kHome, "Task Operation", Button, ID_TASK_STEP, "Step", -1, 15, 0},
    {kHome, "Task Operation", Button, ID_TASK_RUN, "Run", -1, 2, 0},
    {kHome, "Runtime", Button, ID_RUNTIME, "Runtime", -1, 11, 0},
    {kHome, "Runtime", Button, ID_RUNTIME_CLOSE, "Close\ns", 12, -1, 0},

    {kHome3D, "Clipboard\nzc", Button, ID_EDIT_PASTE, "Paste", -1, 0, 0},
    {kHome3D, "Clipboard\nzc", Button, ID_EDIT_CUT, "Cut", 11, -1, 0},
    {kHome3D, "Clipboard\nzc", Button, ID_EDIT_COPY, "Copy", 10, -1, 0},
    {kHome3D, "Clipboard\nzc", Button, ID_EDIT_DELETE, "Delete", 13, -1, 0},
    {kHome3D, "Object", Button, ID_3D_SELECT, "Select\ns", 0, -1, 0},
    {kHome3D, "Object", Button, ID_3D_BOX, "Box\nl", 1, -1, 0},
    {kHome3D, "Object", Button, ID_3D_CONE, "Cone\nl", 2, -1, 0},
    {kHome3D, "Object", Button, ID_3D_CYLINDER, "Cylinder\ny", 3, -1, 0},
    {kHome3D, "Object", Button, ID_3D_SPHERE, "Sphere\ne", 4, -1, 0},
    {kHome3D, "Object", Button, ID_3D_TEXT, "Text\nr", 5, -1, 0},
    {kHome3D, "Object", Button, ID_3D_LINESET, "Lineset\nn", 6, -1, 0},
    {kHome3D, "Object", Button, ID_3D_FACESET, "Faceset\nn", 7, -1, 0},
    {kHome3D, "Object", Button, ID_3D_TERRAIN, "Terrain\nn", 8, -1, 0},
    {kHome3D, "Object", Button, ID_3D_INLINE, "Inline\n", 9, -1, 0},
    {kHome3D, "Object", Button, ID_3D_CONTOUR, "Contour\n", 33, -1, 0},
    {kHome3D, "Object", Button, ID_3D_SCATTER_CHART, "ScatterChart\n", 34, -1, 0},
    {kHome3D, "Drawing", ColourButton, ID_DIFFUSE_COLOR, "Diffuse Color\nsf", 17, -1, 0},
    {kHome3D, "Drawing", ColourButton, ID_EMISSIVE_COLOR, "Emissive Color\nsf", 17, -1, 0},
    {kHome3D, "Drawing", ColourButton, ID_SPECULAR_COLOR, "Specular Color\nsf", 17, -1, 0},
    {kHome3D, "Script taskview", Button, ID_SCRIPT_FREEZE, "Freeze", -1, 12, 0},
    {kHome3D, "Script taskview", Button, ID_SCRIPT_RUN, "Run", -1, 2, 0},
    {kHome3D, "Task Operation", Button, ID_TASK_EDIT, "Edit", -1, 1, 0},
    {kHome3D, "Task Operation", Button, ID_TASK_FREEZE, "Freeze", -1, 12, 0},
    {kHome3D, "Task Operation", Button, ID_TASK_STEP, "Step", -1, 13, 0},
    {kHome3D, "Task Operation", Button, ID_TASK_RUN, "Run", -1, 2, 0},
    {kHome3D, "File", Button, ID_SAVE_FILE, "Save*", -1, 14, 0},
    {kHome3D, "Runtime", Button, ID_RUNTIME, "Runtime", -1, 11, 0},

    {kSystemDatabase, "System\nzc", Button, ID_SYSTEM_CONFIG, "System Configuration", -1, 0, 0},
    {kSystemDatabase, "System\nzc", Button, ID_PLUGIN_MANAGER, "Plugin Manager", 9, 9, 0},
    {kSystemDatabase, "User Info\nzc", Button, ID_USER_LIST, "User List", 1, 1, 0},
    {kSystemDatabase, "Database\nzc", Button, ID_TAG_LIST, "DB Show", 2, 2, 0},
    {kSystemDatabase, "Database\nzc", Button, ID_DEVICE_LIST, "Device List", 3, 3, 0},
    {kSystemDatabase, "Web Server\nzc", Button, ID_WEB_STOP, "Stop", 5, 5, 0},
    {kSystemDatabase, "Web Server\nzc", Button, ID_WEB_START, "Start", 4, 4, 0},
    {kSystemDatabase, "QMR Server\nzc", Button, ID_LINK_STOP, "Stop", 7, 7, 0},
    {kSystemDatabase, "QMR Server\nzc", Button, ID_LINK_START, "Start", 6, 6, 0},
    {kSystemDatabase, "Web Browser\nzc", Button, ID_WWW, "WWW", 8, 8, 0},

    {kPageLayout, "Page Setup\nzt", Button, ID_CANVAS_SIZE, "Canvas Size\nsz", 0, 0, 0},
    {kPageLayout, "Page Background\nzt", ColourButton, ID_PAGE_COLOR, "Page Color\nsf", 1, 1, 0},
    {kPageLayout, "Page Background\nzt", Separator, 0, "", -1, -1, 0},
    {kPageLayout, "Page Background\nzt", ColourButton, ID_BORDER_COLOR, "Border Color\nso", 2, -1,
     0},
    {kPageLayout, "Page Background\nzt", ListButton, ID_BORDER_WEIGHT, "Border Weight\nsw", 3, -1,
     0},
    {kPageLayout, "Page Background\nzt", ListButton, ID_BORDER_DASHES, "Border Dashes\nsw", 4, -1,
     0},
    {kPageLayout, "Page Move", Button, ID_PREV_PAGE, "Prev", -1, 2, 0},
    {kPageLayout, "Page Move", Button, ID_NEXT_PAGE, "Next", -1, 3, 0},
    {kPageLayout, "Page Move", Button, ID_RELOAD, "Reload F5", -1, 4, 0},

    {kDesign, "Chart Layout", MenuButton, ID_ADD_CHART_ELEMENT, "Add Chart Element", -1, 0,
     kChartElementMenuId},
    {kDesign, "Drawing", ColourButton, ID_TREND_FILL, "Trend Fill\nsf", 5, -1, 0},
    {kDesign, "Drawing", ColourButton, ID_TREND_OUTLINE, "Trend Outline\nso", 7, -1, 0},
    {kDesign, "Drawing", ColourButton, ID_GRAPH_FILL, "Graph Fill\nsf", 5, -1, 0, true},
    {kDesign, "Drawing", ColourButton, ID_GRAPH_OUTLINE, "Graph Outline\nso", 7, -1, 0},
    {kDesign, "Select Data", Button, ID_ADD_CHART_SERIES, "Add Data", -1, 1, 0},

    QM_CONTOUR_ROWS(kContourRect, 406, 404),
    QM_CONTOUR_ROWS(kContourCircle, 407, 405),

    {kInstructor, "Analysis Monitoring", Button, ID_POPUP_WATCHER, "Popup Watcher\nn", -1, 0, 0},
    {kInstructor, "Analysis Monitoring", Button, ID_POPUP_CHART, "Popup Chart\nn", -1, 1, 0},
    {kInstructor, "Analysis Monitoring", Button, ID_WATCHER_LIST, "Watcher List\nn", -1, 2, 0},
    {kInstructor, "Analysis Monitoring", Button, ID_EQUATION_EDITOR, "Equation Editor\nn", -1, 3,
     0},
    {kInstructor, "Equation", Button, ID_CLOSE_ALL_TABLE, "Close All Table\nn", -1, 4, 0},
    {kInstructor, "Equation", Button, ID_CLOSE_ALL_CHART, "Close All Chart\nn", -1, 5, 0},
    {kInstructor, "Instructor Station", Button, ID_EVENT_TRIGGER, "Event Trigger\nn", -1, 6, 0},
    {kInstructor, "Instructor Station", Button, ID_MALFUNCTION, "MalFunction\nn", -1, 7, 0},
    {kInstructor, "Instructor Station", Button, ID_SCENARIO, "Scenario Based Test\nn", -1, 8, 0},
    {kInstructor, "Instructor Station", Button, ID_INSTRUCTOR_SNAP, "Snap\nn", -1, 9, 0},
    {kInstructor, "Instructor Station", Button, ID_INSTRUCTOR_RESET, "Reset\nn", -1, 10, 0},
};
#undef QM_CONTOUR_ROWS

// These commands have no button of their own to supply a caption and an image index, except that
// ID_BRING_TO_FRONT is also the id of the Arrange menu button. All but undo and redo can be
// reached through kArrangeMenu or kChartElementMenu; undo and redo have empty captions and are
// listed in kQuickAccess. As in kElements, the index counts within the category, so 0 to 4 start
// afresh for kDesign.
constexpr HiddenRow kHidden[] = {
    {kHome, ID_BRING_TO_FRONT, "Bring to Front", 13},
    {kHome, ID_SEND_TO_BACK, "Send to Back", 14},
    {kHome, ID_BRING_FORWARD, "Bring Forward", 15},
    {kHome, ID_SEND_BACKWARD, "Send Backward", 16},
    {kHome, ID_GROUP, "Group", 34},
    {kHome, ID_UNGROUP, "UnGroup", 35},
    {kHome, ID_ALIGN_LEFT, "Align object left", 36},
    {kHome, ID_ALIGN_CENTER, "Align object center", 37},
    {kHome, ID_ALIGN_RIGHT, "Align object right", 38},
    {kHome, ID_ALIGN_TOP, "Align object top", 39},
    {kHome, ID_ALIGN_MIDDLE, "Align object middle", 40},
    {kHome, ID_ALIGN_BOTTOM, "Align object bottom", 41},
    {kHome, ID_DISTRIBUTE_HORIZONTALLY, "Distribute horizontally", 42},
    {kHome, ID_DISTRIBUTE_VERTICALLY, "Distribute vertically", 43},
    {kHome, ID_ROTATE_RIGHT_90, "Rotate object right 90 degree", 44},
    {kHome, ID_ROTATE_LEFT_90, "Rotate object left 90 degree", 45},
    {kHome, ID_FLIP_VERTICAL, "Rotate object flip vertical", 46},
    {kHome, ID_FLIP_HORIZONTAL, "Rotate object flip horizontal", 47},
    {kHome, ID_EDIT_UNDO, "", 23},
    {kHome, ID_EDIT_REDO, "", 24},
    {kDesign, ID_CHART_TITLE, "Title", 0},
    {kDesign, ID_CHART_AXIS_X, "Axis X", 1},
    {kDesign, ID_CHART_AXIS_Y, "Axis Y", 2},
    {kDesign, ID_CHART_GRID, "Grid", 3},
    {kDesign, ID_CHART_LEGEND, "Legend", 4},
};

// A row with id 0 is structure and not a command, and its text tells which sort. Empty text
// divides groups, a caption such as "Align" starts a nested run, and null text ends that run.
// "Align" thus covers eight commands and two dividers up to its null row, and "Rotate" covers four
// commands. Each caption row needs its null row, and a reader must test the text for null before
// it treats it as a string.
constexpr MenuRow kArrangeMenu[] = {
    {ID_BRING_TO_FRONT, "Bring to Front"},
    {ID_SEND_TO_BACK, "Send to Back"},
    {ID_BRING_FORWARD, "Bring Forward"},
    {ID_SEND_BACKWARD, "Send Backward"},
    {0, ""},
    {ID_GROUP, "Group"},
    {ID_UNGROUP, "UnGroup"},
    {0, ""},
    {ID_EDIT_LOCK, "Lock"},
    {ID_EDIT_UNLOCK, "Unlock"},
    {0, ""},
    {0, "Align"},
    {ID_ALIGN_LEFT, "Align Left"},
    {ID_ALIGN_CENTER, "Align Center"},
    {ID_ALIGN_RIGHT, "Align Right"},
    {0, ""},
    {ID_ALIGN_TOP, "Align Top"},
    {ID_ALIGN_MIDDLE, "Align Middle"},
    {ID_ALIGN_BOTTOM, "Align Bottom"},
    {0, ""},
    {ID_DISTRIBUTE_HORIZONTALLY, "Distribute Horizontally"},
    {ID_DISTRIBUTE_VERTICALLY, "Distribute Vertically"},
    {0, nullptr},
    {0, "Rotate"},
    {ID_ROTATE_RIGHT_90, "Rotate Right 90"},
    {ID_ROTATE_LEFT_90, "Rotate Left 90"},
    {ID_FLIP_VERTICAL, "Flip Vertical"},
    {ID_FLIP_HORIZONTAL, "Flip Horizontal"},
    {0, nullptr},
};

// A flat menu without any id 0 rows. Its commands come in the same order as the kDesign rows of
// kHidden, where their image indices 0 to 4 are kept.
constexpr MenuRow kChartElementMenu[] = {
    {ID_CHART_TITLE, "Title"}, {ID_CHART_AXIS_X, "Axis X"}, {ID_CHART_AXIS_Y, "Axis Y"},
    {ID_CHART_GRID, "Grid"},   {ID_CHART_LEGEND, "Legend"},
};

// A menu added here is found through its id, so the MenuButton row that opens it must carry the
// same id in its last field. For example, "Add Chart Element" carries kChartElementMenuId, and
// FindMenu with that id leads to kChartElementMenu.
constexpr MenuTable kMenus[] = {{kArrangeMenuId, kArrangeMenu},
                                {kChartElementMenuId, kChartElementMenu}};

// The last field is 0 for a top-level entry and otherwise the id of the entry it belongs under;
// children follow their parent directly. "&New File(svg)" carries ID_NEW_PROJECT and so belongs
// under "New". A parent and its child can share a command: ID_NEW_PROJECT is the id of both "New"
// and "&New Project". Only the last field tells them apart, so a search by id alone finds the
// parent.
constexpr AppMenuRow kAppMenu[] = {
    {Button, ID_NEW_PROJECT, "New", 0, 0, 0},
    {Label, 0, "New Project and svg file", -1, -1, ID_NEW_PROJECT},
    {Button, ID_NEW_PROJECT, "&New Project", 0, 0, ID_NEW_PROJECT},
    {Button, ID_NEW_FILE, "&New File(svg)", 0, 0, ID_NEW_PROJECT},
    {Button, ID_OPEN_PROJECT, "Open", 1, 1, 0},
    {Label, 0, "Open Project and svg file", -1, -1, ID_OPEN_PROJECT},
    {Button, ID_OPEN_PROJECT, "&Open Project", 1, 1, ID_OPEN_PROJECT},
    {Separator, 0, "", -1, -1, 0},
    {Button, ID_CLOSE_PROJECT, "&Close Project", 8, 8, 0},
    {Button, ID_FILE_CLOSE, "&Close File(svg)", 8, 8, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, ID_SAVE_PROJECT, "&Save Project", 7, 7, 0},
    {Button, ID_SAVE_FILE, "&Save File", 7, 7, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, ID_FILE_SAVE_AS, "&Save as ...", 7, 7, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, ID_FILE_PRINT_PREVIEW, "&Print", 4, 4, 0},
    {Separator, 0, "", -1, -1, 0},
    {Button, ID_APP_EXIT, "Exit", 8, 8, 0},
};

// Only ids are needed here, because kHidden holds the image indices of both commands, 23 and 24,
// under kHome.
constexpr int kQuickAccess[] = {ID_EDIT_UNDO, ID_EDIT_REDO};

constexpr ExtraRow kNoFillShape[] = {{Button, ID_TREND_NO_FILL, "&No Fill\nn", 18}};
// The two ListButton rows only place the drop-downs under the colour button. What each one offers
// is in the kListButtons row with the same id, so an id used here must also exist there, and the
// caption and index are repeated in both tables.
constexpr ExtraRow kShapeOutline[] = {{Button, ID_TREND_NO_LINE, "&No Line\nn", 18},
                                      {Separator, 0, "", -1},
                                      {ListButton, ID_LINE_WEIGHT, "Line Weight\nsw", 20},
                                      {ListButton, ID_LINE_DASHES, "Line Dashes\nsw", 21}};
constexpr ExtraRow kPageNoFill[] = {{Button, ID_PAGE_NO_FILL, "&No Fill\nn", 18}};
constexpr ExtraRow kBorderNoLine[] = {{Button, ID_BORDER_NO_LINE, "&No Line\nn", 18}};
constexpr ExtraRow kTrendNoFill[] = {{Button, ID_TREND_NO_FILL, "&No Fill\nn", 6}};
// Same shape as kShapeOutline, but the weight and dashes ids are separate ones. That lets
// kListButtons give the trend line its own "more" commands, so a choice made here can be told from
// one made for a shape or a graph line.
constexpr ExtraRow kTrendOutline[] = {{Button, ID_TREND_NO_LINE, "&No Line\nn", 6},
                                      {Separator, 0, "", -1},
                                      {ListButton, ID_TREND_LINE_WEIGHT, "Line Weight\nsw", 20},
                                      {ListButton, ID_TREND_LINE_DASHES, "Line Dashes\nsw", 21}};
constexpr ExtraRow kGraphNoFill[] = {{Button, ID_GRAPH_NO_FILL, "&No Fill\nn", 6}};
constexpr ExtraRow kGraphOutline[] = {{Button, ID_GRAPH_NO_LINE, "&No Line\nn", 6},
                                      {Separator, 0, "", -1},
                                      {ListButton, ID_GRAPH_LINE_WEIGHT, "Line Weight\nsw", 20},
                                      {ListButton, ID_GRAPH_LINE_DASHES, "Line Dashes\nsw", 21}};
constexpr ExtraRow kDiffuseNoFill[] = {{Button, ID_SHAPE_NO_FILL, "&No Fill\nn", 18}};

// These four texts are shared by the rows of kColourButtons: the fill pair by seven buttons and
// the line pair by four. The font button has its own wording. The menu text marks its access key
// with an ampersand, while the tip is the same phrase without the mark and the dots.
constexpr const char *kFillMore = "&More Fill Colors...";
constexpr const char *kFillTip = "More Fill Colors";
constexpr const char *kLineMore = "&More Line Colors...";
constexpr const char *kLineTip = "More Line Colors";

// Every row of kind ColourButton in kElements has its partner here, and a new one needs a row too,
// or FindColourButton returns null for it. Empty braces mean that the button has no extra rows. In
// the last field -1 lies outside the colour range and so differs from black: ID_BORDER_COLOR has
// 0x000000 there, a real colour. Test that field against -1, not against zero.
constexpr ColourButtonRow kColourButtons[] = {
    {ID_FONT_COLOR, 0x000000, "&More Colors...", "More Colors", {}, 0xFF0000},
    {ID_SHAPE_FILL, 0x808080, kFillMore, kFillTip, kNoFillShape, -1},
    {ID_SHAPE_OUTLINE, 0x000000, kLineMore, kLineTip, kShapeOutline, -1},
    {ID_PAGE_COLOR, 0x808080, kFillMore, kFillTip, kPageNoFill, -1},
    {ID_BORDER_COLOR, 0x000000, kLineMore, kLineTip, kBorderNoLine, 0x000000},
    {ID_TREND_FILL, 0x808080, kFillMore, kFillTip, kTrendNoFill, -1},
    {ID_TREND_OUTLINE, 0x000000, kLineMore, kLineTip, kTrendOutline, -1},
    {ID_GRAPH_FILL, 0x808080, kFillMore, kFillTip, kGraphNoFill, -1},
    {ID_GRAPH_OUTLINE, 0x000000, kLineMore, kLineTip, kGraphOutline, -1},
    {ID_DIFFUSE_COLOR, 0x808080, kFillMore, kFillTip, kDiffuseNoFill, -1},
    {ID_EMISSIVE_COLOR, 0x808080, kFillMore, kFillTip, {}, -1},
    {ID_SPECULAR_COLOR, 0x808080, kFillMore, kFillTip, {}, -1},
};

// Serves the list buttons of the ribbon itself, which are the two border ones, and those nested
// under the outline buttons through ExtraRow tables. Caption and image index are repeated from
// those places and have to be changed together. The weight rows share one strip and the dashes
// rows another; the last field, a different command in each row, tells which line is meant.
constexpr ListRow kListButtons[] = {
    {ID_LINE_WEIGHT, "Line Weight\nsw", 20, kStripLineWeights, ID_LINE_MORE_WEIGHTS},
    {ID_LINE_DASHES, "Line Dashes\nsw", 21, kStripLineDashes, ID_LINE_MORE_DASHES},
    {ID_BORDER_WEIGHT, "Border Weight\nsw", 3, kStripLineWeights, ID_BORDER_MORE_WEIGHTS},
    {ID_BORDER_DASHES, "Border Dashes\nsw", 4, kStripLineDashes, ID_BORDER_MORE_DASHES},
    {ID_TREND_LINE_WEIGHT, "Line Weight\nsw", 20, kStripLineWeights, ID_TREND_MORE_WEIGHTS},
    {ID_TREND_LINE_DASHES, "Line Dashes\nsw", 21, kStripLineDashes, ID_TREND_MORE_DASHES},
    {ID_GRAPH_LINE_WEIGHT, "Line Weight\nsw", 20, kStripLineWeights, ID_GRAPH_MORE_WEIGHTS},
    {ID_GRAPH_LINE_DASHES, "Line Dashes\nsw", 21, kStripLineDashes, ID_GRAPH_MORE_DASHES},
};

// The key is the id together with the strip. Each contour gallery id occurs twice, once for each
// contour category, so the strip in the element row picks the right entry:
// ID_CONTOUR_LAYOUT_GALLERY with 407 is the one for kContourCircle. A gallery row in kElements
// must name a pair that exists here.
constexpr GalleryRow kGalleries[] = {
    {ID_DRAWING_GALLERY, 364, 20, 20, 109},       {ID_CONTOUR_LAYOUT_GALLERY, 406, 64, 48, 12},
    {ID_CONTOUR_LAYOUT_GALLERY, 407, 64, 48, 12}, {ID_CONTOUR_STYLE_GALLERY, 404, 64, 48, 36},
    {ID_CONTOUR_STYLE_GALLERY, 405, 64, 48, 36},
};

// Colours are written with red in the high byte, as in 0xC0504D for the red accent. The integer
// form of wxColour expects red in the low byte, so the bytes must be split or swapped before such
// a value is handed to it. The order matters as well: MakeAdditional pairs entry n with column n
// of every row in kShades, so inserting or moving a colour here means doing the same there.
constexpr NamedColour kTheme[] = {
    {0xFFFFFF, "White, Background 1"},   {0x000000, "Black, Text 1"},
    {0xEEECE1, "Tan, Background 2"},     {0x1F497D, "Dark Blue, Text 2"},
    {0x4F81BD, "Blue, Accent 1"},        {0xC0504D, "Red, Accent 2"},
    {0x9BBB59, "Olive Green, Accent 3"}, {0x8064A2, "Purple, Accent 4"},
    {0x4BACC6, "Aqua, Accent 5"},        {0xF79646, "Orange, Accent 6"},
};

// One line of the shade grid. The first three columns need their own shade names because white,
// black and tan are shifted by other amounts than the rest; columns 3 to 9 share the name in
// "others".
struct ShadeRow {
  const char *first, *second, *third, *others;
  // One colour for each entry of kTheme, in the same order. If a row lists fewer than ten values,
  // the language fills the rest with 0 without an error, and they would show as black.
  std::array<unsigned, 10> colours;
};

// To read a value, take its column's name from kTheme and the shade from the row. In the third
// row, column 4 is 0x8FB1D5; kTheme[4] is "Blue, Accent 1" and the row's "others" is "Lighter
// 40%", so the result is "Blue, Accent 1, Lighter 40%". It becomes entry 2 * 10 + 4 = 24 of
// AdditionalColours.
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

// These colours stand alone, with no shades derived from them, so their order is free of the
// column rule that binds kTheme.
constexpr NamedColour kStandard[] = {
    {0xC80F12, "Dark Red"},    {0xFF1418, "Red"},    {0xFFBF28, "Orange"},     {0xFFFF31, "Yellow"},
    {0x8ACF57, "Light Green"}, {0x00AF54, "Green"},  {0x00AEEE, "Light Blue"}, {0x006FBD, "Blue"},
    {0x00245F, "Black"},       {0x72329D, "Purple"},
};

// A text has up to two useful parts, split by newlines: StatusPrompt takes what precedes the first
// one, TooltipTitle what follows the last one. A leading newline leaves the status empty, as for
// ID_CANVAS_SIZE. Without a newline both functions give the whole text, as for ID_GROUP. With two
// newlines, as for ID_PAGE_COLOR, the middle part is returned by neither. Give each id one row
// only, since a second would never be found.
constexpr PromptRow kPrompts[] = {
    {ID_TOOL_SELECT, "Choose object selection tool\nSelection Tool"},
    {ID_TOOL_LINE, "Choose line drawing tool\nLine Tool"},
    {ID_TOOL_POLYLINE, "Choose polyline drawing tool\nPolyline Tool"},
    {ID_TOOL_POLYGON, "Choose polygon drawing tool\nPolygon Tool"},
    {ID_TOOL_CIRCLE, "Choose circle drawing tool\nCircle Tool"},
    {ID_TOOL_ELLIPSE, "Choose ellipse drawing tool\nEllipse Tool"},
    {ID_TOOL_RECT, "Choose rectangle drawing tool\nRectangle Tool"},
    {ID_TOOL_TEXT, "Choose text drawing tool\nText Tool"},
    {ID_TOOL_IMAGE, "Choose image drawing tool\nImage Tool"},
    {ID_TOOL_CHART, "Choose chart drawing tool\nChart Tool"},
    {ID_CANVAS_SIZE, "\nCanvas Size"},
    {ID_CANVAS_WIDTH, "\nSet the canvas width"},
    {ID_CANVAS_HEIGHT, "\nSet the canvas height"},
    {ID_FONT_NAME, "Change the font face.\nFont"},
    {ID_FONT_SIZE, "Change the font size.\nFont Size"},
    {ID_FONT_GROW, "Increase the font size.\nGrow Font"},
    {ID_FONT_SHRINK, "Decrease the font size.\nShrink Font"},
    {ID_FONT_BOLD, "Make the selected text bold.\nBold"},
    {ID_FONT_ITALIC, "Italicize the selcted text.\nItalic"},
    {ID_FONT_UNDERLINE, "Underline the selected text.\nUnderline"},
    {ID_FONT_STRIKETHROUGH, "Draw a line through the middle of the selected text.\nStrikethrough"},
    {ID_FONT_SUBSCRIPT, "Create the small letters below the text baseline.\nSubscript"},
    {ID_FONT_SUPERSCRIPT, "Create the small letters above the line of text.\nSuperscript"},
    {ID_FONT_CHANGE_CASE, "Change all the selected text to UPPERCASE, lowercase, or other common "
                          "capitalizations.\nChange Case"},
    {ID_FONT_HIGHLIGHT,
     "Make text look like it was marked with a highlighter pen.\nText Highlight Color"},
    {ID_FONT_COLOR, "Change the text color.\nFont Color"},
    {ID_FONT_STOP_HIGHLIGHT, "\nStop Highlighting"},
    {ID_SHAPE_FILL, "Change the fill or background color\nFill Color"},
    {ID_SHAPE_NO_FILL, "\nNo Fill"},
    {ID_SHAPE_OUTLINE, "Change the line or text color\nLine Color"},
    {ID_SHAPE_NO_LINE, "\nNo Line"},
    {ID_LINE_WEIGHT, "Change the line weight\nLine Weight"},
    {ID_LINE_MORE_WEIGHTS, "Launch dialog box to specify line weight\nMore Lines"},
    {ID_LINE_DASHES, "Change the line dashes\nLine Dashes"},
    {ID_LINE_MORE_DASHES, "Launch dialog box to specify line dashes\nMore Lines"},
    {ID_BRING_TO_FRONT, "Bring the selected object in front of all other objects"},
    {ID_SEND_TO_BACK, "Send the selected object behind all other objects"},
    {ID_BRING_FORWARD,
     "Bring the selected object forward one level so that it's hidden behind fewer objects"},
    {ID_SEND_BACKWARD,
     "Send the selected object back one level so that it's hidden behind more objects"},
    {ID_GROUP, "Join objects together to move and format them as if they were a single object."},
    {ID_UNGROUP,
     "Break the connection between grouped objects so that you can move them individually "
     "again."},
    {ID_ALIGN_LEFT, "Align object left."},
    {ID_ALIGN_CENTER, "Align object center."},
    {ID_ALIGN_RIGHT, "Align object right."},
    {ID_ALIGN_TOP, "Align object top."},
    {ID_ALIGN_MIDDLE, "Align object middle."},
    {ID_ALIGN_BOTTOM, "Align object bottom."},
    {ID_DISTRIBUTE_HORIZONTALLY, "Distribute horizontally"},
    {ID_DISTRIBUTE_VERTICALLY, "Distribute vertially"},
    {ID_ROTATE_RIGHT_90, "Rotate object right 90 degree."},
    {ID_ROTATE_LEFT_90, "Rotate object left 90 degree."},
    {ID_FLIP_VERTICAL, "Rotate object flip vertial"},
    {ID_FLIP_HORIZONTAL, "Rotate object flip horizontal"},
    {ID_STATUSBAR_ZOOM, "\nZoom level. Click to open Zoom dialog box"},
    {ID_STATUSBAR_ZOOM_SLIDER, "\nZoom"},
    {ID_STATUSBAR_ZOOM_100, "\nZoom 100%"},
    {ID_PAGE_COLOR, "\nCanvas background color\nFill Color"},
    {ID_PAGE_NO_FILL, "\nCanvas No Fill"},
    {ID_BORDER_COLOR, "\nCanvas border color\nLine Color"},
    {ID_BORDER_NO_LINE, "\nNo Line"},
    {ID_BORDER_WEIGHT, "Change the line weight\nLine Weight"},
    {ID_BORDER_MORE_WEIGHTS, "Launch dialog box to specify line weight\nMore Lines"},
    {ID_BORDER_DASHES, "Change the line dashes\nLine Dashes"},
    {ID_BORDER_MORE_DASHES, "Launch dialog box to specify line dashes\nMore Lines"},
    {ID_CHART_TITLE, "Add chart element title."},
    {ID_CHART_AXIS_X, "Add chart element axis x."},
    {ID_CHART_AXIS_Y, "Add chart element axis y."},
    {ID_CHART_GRID, "Add chart element grid."},
    {ID_CHART_LEGEND, "Add chart element legend."},
    {ID_ADD_CHART_SERIES, "Add chart series."},
    {ID_EDIT_CHART_DATA, "Edit chart series data."},
    {ID_TOOL_EDIT_BOX, "Choose text drawing tool\nEditbox Tool"},
    {ID_PREV_PAGE, "\nMove Prev Page"},
    {ID_NEXT_PAGE, "\nMove Next Page"},
    {ID_POPUP_CHART, "New Chart"},
    {ID_OPEN_CHART, "Open Chart"},
    {ID_MOVE_UP, "Move up."},
    {ID_MOVE_DOWN, "Move down."},
    {ID_MOVE_LEFT, "Move left"},
    {ID_MOVE_RIGHT, "Move right."},
    {ID_TOOL_CONTOUR_RECT, "Choose contour chart drawing tool\nContour Chart Tool"},
    {ID_TOOL_CONTOUR_CIRCLE, "Choose contour chart drawing tool\nContour Chart Tool"},
};

// The fifty shades, named after their theme colour, row by row.
std::vector<NamedColour> MakeAdditional() {
  // Static because the returned colours hold bare pointers into these strings, which must outlive
  // the call. The function is meant to run once: another run would append fifty more names and
  // could move the strings that earlier results point to. The static in AdditionalColours ensures
  // this.
  static std::vector<std::string> names;
  std::vector<NamedColour> colours;
  // Room for 5 * 10 = 50 names, so the vector does not grow while it is filled.
  names.reserve(std::size(kShades) * 10);
  for (const ShadeRow &row : kShades) {
    // The bound has to equal both the length of kTheme and the number of colours in a ShadeRow,
    // because the column indexes the theme here and the second pass relies on the same count.
    for (int column = 0; column < 10; ++column) {
      const char *shade = column == 0   ? row.first
                          : column == 1 ? row.second
                          : column == 2 ? row.third
                                        : row.others;
      // Row 0, column 0 gives "White, Background 1, Darker 5%"; column 5 of the same row gives
      // "Red, Accent 2, Lighter 80%".
      names.push_back(std::string(kTheme[column].name) + ", " + shade);
    }
  }
  // A second pass takes the pointers only once all names are in place. Taken while the vector was
  // still growing, they could dangle after a reallocation. It walks rows and columns in the same
  // order as the first pass, so n goes from 0 to 49 in step with the colours.
  std::size_t n = 0;
  for (const ShadeRow &row : kShades)
    for (unsigned rgb : row.colours)
      colours.push_back({rgb, names[n++].c_str()});
  return colours;
}

// The row of a table with that id, null when there is none.
template <class Row, std::size_t N> const Row *FindRow(const Row (&rows)[N], int id) {
  // A plain scan that works for any table whose rows have an id member. The first match wins, so
  // it suits tables with unique ids; kGalleries has repeated ids and is searched by FindGallery
  // instead. The pointer refers to the table itself, so it stays valid and must not be freed.
  for (const Row &row : rows)
    if (row.id == id)
      return &row;
  return nullptr;
}

struct MenuIdRow {
  int command, menu;
};
// Commands that use a stock wxWidgets id in menus, which lets the toolkit recognise them, for
// example wxID_EXIT for the exit item. The table is read in both directions, by MenuItemId and by
// CommandOfMenuItem, so neither column may hold a value twice.
constexpr MenuIdRow kFrameworkMenuIds[] = {
    {ID_EDIT_CUT, wxID_CUT},        {ID_EDIT_COPY, wxID_COPY},
    {ID_EDIT_PASTE, wxID_PASTE},    {ID_FILE_CLOSE, wxID_CLOSE},
    {ID_FILE_SAVE_AS, wxID_SAVEAS}, {ID_FILE_PRINT_PREVIEW, wxID_PRINT},
    {ID_APP_EXIT, wxID_EXIT}};
// An exclusive limit, 32767, the largest signed 16-bit number: 32766 may still serve as a menu id,
// 32767 is shifted.
constexpr int kMenuIdLimit = 0x7FFF;
constexpr int kMenuIdShift = 20000;

} // namespace

// Stock ids come first, because those commands must not go through the shift. Any other command
// below the limit is its own menu id, and a higher one is moved down by the shift: 33000 becomes
// 13000. Use the result when building a menu and CommandOfMenuItem when handling its events, so
// that the rest of the program sees only command ids.
int MenuItemId(int command) {
  for (const MenuIdRow &row : kFrameworkMenuIds)
    if (row.command == command)
      return row.menu;
  const int id = command >= kMenuIdLimit ? command - kMenuIdShift : command;
  // One shift reaches commands up to 52766, which becomes 32766. From 52767 on the result is still
  // at or over the limit, and such a command has to be listed in kFrameworkMenuIds. With NDEBUG
  // defined the check vanishes and the oversized id is returned as it is.
  assert(id < kMenuIdLimit && "a framework command in a menu needs its wx id");
  return id;
}

// Undoes MenuItemId, trying the stock ids first for the same reason.
int CommandOfMenuItem(int menuId) {
  for (const MenuIdRow &row : kFrameworkMenuIds)
    if (row.menu == menuId)
      return row.command;
  // The shifted ids fill the range from 32767 - 20000 = 12767 to 32766, so 13000 turns back into
  // 33000 while 12766 stays as it is. An id in that range is always taken as shifted. A command
  // used in menus without a stock id must therefore lie below 12767 or between 32767 and 52766, or
  // it would not survive the round trip.
  return menuId >= kMenuIdLimit - kMenuIdShift && menuId < kMenuIdLimit ? menuId + kMenuIdShift
                                                                        : menuId;
}

// Like the other accessors over the constant tables, this hands out a view without copying. The
// arrays last as long as the program, so callers may keep the span and pointers into it.
std::span<const CategoryRow> Categories() {
  return kCategories;
}
std::span<const ElementRow> Elements() {
  return kElements;
}
// Kept apart from Elements so that code laying out panels does not meet commands that have no
// place in one.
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
// Position matters to callers who line these up with AdditionalColours: the shades of theme colour
// n are entries n, n + 10, n + 20, n + 30 and n + 40 there.
std::span<const NamedColour> ThemeColours() {
  return kTheme;
}
std::span<const NamedColour> StandardColours() {
  return kStandard;
}
std::span<const PromptRow> Prompts() {
  return kPrompts;
}

// The list is built on the first call and kept, and the language makes that first call safe to
// race from several threads. The vector is never changed afterwards, so the span stays valid. The
// name strings finish construction before this vector does and are destroyed after it, so the
// pointers hold to the end.
std::span<const NamedColour> AdditionalColours() {
  static const std::vector<NamedColour> colours = MakeAdditional();
  return colours;
}

// Null means that the id is not a colour button, so callers have to check before they read the
// row.
const ColourButtonRow *FindColourButton(int id) {
  return FindRow(kColourButtons, id);
}
const ListRow *FindListButton(int id) {
  return FindRow(kListButtons, id);
}
// Expects the menu id from the last field of a MenuButton row, such as kArrangeMenuId, and not the
// button's command id.
const MenuTable *FindMenu(int id) {
  return FindRow(kMenus, id);
}

// Both values must match, since the two contour categories use the same gallery ids.
// ID_CONTOUR_STYLE_GALLERY with 405 skips the row for 404 and returns the next one; an id paired
// with a strip from another gallery gives null.
const GalleryRow *FindGallery(int id, int strip) {
  for (const GalleryRow &row : kGalleries)
    if (row.id == id && row.strip == strip)
      return &row;
  return nullptr;
}

// Gives the raw text with its newlines, or null for a command without a prompt. StatusPrompt and
// TooltipTitle build on it and turn null into an empty string, so their callers need no check.
const char *FindPrompt(int id) {
  const PromptRow *row = FindRow(kPrompts, id);
  return row != nullptr ? row->text : nullptr;
}

std::string StatusPrompt(int id) {
  const char *text = FindPrompt(id);
  if (text == nullptr)
    return {};
  const std::string prompt(text);
  // When there is no newline, find returns npos and substr then takes the whole text. For
  // ID_FONT_BOLD the result is "Make the selected text bold."; for ID_PREV_PAGE the newline is at
  // position 0 and the result is empty.
  return prompt.substr(0, prompt.find('\n'));
}

std::string TooltipTitle(int id) {
  const char *text = FindPrompt(id);
  if (text == nullptr)
    return {};
  const std::string prompt(text);
  // Searching from the end matters for texts with two newlines: ID_BORDER_COLOR yields "Line
  // Color" and not the middle part.
  const std::size_t last = prompt.rfind('\n');
  // The npos case needs its own branch to state that a text without a newline is its own title, as
  // with "Open Chart". Otherwise the title starts one past the newline, which gives "Bold" for
  // ID_FONT_BOLD.
  return last == std::string::npos ? prompt : prompt.substr(last + 1);
}

} // namespace ribbon

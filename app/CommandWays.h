#pragma once
// Every command of the program with each way a person reaches it: the ribbon's button (found on
// the screen by its picture), the application menu, the explorer's context menu, a key; the
// state the program must be in for it, and what the person sees change. A command no person
// can reach has a row that says why. The program road over the commands walks these rows
// through X input alone, and a test of the program checks that every command id has one.
#include "app/CommandIds.h"
#include "app/RibbonCommandTable.h"

#include <span>

namespace commandways {

enum class Way {
  Ribbon,   // the button of the row's category, found by its picture, pressed
  AppMenu,  // the application button pressed, then the keys of `reach`
  Explorer, // "text|keys|menu keys": Home and the text typed to the explorer pick a row, the
            // keys move from it, Shift+F10 opens the row's menu and the menu keys choose
  Key,      // the chord of `reach` ("Ctrl+C", "Shift+Delete", "F5")
  Nowhere,  // no person reaches it: `sees` says why
};

// What the program shows before the row; each state is made through X input alone.
enum class State {
  NoProject, // the program just started
  Project,   // a new project made, its explorer shown
  Page2D,    // a new picture page shown with a rectangle drawn and picked
  Page3D,    // a new 3D page shown
  Scene,     // a 3D page with a box picked
  Shapes,    // a picture page with two overlapping rectangles of their own fills, both picked
  Text,      // a picture page with a text picked
  Chart,     // a picture page with a trend chart picked (the Design category shown)
  Contour,   // a picture page with a contour chart picked (the Contour category shown)
  Library,   // a project with an HMI and a logic library, each with a symbol, a style file, a
             // task with its library and a global struct and variable; the symbol opened
};

enum class Effect {
  Window,   // a window titled `sees` shows; Escape closes it again
  Boxed,    // a window titled `sees` shows; its close box closes it again (it keeps Escape)
  Canvas,   // the page's pixels change; Ctrl+Z brings them back
  File,     // the file named by `sees` (in the project's folder) is written
  Saved,    // as File, and a notice tells it: Return answers it
  Mode,     // the button stays drawn pressed on the ribbon
  Tree,     // the explorer's rows change
  Exit,     // the program ends
  Disabled, // the button is drawn greyed: the state leaves the command off
  Enabled,  // the button is drawn lit: looked at, not pressed (its press reaches outside the
            // program's display, such as a server's fixed port)
  Refused,  // a window titled `sees` shows with a notice over it; Return answers the notice and
            // both go
  Closes,   // the window the `before` button opened goes
  Modified, // the page's tab takes its modified mark (the row follows a save), as its edit of
            // nothing seen is one undo step
};

struct Row {
  int id;
  const char *name;
  Way way;
  State state;
  Effect effect;
  const char *reach = "";                    // see Way
  const char *sees = "";                     // see Effect, or Nowhere's reason
  ribbon::Category category = ribbon::kHome; // Ribbon: the category it is pressed in
  // Ribbon buttons of the same category pressed before the row and after it (0: none; after a
  // Mode row, 0 is the state's Select tool).
  int before = 0, after = 0;
};

namespace detail {

using enum Way;
using enum State;
using enum Effect;
using ribbon::kHome;
using ribbon::kHome3D;
using ribbon::kInstructor;
using ribbon::kPageLayout;
using ribbon::kSystemDatabase;

// The explorer's rows of a new project, as the text typed after Home (the project's row) picks
// them: none for the project, "Task", "Global" (its "global.svg" one below), "Library" (its
// "Hmi" and "Logic" one and two below), "Picture" (its "page1" one below once a page is added),
// "Style". A menu's keys skip the entries the state leaves disabled.
inline constexpr Row kRows[] = {
    // The program just started.
    {ID_NEW_PROJECT, "New Project", AppMenu, NoProject, Window, "Down Right Return", "New Project"},
    {ID_OPEN_PROJECT, "Open Project", AppMenu, NoProject, Window, "Down Down Right Return", "Open"},
    {ID_SYSTEM_CONFIG, "System Configuration", Ribbon, NoProject, Window, "",
     "System Configuration", kSystemDatabase},
    // The plug-in server is out of the road's reach: the manager tells so and ends.
    {ID_PLUGIN_MANAGER, "Plugin Manager", Ribbon, NoProject, Refused, "", "Plugin Manager",
     kSystemDatabase},
    {ID_APP_ABOUT, "About", Nowhere, NoProject, Window, "",
     "the ribbon's help button at the bar's right end, which the roads do not find by a picture "
     "of the program's own"},
    {ID_POPUP_WATCHER, "Popup Watcher", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_WATCHER_LIST, "Watcher List", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_EQUATION_EDITOR, "Equation Editor", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_POPUP_CHART, "Popup Chart", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_EVENT_TRIGGER, "Event Trigger", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_MALFUNCTION, "MalFunction", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_SCENARIO, "Scenario Based Test", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_INSTRUCTOR_SNAP, "Snap", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_INSTRUCTOR_RESET, "Reset", Ribbon, NoProject, Disabled, "", "", kInstructor},
    {ID_APP_EXIT, "Exit", AppMenu, NoProject, Exit, "Up Return"},
    {ID_APP_EXIT, "Exit", Key, NoProject, Exit, "Ctrl+q"},

    // A project: its explorer.
    {ID_NEW_FILE, "New File(svg)", AppMenu, Project, Window, "Down Right Down Return", "New File"},
    {ID_NEW_FILE, "New Item...", Explorer, Project, Window, "||Down Down Right Return", "New File"},
    {ID_PROJECT_PROPERTIES, "Properties", Explorer, Project, Window, "||Down Down Down Return",
     "Project Properties"},
    {ID_ADD_EXISTING_PICTURE, "Existing Picture File", Explorer, Project, Window,
     "||Down Down Right Down Right Return", "Open"},
    {ID_ADD_EXISTING_HMI_LIBRARY, "Existing HMI Library File", Explorer, Project, Window,
     "||Down Down Right Down Right Down Return", "Open"},
    {ID_ADD_EXISTING_LOGIC_LIBRARY, "Existing Logic Library File", Explorer, Project, Window,
     "||Down Down Right Down Right Down Down Return", "Open"},
    {ID_ADD_EXISTING_STYLE, "Existing Style File", Explorer, Project, Window,
     "||Down Down Right Down Right Down Down Down Return", "Open"},
    {ID_ADD_EXISTING_GLOBAL, "Existing Global File", Explorer, Project, Window,
     "Global||Down Down Return", "Open"},
    {ID_ADD_NEW_GLOBAL, "Add New Global Item", Explorer, Project, Window, "Global||Down Return",
     "New Global File"},
    {ID_ADD_NEW_PICTURE, "Add New Picture Item", Explorer, Project, Window, "Picture||Down Return",
     "New Picture File"},
    {ID_NEW_3D_PICTURE, "Add 3D Picture Item", Explorer, Project, Window,
     "Picture||Down Down Down Return", "New 3D Picture File"},
    {ID_ADD_NEW_STYLE, "Add New Style Item", Explorer, Project, Window, "Style||Down Return",
     "New Style File"},
    {ID_ADD_NEW_HMI_LIBRARY, "Add New Hmi Library", Explorer, Project, Window,
     "Library|Down|Down Return", "New HMI Library File"},
    {ID_ADD_NEW_LOGIC_LIBRARY, "Add New Logic Library", Explorer, Project, Window,
     "Library|Down Down|Down Return", "New Logic Library File"},
    {ID_NEW_STRUCT, "New Struct", Explorer, Project, Window,
     "Global|Down|Down Down Down Down Return", "New Struct"},
    {ID_ADD_GLOBAL_VARIABLE, "Add Global Variable", Explorer, Project, Window,
     "Global|Down|Down Down Down Down Down Return", "Add Variable"},
    {ID_ADD_TASK, "Add Task", Explorer, Project, Window, "Task||Down Return", "Add Task"},
    {ID_SAVE_PROJECT, "Save Solution", Explorer, Project, File, "||Down Return", "roadproj.qmrp"},
    {ID_SAVE_PROJECT, "Save Project", AppMenu, Project, File, "Down Down Down Down Return",
     "roadproj.qmrp"},
    {ID_SAVE_GLOBAL, "Save Global Item", Explorer, Project, Saved, "Global|Down|Down Down Return",
     "global.svg"},
    {ID_GLOBAL_LUA_SCRIPT, "Lua Script", Ribbon, Project, Boxed, "", "Global script editor"},
    {ID_GLOBAL_JAVA_SCRIPT, "Java Script", Ribbon, Project, Boxed, "", "Global script editor"},
    {ID_EDIT_FIND, "Find", Ribbon, Project, Window, "", "Find"},
    {ID_EDIT_FIND, "Find", Key, Project, Boxed, "Ctrl+f", "Find"},
    {ID_USER_LIST, "User List", Ribbon, Project, Window, "", "User list", kSystemDatabase},
    {ID_TAG_LIST, "DB Show", Ribbon, Project, Window, "", "DB TABLE", kSystemDatabase},
    {ID_DEVICE_LIST, "Device List", Ribbon, Project, Window, "", "Device information",
     kSystemDatabase},
    {ID_POPUP_WATCHER, "Popup Watcher", Ribbon, Project, Window, "", "Watcher", kInstructor},
    {ID_WATCHER_LIST, "Watcher List", Ribbon, Project, Window, "", "Watcher List", kInstructor},
    {ID_EQUATION_EDITOR, "Equation Editor", Ribbon, Project, Boxed, "", "Equation Editor",
     kInstructor},
    {ID_EVENT_TRIGGER, "Event Trigger", Ribbon, Project, Window, "", "Event Trigger", kInstructor},
    {ID_MALFUNCTION, "MalFunction", Ribbon, Project, Window, "", "Malfunction List", kInstructor},
    {ID_SCENARIO, "Scenario Based Test", Ribbon, Project, Window, "", "Scenario List", kInstructor},
    {ID_CLOSE_PROJECT, "Close Solution", Explorer, Project, Tree, "||Up Return"},
    {ID_CLOSE_PROJECT, "Close Project", AppMenu, Project, Tree, "Down Down Down Return"},

    // A picture page with a rectangle picked.
    // The state's own tool: another taken first.
    {ID_TOOL_SELECT, "Select", Ribbon, Page2D, Mode, "", "", kHome, ID_TOOL_LINE},
    {ID_TOOL_LINE, "Line", Ribbon, Page2D, Mode},
    {ID_TOOL_POLYLINE, "Polyline", Ribbon, Page2D, Mode},
    {ID_TOOL_POLYGON, "Polygon", Ribbon, Page2D, Mode},
    {ID_TOOL_CIRCLE, "Circle", Ribbon, Page2D, Mode},
    {ID_TOOL_ELLIPSE, "Ellipse", Ribbon, Page2D, Mode},
    {ID_TOOL_RECT, "Rectangle", Ribbon, Page2D, Mode},
    {ID_TOOL_TEXT, "Text", Ribbon, Page2D, Mode},
    {ID_TOOL_IMAGE, "Image", Ribbon, Page2D, Window, "", "Open"},
    {ID_TOOL_EDIT_BOX, "Edit Box", Ribbon, Page2D, Mode},
    {ID_TOOL_CIRCLE_ARROW, "Circle Arrow", Ribbon, Page2D, Mode},
    {ID_TOOL_PIE, "Pie", Ribbon, Page2D, Mode},
    {ID_TOOL_CHART, "Chart", Ribbon, Page2D, Mode},
    {ID_TOOL_CONTOUR_RECT, "Contour Rect", Ribbon, Page2D, Mode},
    {ID_TOOL_CONTOUR_CIRCLE, "Contour Circle", Ribbon, Page2D, Mode},
    {ID_CONNECTION_PIN, "Connection Pin", Ribbon, Page2D, Disabled},
    {ID_TOOL_LINK, "Transfer", Ribbon, Page2D, Mode},
    {ID_DRAWING_GALLERY, "Drawing", Ribbon, Page2D, Mode},
    {ID_EDIT_DELETE, "Delete", Ribbon, Page2D, Canvas},
    {ID_EDIT_DELETE, "Delete", Key, Page2D, Canvas, "Delete"},
    {ID_EDIT_CUT, "Cut", Ribbon, Page2D, Canvas},
    {ID_EDIT_CUT, "Cut", Key, Page2D, Canvas, "Ctrl+x"},
    {ID_EDIT_CUT, "Cut", Key, Page2D, Canvas, "Shift+Delete"},
    {ID_EDIT_COPY, "Copy then Paste", Ribbon, Page2D, Canvas, "", "", kHome, 0, ID_EDIT_PASTE},
    {ID_EDIT_COPY, "Copy then Paste", Key, Page2D, Canvas, "Ctrl+c Ctrl+v"},
    {ID_EDIT_COPY, "Copy then Paste", Key, Page2D, Canvas, "Ctrl+Insert Shift+Insert"},
    {ID_EDIT_PASTE, "Paste", Ribbon, Page2D, Canvas},
    {ID_EDIT_PASTE, "Paste", Key, Page2D, Canvas, "Ctrl+v"},
    {ID_EDIT_PASTE, "Paste", Key, Page2D, Canvas, "Shift+Insert"},
    {ID_EDIT_UNDO, "Undo", Key, Page2D, Canvas, "Ctrl+z"},
    {ID_EDIT_REDO, "Redo", Key, Page2D, Canvas, "Ctrl+y"},
    {ID_EDIT_SELECT_ALL, "Select All", Ribbon, Page2D, Canvas},
    {ID_EDIT_SELECT_ALL, "Select All", Key, Page2D, Canvas, "Ctrl+a"},
    {ID_MOVE_UP, "Move up", Key, Page2D, Canvas, "Up"},
    {ID_MOVE_DOWN, "Move down", Key, Page2D, Canvas, "Down"},
    {ID_MOVE_LEFT, "Move left", Key, Page2D, Canvas, "Left"},
    {ID_MOVE_RIGHT, "Move right", Key, Page2D, Canvas, "Right"},
    // The page is not saved yet: closing it asks, and Escape (Cancel) keeps it.
    {ID_FILE_CLOSE, "Close File(svg)", Key, Page2D, Window, "Ctrl+w", "Quillmar"},
    // Its menu's Rotate, Rotate Right 90: what a single shape shows.
    {ID_BRING_TO_FRONT, "Arrange", Ribbon, Page2D, Canvas, "Up Right Return"},
    {ID_SAVE_FILE, "Save*", Ribbon, Page2D, File, "", "page1.svg"},
    {ID_EDIT_LOCK, "Lock", Key, Page2D, Modified, "Ctrl+l"},
    {ID_SAVE_FILE, "Save File", AppMenu, Page2D, File, "Down Down Down Down Down Down Return",
     "page1.svg"},
    {ID_EDIT_UNLOCK, "Unlock", Key, Page2D, Modified, "Ctrl+Alt+l"},
    {ID_FILE_SAVE, "Save", Key, Page2D, File, "Ctrl+s", "page1.svg"},
    {ID_SAVE_PICTURE, "Save Picture Item", Explorer, Page2D, Saved, "Picture|Down|Down Return",
     "page1.svg"},
    {ID_FILE_SAVE_AS, "Save as", AppMenu, Page2D, Window,
     "Down Down Down Down Down Down Down Return", "Save"},
    {ID_FILE_PRINT_PREVIEW, "Print", AppMenu, Page2D, Window,
     "Down Down Down Down Down Down Down Down Return", "Print Preview"},
    {ID_FILE_PRINT, "Print", Key, Page2D, Window, "Ctrl+p", "Print"},
    {ID_CANVAS_SIZE, "Canvas Size", Ribbon, Page2D, Window, "", "Canvas Size", kPageLayout},
    {ID_RELOAD, "Reload", Key, Page2D, Canvas, "F5"},
    {ID_RUNTIME, "Runtime", Ribbon, Page2D, Window, "", "page1.svg"},
    {ID_TASK_RUN, "Run", Ribbon, Page2D, Mode, "", "", kHome, 0, ID_TASK_EDIT},
    {ID_TASK_FREEZE, "Freeze", Ribbon, Page2D, Mode, "", "", kHome, 0, ID_TASK_EDIT},
    {ID_TASK_STEP, "Step", Ribbon, Page2D, Mode, "", "", kHome, 0, ID_TASK_EDIT},
    {ID_SCRIPT_FREEZE, "Script Freeze", Ribbon, Page2D, Mode, "", "", kHome, 0, ID_SCRIPT_RUN},
    {ID_SCRIPT_RUN, "Script Run", Ribbon, Page2D, Mode, "", "", kHome, ID_SCRIPT_FREEZE,
     ID_SCRIPT_RUN},
    {ID_TASK_EDIT, "Edit", Ribbon, Page2D, Mode, "", "", kHome, ID_TASK_RUN, ID_TASK_EDIT},
    {ID_SNAP, "Snap", Ribbon, Page2D, Window, "", "Snap"},
    {ID_RESET, "Reset", Ribbon, Page2D, Window, "", "Reset"},
    // Ctrl+N repeats the last request, the new page's: the page exists, and the program says so.
    {ID_FILE_NEW, "New", Key, Page2D, Window, "Ctrl+n", "Quillmar"},

    // A 3D page.
    {ID_3D_SELECT, "Select", Ribbon, Page3D, Mode, "", "", kHome3D, ID_3D_BOX},
    {ID_3D_BOX, "Box", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_CONE, "Cone", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_CYLINDER, "Cylinder", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_SPHERE, "Sphere", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_TEXT, "Text", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_LINESET, "Lineset", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_FACESET, "Faceset", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_TERRAIN, "Terrain", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_INLINE, "Inline", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_CONTOUR, "Contour", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_3D_SCATTER_CHART, "ScatterChart", Ribbon, Page3D, Mode, "", "", kHome3D},
    {ID_DIFFUSE_COLOR, "Diffuse Color", Ribbon, Scene, Canvas, "", "", kHome3D},
    {ID_EMISSIVE_COLOR, "Emissive Color", Ribbon, Scene, Canvas, "", "", kHome3D},
    {ID_SPECULAR_COLOR, "Specular Color", Ribbon, Scene, Canvas, "", "", kHome3D},
    {ID_SHAPE_NO_FILL, "No Fill", Ribbon, Scene, Canvas, "", "", kHome3D, ID_DIFFUSE_COLOR},

    // The page itself: its background and border, its neighbours.
    {ID_PAGE_COLOR, "Page Color", Ribbon, Page2D, Canvas, "", "", kPageLayout},
    {ID_PAGE_NO_FILL, "No Fill", Ribbon, Page2D, Canvas, "", "", kPageLayout, ID_PAGE_COLOR},
    {ID_BORDER_COLOR, "Border Color", Ribbon, Shapes, Canvas, "", "", kPageLayout},
    {ID_BORDER_NO_LINE, "No Line", Ribbon, Shapes, Canvas, "", "", kPageLayout, ID_BORDER_COLOR},
    {ID_BORDER_WEIGHT, "Border Weight", Ribbon, Shapes, Canvas, "Down Return", "", kPageLayout},
    {ID_BORDER_MORE_WEIGHTS, "More Lines", Ribbon, Shapes, Canvas, "Up Return", "", kPageLayout,
     ID_BORDER_WEIGHT},
    {ID_BORDER_DASHES, "Border Dashes", Ribbon, Shapes, Canvas, "Down Return", "", kPageLayout},
    {ID_BORDER_MORE_DASHES, "More Lines", Ribbon, Shapes, Canvas, "Up Return", "", kPageLayout,
     ID_BORDER_DASHES},
    {ID_PREV_PAGE, "Prev", Ribbon, Shapes, Canvas, "", "", kPageLayout},
    {ID_NEXT_PAGE, "Next", Ribbon, Shapes, Canvas, "", "", kPageLayout},
    {ID_RELOAD, "Reload F5", Ribbon, Shapes, Canvas, "", "", kPageLayout},
    {ID_CANVAS_WIDTH, "Canvas width", Nowhere, Page2D, Window, "",
     "a prompt of the Canvas Size dialog's width box, which the dialog's own row reaches"},
    {ID_CANVAS_HEIGHT, "Canvas height", Nowhere, Page2D, Window, "",
     "a prompt of the Canvas Size dialog's height box, which the dialog's own row reaches"},
    {ID_STATUSBAR_ZOOM, "Zoom", Nowhere, Page2D, Canvas, "",
     "the status bar's zoom text: a prompt only, the bar has no command on it"},
    {ID_STATUSBAR_ZOOM_SLIDER, "Zoom slider", Nowhere, Page2D, Canvas, "",
     "the status bar's zoom slider: a prompt only, the slider changes the zoom itself"},
    {ID_STATUSBAR_ZOOM_100, "Zoom 100%", Nowhere, Page2D, Canvas, "",
     "the status bar's Zoom 100% button, which the roads do not find by a picture of its own"},

    // Two rectangles picked: arranging them.
    {ID_BRING_TO_FRONT, "Bring to Front", Ribbon, Shapes, Canvas, "Down Return"},
    {ID_SEND_TO_BACK, "Send to Back", Ribbon, Shapes, Canvas, "Down Down Return"},
    {ID_BRING_FORWARD, "Bring Forward", Ribbon, Shapes, Canvas, "Down Down Down Return"},
    {ID_SEND_BACKWARD, "Send Backward", Ribbon, Shapes, Canvas, "Down Down Down Down Return"},
    {ID_GROUP, "Group", Ribbon, Shapes, Canvas, "Down Down Down Down Down Return"},
    {ID_UNGROUP, "UnGroup", Ribbon, Shapes, Canvas, "Down Down Down Down Down Down Return"},
    {ID_EDIT_LOCK, "Lock", Ribbon, Shapes, Canvas, "Down Down Down Down Down Down Down Return"},
    {ID_EDIT_UNLOCK, "Unlock", Ribbon, Shapes, Canvas,
     "Down Down Down Down Down Down Down Down Return"},
    {ID_ALIGN_LEFT, "Align Left", Ribbon, Shapes, Canvas, "Up Up Right Return"},
    {ID_ALIGN_CENTER, "Align Center", Ribbon, Shapes, Canvas, "Up Up Right Down Return"},
    {ID_ALIGN_RIGHT, "Align Right", Ribbon, Shapes, Canvas, "Up Up Right Down Down Return"},
    {ID_ALIGN_TOP, "Align Top", Ribbon, Shapes, Canvas, "Up Up Right Down Down Down Return"},
    {ID_ALIGN_MIDDLE, "Align Middle", Ribbon, Shapes, Canvas,
     "Up Up Right Down Down Down Down Return"},
    {ID_ALIGN_BOTTOM, "Align Bottom", Ribbon, Shapes, Canvas,
     "Up Up Right Down Down Down Down Down Return"},
    {ID_DISTRIBUTE_HORIZONTALLY, "Distribute Horizontally", Ribbon, Shapes, Canvas,
     "Up Up Right Up Up Return"},
    {ID_DISTRIBUTE_VERTICALLY, "Distribute Vertically", Ribbon, Shapes, Canvas,
     "Up Up Right Up Return"},
    {ID_ROTATE_RIGHT_90, "Rotate Right 90", Ribbon, Shapes, Canvas, "Up Right Return"},
    {ID_ROTATE_LEFT_90, "Rotate Left 90", Ribbon, Shapes, Canvas, "Up Right Down Return"},
    {ID_FLIP_VERTICAL, "Flip Vertical", Ribbon, Shapes, Canvas, "Up Right Down Down Return"},
    {ID_FLIP_HORIZONTAL, "Flip Horizontal", Ribbon, Shapes, Canvas,
     "Up Right Down Down Down Return"},
    {ID_SHAPE_FILL, "Shape Fill", Ribbon, Shapes, Canvas},
    {ID_TREND_NO_FILL, "No Fill", Ribbon, Shapes, Canvas, "", "", kHome, ID_SHAPE_FILL},
    {ID_SHAPE_OUTLINE, "Shape Outline", Ribbon, Shapes, Canvas},
    {ID_TREND_NO_LINE, "No Line", Ribbon, Shapes, Canvas, "", "", kHome, ID_SHAPE_OUTLINE},
    {ID_LINE_WEIGHT, "Line Weight", Ribbon, Shapes, Canvas, "Down Return", "", kHome,
     ID_SHAPE_OUTLINE},
    {ID_LINE_MORE_WEIGHTS, "More Lines", Ribbon, Shapes, Canvas, "Up Return", "", kHome,
     ID_LINE_WEIGHT},
    {ID_LINE_DASHES, "Line Dashes", Ribbon, Shapes, Canvas, "Down Return", "", kHome,
     ID_SHAPE_OUTLINE},
    {ID_LINE_MORE_DASHES, "More Lines", Ribbon, Shapes, Canvas, "Up Return", "", kHome,
     ID_LINE_DASHES},
    {ID_SHAPE_EFFECTS, "Shpae Effects", Ribbon, Shapes, Canvas},
    {ID_SHAPE_NO_LINE, "No Line", Nowhere, Shapes, Canvas, "",
     "a prompt only: the shape outline's No Line entry is the trend's command, which its row "
     "walks"},

    // A text picked: the font tools.
    {ID_FONT_NAME, "Font", Ribbon, Text, Canvas, "Down Return"},
    {ID_FONT_SIZE, "Font Size", Ribbon, Text, Canvas, "Down Return"},
    {ID_FONT_GROW, "Grow Font", Ribbon, Text, Canvas},
    {ID_FONT_SHRINK, "Shrink Font", Ribbon, Text, Canvas},
    {ID_FONT_BOLD, "Bold", Ribbon, Text, Canvas},
    {ID_FONT_ITALIC, "Italic", Ribbon, Text, Canvas},
    {ID_FONT_UNDERLINE, "Underline", Ribbon, Text, Canvas},
    {ID_FONT_STRIKETHROUGH, "Strikethrough", Ribbon, Text, Canvas},
    {ID_FONT_COLOR, "Font Color", Ribbon, Text, Canvas},
    {ID_FONT_SUBSCRIPT, "Subscript", Nowhere, Text, Canvas, "",
     "a prompt only: the Font panel holds no subscript button"},
    {ID_FONT_SUPERSCRIPT, "Superscript", Nowhere, Text, Canvas, "",
     "a prompt only: the Font panel holds no superscript button"},
    {ID_FONT_CHANGE_CASE, "Change Case", Nowhere, Text, Canvas, "",
     "a prompt only: the Font panel holds no change-case button"},
    {ID_FONT_HIGHLIGHT, "Text Highlight Color", Nowhere, Text, Canvas, "",
     "a prompt only: the Font panel holds no highlight button"},
    {ID_FONT_STOP_HIGHLIGHT, "Stop Highlighting", Nowhere, Text, Canvas, "",
     "a prompt only: the Font panel holds no highlight button"},

    // A trend chart picked: the Design category.
    {ID_ADD_CHART_ELEMENT, "Add Chart Element", Ribbon, Chart, Canvas, "Down Return", "",
     ribbon::kDesign},
    {ID_CHART_TITLE, "Title", Ribbon, Chart, Canvas, "Down Return", "", ribbon::kDesign,
     ID_ADD_CHART_ELEMENT},
    {ID_CHART_AXIS_X, "Axis X", Ribbon, Chart, Canvas, "Down Down Return", "", ribbon::kDesign,
     ID_ADD_CHART_ELEMENT},
    {ID_CHART_AXIS_Y, "Axis Y", Ribbon, Chart, Canvas, "Down Down Down Return", "", ribbon::kDesign,
     ID_ADD_CHART_ELEMENT},
    {ID_CHART_GRID, "Grid", Ribbon, Chart, Canvas, "Down Down Down Down Return", "",
     ribbon::kDesign, ID_ADD_CHART_ELEMENT},
    {ID_CHART_LEGEND, "Legend", Ribbon, Chart, Canvas, "Down Down Down Down Down Return", "",
     ribbon::kDesign, ID_ADD_CHART_ELEMENT},
    {ID_ADD_CHART_SERIES, "Add Data", Ribbon, Chart, Window, "", "Series Setup", ribbon::kDesign},
    {ID_TREND_FILL, "Trend Fill", Ribbon, Chart, Canvas, "", "", ribbon::kDesign},
    {ID_TREND_OUTLINE, "Trend Outline", Ribbon, Chart, Canvas, "", "", ribbon::kDesign},
    {ID_TREND_LINE_WEIGHT, "Line Weight", Ribbon, Chart, Canvas, "Down Return", "", ribbon::kDesign,
     ID_TREND_OUTLINE},
    {ID_TREND_MORE_WEIGHTS, "More Lines", Ribbon, Chart, Canvas, "Up Return", "", ribbon::kDesign,
     ID_TREND_LINE_WEIGHT},
    {ID_TREND_LINE_DASHES, "Line Dashes", Ribbon, Chart, Canvas, "Down Return", "", ribbon::kDesign,
     ID_TREND_OUTLINE},
    {ID_TREND_MORE_DASHES, "More Lines", Ribbon, Chart, Canvas, "Up Return", "", ribbon::kDesign,
     ID_TREND_LINE_DASHES},
    {ID_GRAPH_FILL, "Graph Fill", Ribbon, Chart, Canvas, "", "", ribbon::kDesign},
    {ID_GRAPH_NO_FILL, "No Fill", Ribbon, Chart, Canvas, "", "", ribbon::kDesign, ID_GRAPH_FILL},
    {ID_GRAPH_OUTLINE, "Graph Outline", Ribbon, Chart, Canvas, "", "", ribbon::kDesign},
    {ID_GRAPH_NO_LINE, "No Line", Ribbon, Chart, Canvas, "", "", ribbon::kDesign, ID_GRAPH_OUTLINE},
    {ID_GRAPH_LINE_WEIGHT, "Line Weight", Ribbon, Chart, Canvas, "Down Return", "", ribbon::kDesign,
     ID_GRAPH_OUTLINE},
    {ID_GRAPH_MORE_WEIGHTS, "More Lines", Ribbon, Chart, Canvas, "Up Return", "", ribbon::kDesign,
     ID_GRAPH_LINE_WEIGHT},
    {ID_GRAPH_LINE_DASHES, "Line Dashes", Ribbon, Chart, Canvas, "Down Return", "", ribbon::kDesign,
     ID_GRAPH_OUTLINE},
    {ID_GRAPH_MORE_DASHES, "More Lines", Ribbon, Chart, Canvas, "Up Return", "", ribbon::kDesign,
     ID_GRAPH_LINE_DASHES},
    {ID_EDIT_CHART_DATA, "Edit Chart Data", Nowhere, Chart, Window, "",
     "no ribbon button, menu entry or key of the chart sends it: only its prompt is there"},
    // The canvases' own menus are walked by the context-menu road, not by this table.
    {ID_OBJECT_PROPERTY, "Object Property", Nowhere, Scene, Window, "",
     "the 3D canvas's context menu, which the table has no way of"},
    {ID_SET_HIDDEN_TRANSFER, "Set Hidden Transfer", Nowhere, Page2D, Canvas, "",
     "the picture canvas's context menu, which the table has no way of"},
    {ID_TRANSFER_PROPERTY, "Transfer Property", Nowhere, Page2D, Window, "",
     "the picture canvas's context menu, which the table has no way of"},
    {ID_POPUP_CHART, "Popup Chart", Ribbon, Project, Window, "", "", kInstructor},
    {ID_OPEN_CHART, "Open Chart", Nowhere, Chart, Window, "",
     "a prompt only: no button, menu entry or handler"},
    {ID_CLOSE_ALL_CHART, "Close All Chart", Ribbon, Project, Closes, "", "", kInstructor,
     ID_POPUP_CHART},
    {ID_CLOSE_ALL_TABLE, "Close All Table", Ribbon, Project, Closes, "", "", kInstructor,
     ID_POPUP_WATCHER},

    // A contour chart picked: the Contour category.
    {ID_CONTOUR_DATA, "Edit Data", Ribbon, Contour, Window, "", "Data Table", ribbon::kContourRect},
    {ID_CONTOUR_LAYOUT_GALLERY, "Contour Layout", Ribbon, Contour, Canvas, "", "",
     ribbon::kContourRect},
    {ID_CONTOUR_LAYOUT, "Custom Gui", Ribbon, Contour, Window, "", "Contour Layout",
     ribbon::kContourRect},
    {ID_CONTOUR_RECT, "Rect", Ribbon, Contour, Canvas, "", "", ribbon::kContourRect},
    {ID_CONTOUR_CIRCLE, "Circle", Ribbon, Contour, Canvas, "", "", ribbon::kContourRect},
    {ID_CONTOUR_SOLID, "Solid", Ribbon, Contour, Canvas, "", "", ribbon::kContourRect},
    {ID_CONTOUR_CONTOUR, "Contour", Ribbon, Contour, Canvas, "", "", ribbon::kContourRect},
    {ID_CONTOUR_STYLE_GALLERY, "Contour Style", Ribbon, Contour, Canvas, "", "",
     ribbon::kContourRect},
    {ID_CONTOUR_PALETTE, "Custom Color", Ribbon, Contour, Window, "", "Custom Color",
     ribbon::kContourRect},
    {ID_MIN_ELEVATION, "Min Elevation", Ribbon, Contour, Canvas, "", "", ribbon::kContourRect},
    {ID_MAX_ELEVATION, "Max Elevation", Ribbon, Contour, Canvas, "", "", ribbon::kContourRect},

    // Servers, the instructor's snapshots, the web browser.
    {ID_WEB_START, "Web Start", Ribbon, Project, Enabled, "", "", kSystemDatabase},
    {ID_WEB_STOP, "Web Stop", Ribbon, Project, Enabled, "", "", kSystemDatabase},
    {ID_LINK_START, "QMR Start", Ribbon, Project, Enabled, "", "", kSystemDatabase},
    {ID_LINK_STOP, "QMR Stop", Ribbon, Project, Enabled, "", "", kSystemDatabase},
    {ID_WWW, "WWW", Nowhere, Project, Window, "",
     "it opens the system's web browser, outside the program's display"},
    {ID_INSTRUCTOR_SNAP, "Snap", Ribbon, Project, Window, "", "Snap", kInstructor},
    {ID_INSTRUCTOR_RESET, "Reset", Ribbon, Project, Window, "", "Reset", kInstructor},
    {ID_RUNTIME_CLOSE, "Close", Ribbon, Page2D, Disabled},

    // The libraries, the style, the task and the global items of a fuller project.
    {ID_ADD_GLOBAL_FUNCTION, "Add Global Function", Explorer, Library, Window,
     "Global|Down|Down Down Down Down Down Down Return", "Script Editor"},
    {ID_REFRESH_GLOBAL, "Refresh Global Item", Explorer, Library, Tree, "Global|Down|Down Return"},
    {ID_REMOVE_GLOBAL, "Remove Global Item", Explorer, Library, Window,
     "Global|Down|Down Down Down Return", "REMOVE ITEM"},
    {ID_RENAME_GLOBAL, "Rename", Explorer, Library, Tree, "Global|Down|Up Return"},
    {ID_DELETE_GLOBAL_VARIABLE, "Delete Variable", Explorer, Library, Tree,
     "Global|Down Right Down|Down Return"},
    {ID_MODIFY_VARIABLE, "Modify Variable", Explorer, Library, Window,
     "Global|Down Right Down|Down Down Return", "Modify Variable"},
    {ID_DELETE_STRUCT, "Delete Struct", Explorer, Library, Tree,
     "Global|Down Right Down Down|Down Return"},
    {ID_MODIFY_STRUCT, "Modify Struct", Explorer, Library, Window,
     "Global|Down Right Down Down|Down Down Return", "Modify Struct"},
    {ID_OPEN_PICTURE, "Open Picture", Explorer, Library, Canvas, "Picture|Down|Down Down Return"},
    {ID_REMOVE_PICTURE, "Remove Picture Item", Explorer, Library, Window,
     "Picture|Down|Down Down Down Return", "REMOVE ITEM"},
    {ID_RENAME_PICTURE, "Rename", Explorer, Library, Tree, "Picture|Down|Up Return"},
    {ID_SAVE_STYLE, "Save Style", Explorer, Library, Saved, "Style|Down|Down Return", ".qmrr"},
    {ID_ADD_STYLE, "Add Style", Explorer, Library, Window, "Style|Down|Down Down Return", "Style"},
    {ID_OPEN_STYLE, "Open Style", Explorer, Library, Window, "Style|Down|Down Down Down Return",
     "Style"},
    {ID_REMOVE_STYLE, "Remove Style Item", Explorer, Library, Window, "Style|Down|Up Up Return",
     "REMOVE ITEM"},
    {ID_RENAME_STYLE, "Rename", Explorer, Library, Tree, "Style|Down|Up Return"},
    {ID_SAVE_HMI_LIBRARY, "Save HMI Library", Explorer, Library, Saved,
     "Library|Down Down|Down Return", "hmi"},
    {ID_ADD_HMI_SYMBOL, "Add Symbol", Explorer, Library, Window,
     "Library|Down Down|Down Down Return", "Name"},
    {ID_REMOVE_HMI_LIBRARY, "Remove HMI Library", Explorer, Library, Window,
     "Library|Down Down|Up Up Return", "REMOVE ITEM"},
    {ID_RENAME_HMI_LIBRARY, "Rename", Explorer, Library, Tree, "Library|Down Down|Up Return"},
    {ID_SAVE_LOGIC_LIBRARY, "Save Logic Library", Explorer, Library, Saved,
     "Library|Down Down Down Down|Down Return", "logic"},
    {ID_ADD_LOGIC_NODE, "Add Node", Explorer, Library, Window,
     "Library|Down Down Down Down|Down Down Return", "Name"},
    {ID_REMOVE_LOGIC_LIBRARY, "Remove Logic Library", Explorer, Library, Window,
     "Library|Down Down Down Down|Up Up Return", "REMOVE ITEM"},
    {ID_RENAME_LOGIC_LIBRARY, "Rename", Explorer, Library, Tree,
     "Library|Down Down Down Down|Up Return"},
    {ID_OPEN_HMI_SYMBOL, "Open/Edit", Explorer, Library, Canvas,
     "Library|Down Down Down|Down Return"},
    {ID_DELETE_HMI_SYMBOL, "Delete Item", Explorer, Library, Tree,
     "Library|Down Down Down|Down Down Return"},
    {ID_DUPLICATE_HMI_SYMBOL, "Duplicate Symbol", Explorer, Library, Tree,
     "Library|Down Down Down|Down Down Down Return"},
    {ID_HMI_SYMBOL_PROPERTIES, "Properties", Explorer, Library, Window,
     "Library|Down Down Down|Up Up Return", "Dialog"},
    {ID_RENAME_HMI_SYMBOL, "Rename", Explorer, Library, Tree, "Library|Down Down Down|Up Return"},
    {ID_OPEN_LOGIC_SYMBOL, "Open/Edit", Explorer, Library, Canvas,
     "Library|Down Down Down Down Down|Down Return"},
    {ID_DELETE_LOGIC_SYMBOL, "Delete Item", Explorer, Library, Tree,
     "Library|Down Down Down Down Down|Down Down Return"},
    {ID_DUPLICATE_LOGIC_SYMBOL, "Duplicate Symbol", Explorer, Library, Tree,
     "Library|Down Down Down Down Down|Down Down Down Return"},
    {ID_ADD_LOGIC_CONNECTION_PIN, "Add Connection Pin", Explorer, Library, Canvas,
     "Library|Down Down Down Down Down|Down Down Down Down Return"},
    {ID_LOGIC_SYMBOL_PROPERTIES, "Properties", Explorer, Library, Window,
     "Library|Down Down Down Down Down|Up Up Return", "Dialog"},
    {ID_RENAME_LOGIC_SYMBOL, "Rename", Explorer, Library, Tree,
     "Library|Down Down Down Down Down|Up Return"},
    {ID_REMOVE_TASK, "Remove Task", Explorer, Library, Window, "Task|Down Down|Down Return",
     "REMOVE ITEM"},
    {ID_NEW_TASK_LIBRARY, "New Library File", Explorer, Library, Window,
     "Task|Down Down|Down Down Return", "Name"},
    {ID_NEW_TASK_NODE, "New Node", Explorer, Library, Window, "Task|Down Down Down|Down Return",
     "Name"},
    {ID_NEW_TASK_LINK, "New Link", Explorer, Library, Window,
     "Task|Down Down Down|Down Down Return", "Name"},
    {ID_SAVE_TASK_LIBRARY, "Save Library", Explorer, Library, Saved,
     "Task|Down Down Down|Down Down Down Return", ".svg"},
    {ID_REMOVE_TASK_LIBRARY, "Remove Library", Explorer, Library, Window,
     "Task|Down Down Down|Up Return", "REMOVE ITEM"},
    {ID_OPEN_TASK_SYMBOL, "Open/Edit", Explorer, Library, Canvas,
     "Task|Down Down Down Down|Down Return"},
    {ID_DELETE_TASK_SYMBOL, "Delete Item", Explorer, Library, Tree,
     "Task|Down Down Down Down|Down Down Return"},
    {ID_CONNECTION_PIN, "Connection Pin", Ribbon, Library, Mode},
    {ID_DRAWING_GALLERY, "Drawing", Ribbon, Shapes, Mode, "Right Return"},

    // Commands whose place is outside the ribbon, the menus and the keys.
    {ID_SHOW_HMI_PANE, "Show HMI pane", Nowhere, Project, Window, "",
     "no button, menu entry or key sends it; the HMI pane is a tab of the right notebook"},
    {ID_SHOW_LOGIC_PANE, "Show logic pane", Nowhere, Project, Window, "",
     "no button, menu entry or key sends it; the logic pane is a tab of the right notebook"},
    {ID_DELETE_VARIABLE, "Delete Variable", Nowhere, Library, Canvas, "",
     "the properties pane's menu of a page variable's row, which the roads do not open"},
    {ID_EDIT_CLEAR, "Clear", Nowhere, Project, Canvas, "",
     "the output pane's own menu, which the roads do not open"},
    {ID_FILE_OPEN, "Open", Key, Project, Window, "Ctrl+o", "Open"},

    // Ids of the frame's windows and its clock: no commands.
    {ID_VIEW_FILEVIEW, "explorer", Nowhere, Project, Window, "", "the explorer pane's window id"},
    {ID_VIEW_OUTPUTWND, "output", Nowhere, Project, Window, "", "the output pane's window id"},
    {ID_VIEW_PROPERTIESWND, "properties", Nowhere, Project, Window, "",
     "the properties pane's window id"},
    {ID_VIEW_LOGIC_SYMBOLS, "logic symbols", Nowhere, Project, Window, "",
     "the logic symbol pane's window id"},
    {ID_VIEW_HMI_SYMBOLS, "HMI symbols", Nowhere, Project, Window, "",
     "the HMI symbol pane's window id"},
    {ID_STATUSBAR_PANE1, "status pane", Nowhere, Project, Window, "",
     "the status bar's first pane's id"},
    {ID_TIMER_CLOCK, "clock", Nowhere, Project, Window, "", "the status bar clock's timer id"},
};

} // namespace detail

inline std::span<const Row> Rows() {
  return detail::kRows;
}

} // namespace commandways

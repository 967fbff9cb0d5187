/*
 * Gives the commands, the pane windows and the clock timer compile-time numbers that event
 * bindings, enable rules and tables share. CCommandHandlers counts handlers by number, so two
 * names on one number would be counted as one command. Zero has to stay free: the rows of
 * CommandWays.h use it for no button before or after, and the handler test skips it. That test
 * also reads this header as text and matches the form "inline constexpr int ID_X = 123;" on a
 * single line in decimal, so a definition written otherwise escapes it. A name it does match needs
 * a row in CommandWays.h.
 */
#pragma once
// The main program's command ids, by name. The ribbon, the accelerators, the application menu,
// the explorer's context menus, the frame and the editor views all name a command by one of these
// numbers; the numbers are the program's own and never change, since saved ribbon state and
// the tests that click the ribbon rely on them.

// Ids of the frame's windows, shared with the panes and the views.
inline constexpr int ID_VIEW_FILEVIEW = 133;
inline constexpr int ID_VIEW_OUTPUTWND = 149;
inline constexpr int ID_VIEW_PROPERTIESWND = 150;
inline constexpr int ID_VIEW_LOGIC_SYMBOLS = 9000;
inline constexpr int ID_VIEW_HMI_SYMBOLS = 9001;
inline constexpr int ID_STATUSBAR_PANE1 = 120;
// Identifies the status bar clock's timer and is no command, but its name has the ID_ form, so the
// handler test expects a row for it in CommandWays.h too.
inline constexpr int ID_TIMER_CLOCK = 1;

// The framework's commands.
inline constexpr int ID_FILE_NEW = 57600;
// Ctrl+O sends this one. The application menu's Open Project entry sends ID_OPEN_PROJECT, though
// both show a window titled Open.
inline constexpr int ID_FILE_OPEN = 57601;
// Ctrl+W sends it. A page that is not saved yet brings up a question first, and Escape there keeps
// the page open.
inline constexpr int ID_FILE_CLOSE = 57602;
// The Ctrl+S command. The ribbon and the application menu save the page through ID_SAVE_FILE, and
// the explorer through ID_SAVE_PICTURE, so a change to how pages are saved has three commands to
// cover.
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT = 57607;
// The application menu's Print entry sends this and shows the preview, while Ctrl+P sends
// ID_FILE_PRINT and shows the Print window.
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// Belongs to the output pane's own menu. Removing the picked shapes from a page is ID_EDIT_DELETE.
inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;

// The project and its files.
inline constexpr int ID_OPEN_PROJECT = 32772;
inline constexpr int ID_NEW_PROJECT = 32799;
inline constexpr int ID_NEW_FILE = 32821;
inline constexpr int ID_SAVE_PROJECT = 32824;
inline constexpr int ID_CLOSE_PROJECT = 32825;
inline constexpr int ID_PROJECT_PROPERTIES = 32829;
inline constexpr int ID_SAVE_FILE = 33137;
inline constexpr int ID_RELOAD = 33136;

// Editing the selection.
inline constexpr int ID_EDIT_DELETE = 32811;
// Locking is an edit like others: it marks the page's tab as modified and takes one undo step.
inline constexpr int ID_EDIT_LOCK = 33082;
inline constexpr int ID_EDIT_UNLOCK = 33083;

// The 2D drawing tools.
inline constexpr int ID_TOOL_SELECT = 32776;
inline constexpr int ID_TOOL_LINE = 32785;
inline constexpr int ID_TOOL_POLYLINE = 32786;
inline constexpr int ID_TOOL_POLYGON = 32787;
inline constexpr int ID_TOOL_CIRCLE = 32788;
inline constexpr int ID_TOOL_ELLIPSE = 32789;
inline constexpr int ID_TOOL_RECT = 32790;
inline constexpr int ID_TOOL_TEXT = 32791;
// The drawing tools around it stay pressed as a mode, but this one opens a file window at once.
inline constexpr int ID_TOOL_IMAGE = 32792;
inline constexpr int ID_TOOL_CHART = 32793;
inline constexpr int ID_TOOL_LINK = 32958;
inline constexpr int ID_TOOL_EDIT_BOX = 33056;
inline constexpr int ID_TOOL_CIRCLE_ARROW = 33057;
inline constexpr int ID_TOOL_PIE = 33058;
inline constexpr int ID_TOOL_CONTOUR_RECT = 33144;
inline constexpr int ID_TOOL_CONTOUR_CIRCLE = 33145;
// Greyed on an ordinary picture page, and available while a library symbol is open.
inline constexpr int ID_CONNECTION_PIN = 33033;
// The gallery of preset shapes: its items are tools too.
inline constexpr int ID_DRAWING_GALLERY = 33074;

// The 3D tools.
inline constexpr int ID_3D_SELECT = 33088;
inline constexpr int ID_3D_BOX = 33089;
inline constexpr int ID_3D_CONE = 33090;
inline constexpr int ID_3D_CYLINDER = 33091;
inline constexpr int ID_3D_SPHERE = 33092;
inline constexpr int ID_3D_TEXT = 33093;
inline constexpr int ID_3D_TERRAIN = 33094;
inline constexpr int ID_3D_LINESET = 33095;
inline constexpr int ID_3D_FACESET = 33096;
inline constexpr int ID_3D_INLINE = 33097;
inline constexpr int ID_3D_CONTOUR = 33146;
inline constexpr int ID_3D_SCATTER_CHART = 33147;
// The three colour buttons act on the picked 3D object. The No Fill entry under this one sends
// ID_SHAPE_NO_FILL.
inline constexpr int ID_DIFFUSE_COLOR = 33098;
inline constexpr int ID_EMISSIVE_COLOR = 33099;
inline constexpr int ID_SPECULAR_COLOR = 33100;
inline constexpr int ID_NEW_3D_PICTURE = 33085;

// The script and task operation modes.
inline constexpr int ID_TASK_EDIT = 32946;
inline constexpr int ID_TASK_FREEZE = 32947;
inline constexpr int ID_TASK_STEP = 32948;
inline constexpr int ID_TASK_RUN = 32949;
// Scripts have a pair of modes apart from the task modes: the rows of CommandWays.h put scripts
// back with ID_SCRIPT_RUN and tasks back with ID_TASK_EDIT.
inline constexpr int ID_SCRIPT_FREEZE = 33148;
inline constexpr int ID_SCRIPT_RUN = 33149;

// The canvas.
inline constexpr int ID_CANVAS_SIZE = 32985;
inline constexpr int ID_CANVAS_WIDTH = 32986;
inline constexpr int ID_CANVAS_HEIGHT = 32987;

// The font tools.
inline constexpr int ID_FONT_NAME = 32988;
inline constexpr int ID_FONT_SIZE = 32989;
inline constexpr int ID_FONT_GROW = 32990;
inline constexpr int ID_FONT_SHRINK = 32991;
inline constexpr int ID_FONT_BOLD = 32992;
inline constexpr int ID_FONT_ITALIC = 32993;
inline constexpr int ID_FONT_UNDERLINE = 32994;
inline constexpr int ID_FONT_STRIKETHROUGH = 32995;
inline constexpr int ID_FONT_SUBSCRIPT = 32996;
inline constexpr int ID_FONT_SUPERSCRIPT = 32997;
inline constexpr int ID_FONT_CHANGE_CASE = 32998;
inline constexpr int ID_FONT_HIGHLIGHT = 32999;
inline constexpr int ID_FONT_COLOR = 33000;
inline constexpr int ID_FONT_STOP_HIGHLIGHT = 33006;

// The shape's fill and outline.
inline constexpr int ID_SHAPE_FILL = 33007;
// Sent from the 3D page's Diffuse Color menu. The No Fill entry of the 2D Shape Fill button sends
// ID_TREND_NO_FILL, so the name alone does not tell which menu a handler serves.
inline constexpr int ID_SHAPE_NO_FILL = 33008;
inline constexpr int ID_SHAPE_OUTLINE = 33009;
inline constexpr int ID_SHAPE_NO_LINE = 33010;
inline constexpr int ID_LINE_WEIGHT = 33011;
// The last entry of the weight list, reached by Up when the list opens, with an id apart from the
// list's own.
inline constexpr int ID_LINE_MORE_WEIGHTS = 33012;
inline constexpr int ID_LINE_DASHES = 33013;
inline constexpr int ID_LINE_MORE_DASHES = 33014;
inline constexpr int ID_SHAPE_EFFECTS = 337;

// Arranging the selection; the arrange button is Bring to Front.
inline constexpr int ID_BRING_TO_FRONT = 33015;
// CommandWays.h picks the arrange menu's entries by counted key presses: two Downs reach this one
// and three reach ID_BRING_FORWARD. Reordering the menu therefore changes what those rows press.
inline constexpr int ID_SEND_TO_BACK = 33016;
inline constexpr int ID_BRING_FORWARD = 33017;
inline constexpr int ID_SEND_BACKWARD = 33018;
inline constexpr int ID_GROUP = 33019;
inline constexpr int ID_UNGROUP = 33020;
inline constexpr int ID_ALIGN_LEFT = 33021;
inline constexpr int ID_ALIGN_CENTER = 33022;
inline constexpr int ID_ALIGN_RIGHT = 33023;
inline constexpr int ID_ALIGN_TOP = 33024;
inline constexpr int ID_ALIGN_MIDDLE = 33025;
inline constexpr int ID_ALIGN_BOTTOM = 33026;
inline constexpr int ID_DISTRIBUTE_HORIZONTALLY = 33027;
inline constexpr int ID_DISTRIBUTE_VERTICALLY = 33028;
inline constexpr int ID_ROTATE_RIGHT_90 = 33029;
inline constexpr int ID_ROTATE_LEFT_90 = 33030;
inline constexpr int ID_FLIP_VERTICAL = 33031;
inline constexpr int ID_FLIP_HORIZONTAL = 33032;
// The arrow keys send the four moves, and each move is an edit that Ctrl+Z brings back.
inline constexpr int ID_MOVE_UP = 33067;
inline constexpr int ID_MOVE_DOWN = 33068;
inline constexpr int ID_MOVE_LEFT = 33069;
inline constexpr int ID_MOVE_RIGHT = 33070;

// The status bar's zoom.
inline constexpr int ID_STATUSBAR_ZOOM = 33037;
inline constexpr int ID_STATUSBAR_ZOOM_SLIDER = 33038;
inline constexpr int ID_STATUSBAR_ZOOM_100 = 33039;

// The page's background and border.
inline constexpr int ID_PAGE_COLOR = 33040;
inline constexpr int ID_PAGE_NO_FILL = 33041;
inline constexpr int ID_BORDER_COLOR = 33042;
inline constexpr int ID_BORDER_NO_LINE = 33043;
inline constexpr int ID_BORDER_WEIGHT = 33044;
inline constexpr int ID_BORDER_MORE_WEIGHTS = 33045;
inline constexpr int ID_BORDER_DASHES = 33046;
inline constexpr int ID_BORDER_MORE_DASHES = 33047;

// Pages, runtime, scripts and the windows beside the view.
inline constexpr int ID_PREV_PAGE = 33059;
inline constexpr int ID_NEXT_PAGE = 33060;
inline constexpr int ID_POPUP_CHART = 33063;
inline constexpr int ID_OPEN_CHART = 33064;
// Closes what ID_POPUP_CHART opened. The windows of ID_POPUP_WATCHER go by ID_CLOSE_ALL_TABLE.
inline constexpr int ID_CLOSE_ALL_CHART = 33065;
inline constexpr int ID_CLOSE_ALL_TABLE = 33066;
inline constexpr int ID_RUNTIME = 33071;
inline constexpr int ID_RUNTIME_CLOSE = 33138;
inline constexpr int ID_GLOBAL_LUA_SCRIPT = 33077;
inline constexpr int ID_GLOBAL_JAVA_SCRIPT = 33081;
// Greyed until a project is loaded. Its window keeps Escape for itself, so it is closed by its
// close box.
inline constexpr int ID_EQUATION_EDITOR = 33151;

// The picked link line's commands of the picture canvas's menu.
inline constexpr int ID_SET_HIDDEN_TRANSFER = 33150;
inline constexpr int ID_TRANSFER_PROPERTY = 33172;

// The trend chart's elements and styles.
inline constexpr int ID_ADD_CHART_ELEMENT = 33048;
// This and the next four are entries of the Add Chart Element menu in menu order: one Down reaches
// the title and five reach the legend.
inline constexpr int ID_CHART_TITLE = 33049;
inline constexpr int ID_CHART_AXIS_X = 33050;
inline constexpr int ID_CHART_AXIS_Y = 33051;
inline constexpr int ID_CHART_GRID = 33052;
inline constexpr int ID_CHART_LEGEND = 33053;
inline constexpr int ID_ADD_CHART_SERIES = 33054;
inline constexpr int ID_EDIT_CHART_DATA = 33055;
inline constexpr int ID_OBJECT_PROPERTY = 33161;
inline constexpr int ID_TREND_FILL = 33177;
inline constexpr int ID_TREND_OUTLINE = 33178;
// The Home category's Shape Fill menu sends this for plain shapes, and its Shape Outline menu
// sends ID_TREND_NO_LINE, so handlers that knew trend charts alone would break both entries.
inline constexpr int ID_TREND_NO_FILL = 33179;
inline constexpr int ID_TREND_NO_LINE = 33180;
inline constexpr int ID_TREND_LINE_WEIGHT = 33181;
inline constexpr int ID_TREND_MORE_WEIGHTS = 33182;
inline constexpr int ID_TREND_LINE_DASHES = 33183;
inline constexpr int ID_TREND_MORE_DASHES = 33184;
inline constexpr int ID_GRAPH_FILL = 33185;
inline constexpr int ID_GRAPH_OUTLINE = 33186;
inline constexpr int ID_GRAPH_NO_FILL = 33187;
inline constexpr int ID_GRAPH_NO_LINE = 33188;
inline constexpr int ID_GRAPH_LINE_WEIGHT = 33189;
inline constexpr int ID_GRAPH_MORE_WEIGHTS = 33190;
inline constexpr int ID_GRAPH_LINE_DASHES = 33191;
inline constexpr int ID_GRAPH_MORE_DASHES = 33192;

// The contour chart.
inline constexpr int ID_CONTOUR_DATA = 33199;
inline constexpr int ID_CONTOUR_RECT = 33200;
inline constexpr int ID_CONTOUR_CIRCLE = 33201;
inline constexpr int ID_CONTOUR_SOLID = 33202;
inline constexpr int ID_CONTOUR_CONTOUR = 33203;
inline constexpr int ID_CONTOUR_LAYOUT_GALLERY = 33204;
inline constexpr int ID_CONTOUR_STYLE_GALLERY = 33205;
// Opens the Contour Layout window, while ID_CONTOUR_LAYOUT_GALLERY changes the picked chart
// straight away. ID_CONTOUR_PALETTE and ID_CONTOUR_STYLE_GALLERY divide the work the same way.
inline constexpr int ID_CONTOUR_LAYOUT = 33206;
inline constexpr int ID_CONTOUR_PALETTE = 33207;
inline constexpr int ID_MIN_ELEVATION = 33208;
inline constexpr int ID_MAX_ELEVATION = 33209;

// The system, its servers and lists.
inline constexpr int ID_SYSTEM_CONFIG = 33124;
// The rows of this and the next three commands ask for a lit button and no press, because a
// server's fixed port lies outside the program's display.
inline constexpr int ID_WEB_START = 33125;
inline constexpr int ID_WEB_STOP = 33126;
inline constexpr int ID_LINK_START = 33127;
inline constexpr int ID_LINK_STOP = 33128;
// The ribbon labels it DB Show and its window is titled DB TABLE, so a search for the visible text
// does not lead to this name.
inline constexpr int ID_TAG_LIST = 33129;
inline constexpr int ID_DEVICE_LIST = 33130;
inline constexpr int ID_USER_LIST = 33131;
inline constexpr int ID_WWW = 33143;
// Needs no project, but when the plug-in server cannot be reached it shows a notice and its window
// goes.
inline constexpr int ID_PLUGIN_MANAGER = 33152;
inline constexpr int ID_SNAP = 33133;
inline constexpr int ID_RESET = 33135;

// The instructor station.
inline constexpr int ID_POPUP_WATCHER = 33170;
inline constexpr int ID_WATCHER_LIST = 33171;
inline constexpr int ID_EVENT_TRIGGER = 33174;
inline constexpr int ID_SCENARIO = 33175;
inline constexpr int ID_MALFUNCTION = 33176;
// The Instructor category has its own pair of ids although the windows carry the same titles, Snap
// and Reset, as those of ID_SNAP and ID_RESET. Both buttons are greyed until a project is loaded.
inline constexpr int ID_INSTRUCTOR_SNAP = 33210;
inline constexpr int ID_INSTRUCTOR_RESET = 33211;

// The symbol panes and the explorer's own commands.
inline constexpr int ID_SHOW_HMI_PANE = 32905;
inline constexpr int ID_SHOW_LOGIC_PANE = 32906;
inline constexpr int ID_OPEN_LOGIC_SYMBOL = 32915;
inline constexpr int ID_OPEN_HMI_SYMBOL = 32919;
inline constexpr int ID_ADD_TASK = 33132;
inline constexpr int ID_REMOVE_TASK = 33153;
inline constexpr int ID_NEW_TASK_LIBRARY = 33163;
inline constexpr int ID_SAVE_TASK_LIBRARY = 33164;
inline constexpr int ID_REMOVE_TASK_LIBRARY = 33165;
inline constexpr int ID_NEW_TASK_NODE = 33166;
inline constexpr int ID_NEW_TASK_LINK = 33167;
inline constexpr int ID_OPEN_TASK_SYMBOL = 33168;
inline constexpr int ID_DELETE_TASK_SYMBOL = 33169;
// Concerns a variable of the page, from the properties pane's menu. A global variable is deleted
// from the explorer by ID_DELETE_GLOBAL_VARIABLE.
inline constexpr int ID_DELETE_VARIABLE = 33173;

// The explorer's context menus: the project and its five file kinds.
inline constexpr int ID_ADD_EXISTING_PICTURE = 32841;
inline constexpr int ID_ADD_EXISTING_HMI_LIBRARY = 32842;
inline constexpr int ID_ADD_EXISTING_LOGIC_LIBRARY = 32843;
inline constexpr int ID_ADD_EXISTING_STYLE = 32844;
// Its entry is on the menu of the Global row, while the other four kinds are in a submenu of the
// project's own row.
inline constexpr int ID_ADD_EXISTING_GLOBAL = 32845;
inline constexpr int ID_ADD_NEW_GLOBAL = 32856;
inline constexpr int ID_ADD_NEW_PICTURE = 32859;
inline constexpr int ID_ADD_NEW_STYLE = 32862;
inline constexpr int ID_ADD_NEW_HMI_LIBRARY = 32865;
inline constexpr int ID_ADD_NEW_LOGIC_LIBRARY = 32867;
// The five file removals open a window titled REMOVE ITEM, whereas deleting a symbol, a struct or
// a global variable is expected to change the tree directly.
inline constexpr int ID_REMOVE_GLOBAL = 32870;
inline constexpr int ID_REMOVE_PICTURE = 32872;
inline constexpr int ID_REMOVE_STYLE = 32874;
inline constexpr int ID_REMOVE_HMI_LIBRARY = 32876;
inline constexpr int ID_REMOVE_LOGIC_LIBRARY = 32878;
inline constexpr int ID_OPEN_PICTURE = 32880;
inline constexpr int ID_SAVE_HMI_LIBRARY = 32894;
inline constexpr int ID_SAVE_LOGIC_LIBRARY = 32896;
// A save from the explorer also shows a notice that has to be answered, while the ribbon's
// ID_SAVE_FILE is expected to write the page without one.
inline constexpr int ID_SAVE_PICTURE = 32927;
inline constexpr int ID_SAVE_GLOBAL = 32932;
// Works on a style file that is already in the project and opens the Style window, where
// ID_ADD_NEW_STYLE makes the file.
inline constexpr int ID_ADD_STYLE = 33034;
inline constexpr int ID_SAVE_STYLE = 33035;
inline constexpr int ID_OPEN_STYLE = 33036;
// The rename commands have no window to wait for: their rows expect the tree itself to change.
inline constexpr int ID_RENAME_GLOBAL = 33154;
inline constexpr int ID_RENAME_PICTURE = 33155;
inline constexpr int ID_RENAME_STYLE = 33156;
inline constexpr int ID_RENAME_HMI_LIBRARY = 33157;
inline constexpr int ID_RENAME_LOGIC_LIBRARY = 33158;

// The explorer's context menus: symbols of the libraries.
inline constexpr int ID_ADD_LOGIC_NODE = 32899;
inline constexpr int ID_ADD_HMI_SYMBOL = 32903;
inline constexpr int ID_DELETE_LOGIC_SYMBOL = 32916;
inline constexpr int ID_LOGIC_SYMBOL_PROPERTIES = 32917;
inline constexpr int ID_HMI_SYMBOL_PROPERTIES = 32922;
inline constexpr int ID_DELETE_HMI_SYMBOL = 32923;
// Chosen on a symbol's row, it changes the symbol's page at once, while ID_CONNECTION_PIN is a
// ribbon tool that stays pressed.
inline constexpr int ID_ADD_LOGIC_CONNECTION_PIN = 32943;
inline constexpr int ID_DUPLICATE_LOGIC_SYMBOL = 33140;
inline constexpr int ID_DUPLICATE_HMI_SYMBOL = 33141;
inline constexpr int ID_RENAME_LOGIC_SYMBOL = 33159;
inline constexpr int ID_RENAME_HMI_SYMBOL = 33160;

// The explorer's context menus: global variables, structs and functions.
inline constexpr int ID_ADD_GLOBAL_VARIABLE = 32929;
inline constexpr int ID_DELETE_GLOBAL_VARIABLE = 32934;
inline constexpr int ID_MODIFY_STRUCT = 32937;
inline constexpr int ID_MODIFY_VARIABLE = 32939;
inline constexpr int ID_DELETE_STRUCT = 32941;
inline constexpr int ID_ADD_GLOBAL_FUNCTION = 33075;
inline constexpr int ID_REFRESH_GLOBAL = 33139;
// Its entry is on the menu of the global file's row, one below Global, whereas ID_ADD_NEW_GLOBAL,
// which makes such a file, is on the Global row itself.
inline constexpr int ID_NEW_STRUCT = 33162;

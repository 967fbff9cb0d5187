#pragma once
// Node type codes: the integer every page node keeps. They cross the C API (the "pg-type"
// attribute) and are compared throughout the library, so the values are fixed.

constexpr int DEF_NODE_UNKNOWN = 0;
constexpr int DEF_NODE_SVG = 1;
constexpr int DEF_NODE_PG_RESOURCE = 2;
constexpr int DEF_NODE_PG_LOGIC = 3;
constexpr int DEF_NODE_PG_HMI = 4;
constexpr int DEF_NODE_STYLE = 5;
constexpr int DEF_NODE_SHARP_TEXT = 6;
constexpr int DEF_NODE_CDATA = 7;
constexpr int DEF_NODE_DEFS = 8;
constexpr int DEF_NODE_SYMBOL = 9;
constexpr int DEF_NODE_DESC = 10;
constexpr int DEF_NODE_GBASE = 11;
constexpr int DEF_NODE_G = 12;
constexpr int DEF_NODE_LINE = 13;
constexpr int DEF_NODE_POLYLINE = 15;
constexpr int DEF_NODE_POLYGON = 16;
constexpr int DEF_NODE_CIRCLE = 17;
constexpr int DEF_NODE_ELLIPSE = 18;
constexpr int DEF_NODE_RECT = 19;
constexpr int DEF_NODE_POLYRECT = 20;
constexpr int DEF_NODE_TEXT = 21;
constexpr int DEF_NODE_IMAGE = 22;
constexpr int DEF_NODE_PG_EDITBOX = 23;
constexpr int DEF_NODE_USE = 24;
constexpr int DEF_NODE_PG_TREND = 25;
constexpr int DEF_NODE_PG_CONTOUR = 26;
constexpr int DEF_NODE_PG_CONTOUR2 = 27;
constexpr int DEF_NODE_PG_TRENDSERIES = 28;
constexpr int DEF_NODE_PG_TRENDTITLE = 29;
constexpr int DEF_NODE_PG_TRENDLEGEND = 30;
constexpr int DEF_NODE_PG_TRENDXAXIS = 31;
constexpr int DEF_NODE_PG_TRENDYAXIS = 32;
constexpr int DEF_NODE_PG_TRENDGRAPH = 33;
constexpr int DEF_NODE_PG_PIN = 34;
constexpr int DEF_NODE_PG_LINK = 35;
constexpr int DEF_NODE_PATH = 36;
constexpr int DEF_NODE_SCRIPT = 37;
constexpr int DEF_NODE_STYLE_ITEM = 38;
constexpr int DEF_NODE_PG_SET_ATTRIBUTE = 39;
constexpr int DEF_NODE_PG_ATTRIBUTE = 40;
constexpr int DEF_NODE_PG_STRUCT = 41;
constexpr int DEF_NODE_PG_WINDOW = 42;
constexpr int DEF_NODE_CLIPPATH = 43;
constexpr int DEF_NODE_LINEAR_GRADIENT = 44;
constexpr int DEF_NODE_RADIAL_GRADIENT = 45;
constexpr int DEF_NODE_STOP = 46;
constexpr int DEF_NODE_PG_SET_PIN = 47;
// A run of a text with its own position, font and fill, in drawings from other tools.
constexpr int DEF_NODE_TSPAN = 48;

// The graphic types of a page (root, symbol, graphic base, group, the shapes, text, image,
// edit box, use, the trend and contour family, path): the nodes with the graphic base's
// stroke, transform, style and events. Read from the node-kind table (SvgNodeKind.h).
bool IsGraphicNodeCode(int code);

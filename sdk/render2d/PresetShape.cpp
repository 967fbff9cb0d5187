/*
 * Turns a preset shape's kind number and two corner points into path text in SVG syntax. Kinds 100
 * to 205 come from a constant table of templates: a lookup by kind finds the row, its text is cut
 * into commands, the numbers of a command are mapped by their role as x or y, and the pieces are
 * printed and joined. Three kinds (123, 124 and 144) go through builders of their own, because
 * plain stretching would distort them. Kinds 206 to 208 have no row, and their text is formatted
 * directly from a width and a height. Unknown kinds give empty text or false, and nothing is kept
 * between calls, so the functions can be called in any order.
 */
#include "sdk/render2d/PresetShape.h"

#include "platform/StringNumber.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// What a kind is besides its template: its figures are filled and stroked one by one; its
// adjust handles move its points by a rule of its own (PresetAdjustRules).
enum PresetTrait : unsigned { kMultiPart = 1, kHandleRule = 2 };

// A row is plain constant data. The text is a view of a string literal, which lives as long as the
// program, so rows can be handed out by pointer and their text cut up without any ownership to
// manage.
struct PresetTemplate {
  // Must rise from row to row, because the lookup is a binary search. A row added out of order
  // could make its own kind or its neighbours impossible to find.
  int kind;
  // Holds path commands with coordinates as fractions of the box. Write a letter before each group
  // of numbers: a second group after one letter, as in "L1,1 2,2", would be dropped when the
  // numbers are read.
  std::u16string_view text;
  // A bit set of PresetTrait values. Rows that leave it out get 0, so kind 108 has neither trait,
  // while kind 137 combines both bits into 3.
  unsigned traits = 0;
};

// One row per kind 100 to 205, its template in the unit square. The ruled kinds hold exactly
// the records (letters, case, order) that their handle rules address by index.
constexpr PresetTemplate kTemplates[] = {
    // Snip Single Corner Rectangle
    {100, u"M0,0 L0.9,0 L1,0.167 L1,1 L0,1 Z", kHandleRule},
    // Snip Same Side Corner Rectangle
    {101, u"M0.103,0 L0.897,0 L1,0.227 L1,0.905 L0.957,1 L0.044,1 L0,0.905 L0,0.227 Z",
     kHandleRule},
    // Snip Diagonal Corner Rectangle
    {102, u"M0,0 L0.89,0 L1,0.239 L1,1 L1,1 L0.109,1 L0,0.761 L0,0 Z", kHandleRule},
    // Snip and Round Single Corner Rectangle
    {103, u"M0.071,0L0.858L1,0.167L1,1H0V0.167C0,0.075 0.031,0 0.071,0 Z", kHandleRule},
    // Round Single Corner Rectangle
    {104, u"M0,0h0.937C0.971,0 1,0.075 1,0.167 V1H0V0L0,0z", kHandleRule},
    // Round Same Side Corner Rectangle
    {105,
     u"M0.106,0h0.787C0.952,0,1,0.126,1,0.282v0.445C1,0.878,0.954,1,0.896,1H0.104C0.046,1,0"
     u",0.878,0,0.727V0.282C0,0.126,0.048,0,0.106,0z",
     kHandleRule},
    // Round Diagonal Corner Rectangle
    {106,
     u"M0.101,0h0.764C0.94,0 1,0.156 1,0.349v0.389C1,0.883 0.955,1 0.899,1H0.135C0.061,1 0,"
     u"0.844 0,0.651V0.262C0,0.117 0.046,0 0.101,0z",
     kHandleRule},
    // Isosceles Triangle
    {107, u"M0,1 L0.486,0 L1,1 Z", kHandleRule},
    // Right Triangle
    {108, u"M0,1 L0,0 L1,1 Z"},
    // Parallelogram
    {109, u"M0,1 L0.148,0 L1,0 L0.852,1 Z", kHandleRule},
    // Trapezoid
    {110, u"M0,1 L0.154,0 L0.846,0 L1,1 Z", kHandleRule},
    // Diamon
    {111, u"M0,0.5 L0.5,0 L1,0.5 L0.5,1 Z"},
    // Regular Pentagon
    {112, u"M0,0.382 L0.5,0 L1,0.382 L0.809,1 L0.191,1 Z"},
    // Teardrop
    {113,
     u"M0,0.5C0,0.224 0.223,0 0.5,0c0.157,0 0.314,0.009 0.472,0.028C0.99,0.186 1,0.343 1,0."
     u"5C1,0.776 0.776,1 0.5,1C0.223,1 0,0.776 0,0.5L0,0.5z",
     kHandleRule},
    // Hexagon
    {114, u"M0,0.5 L0.262,0 L0.739,0 L1,0.5 L0.739,1 L0.262,1 Z", kHandleRule},
    // Heptagon
    {115, u"M0,0.643 L0.099,0.198 L0.5,0 L0.901,0.198 L1,0.643 L0.723,1 L0.277,1 Z"},
    // Octagon
    {116, u"M0,0.316 L0.284,0 L0.717,0 L1,0.316 L1,0.684 L0.717,1 L0.284,1 L0,0.684 Z",
     kHandleRule},
    // Decagon
    {117, u"M0,0.5 L0.096,0.191 L0.346,0 L0.654,0 L0.904,0.191 L1,0.5 L0.904,0.809 L0.654,1 L0.3"
          u"46,1 L0.096,0.809 Z"},
    // Dodecagon
    {118, u"M0,0.366 L0.133,0.134 L0.366,0 L0.633,0 L0.866,0.134 L1,0.366 L1,0.634 L0.866,0.866 "
          u"L0.633,1 L0.366,1 L0.133,0.866 L0,0.634 Z"},
    // Block Arc
    {119, u"M0,0.5 A0.5,0.5 0 0,1 1,0.5 L0.75,0.5 A0.25,0.25 0 1,0 0.25,0.5 Z", kHandleRule},
    // Half Frame
    {120, u"M0,0 L1,0 L0.666,0.333 L0.28,0.333 L0.28,0.72 L0,1 Z", kHandleRule},
    // L-Shape
    {121, u"M0,0 L0.446,0 L0.446,0.5 L1,0.5 L1,1 L0,1 Z", kHandleRule},
    // Diagonal Stripe
    {122, u"M0,0.476 L0.476,0 L1,0 L0,1 Z", kHandleRule},
    // Cross
    {123,
     u"M0,0.243 L0.25,0.243 L0.25,0 L0.75,0 L0.75,0.243 L1,0.243 L1,0.757 L0.75,0.757 L0.75"
     u",1 L0.25,1 L0.25,0.757 L0,0.757 Z",
     kHandleRule},
    // Plaque
    {124,
     u"M0,0.246C0.113,0.246 0.204,0.136 0.204,0H0.796C0.796,0.136 0.887,0.246 1,0.246V0.754"
     u"C0.887,0.754 0.796,0.864 0.796,1H0.204C0.204,0.864 0.113,0.754 0,0.754z",
     kHandleRule},
    // Frame
    {125, u"M0,0H1V1H0z M0.125,0.125V0.875H0.8751V0.125z", kHandleRule},
    // Donut
    {126,
     u"M0,0.5C0,0.224 0.224,0 0.5,0S1,0.224 1,0.5S0.776,1 0.5,1S0,0.776 0,0.5L0,0.5z M0.23,"
     u"0.5c0,0.138 0.121,0.25 0.27,0.25S0.77,0.638 0.77,0.5S0.649,0.25 0.5,0.25S0.23,0.362 "
     u"0.23,0.5L0.23,0.5z",
     kHandleRule},
    // Symbol
    {127, u"M0,0.5 A0.5,0.5 0 1,1 1,0.5 A0.5,0.5 0 1,1 0,0.5 Z M0.819,0.706 A0.38,0.38 0 0,0 0.2"
          u"94,0.181 Z M0.706,0.819 A0.38,0.38 0 0,1 0.181,0.294 Z"},
    // Can
    {128,
     u"M0,0.084c0,0.046 0.224,0.084 0.5,0.084S1,0.13 1,0.084v0.832C1,0.962 0.776,1 0.5,1S0,"
     u"0.962 0,0.916V0.084zM0,0.084C0,0.038 0.224,0 0.5,0S1,0.038 1,0.084c0,0.046 -0.224,0."
     u"084 -0.5,0.084S0,0.13 0,0.084z",
     kMultiPart | kHandleRule},
    // Cube
    {129,
     u"M0,0.25 L0.775,0.25 L0.775,1 L0,1 ZM0.775,0.25 L1,0 L1,0.75 L0.775,1 ZM0,0.25 L0.225"
     u",0 L1,0 L0.775,0.25 Z",
     kHandleRule},
    // Bevel
    {130,
     u"M0.125,0.122L0.875,0.122L0.875,0.878L0.125,0.878Z M0,0L1,0L0.875,0.122L0.125,0.122Z "
     u"M0,1L0.125,0.878L0.875,0.878L1,1Z M0,0L0.125,0.122L0.125,0.878L0,1Z M1,0L1,1L0.875,0"
     u".878L0.875,0.122Z",
     kMultiPart | kHandleRule},
    // Smiley Face
    {131,
     u"M0,0.5C0,0.224 0.224,0 0.5,0S1,0.224 1,0.5S0.776,1 0.5,1S0,0.776 0,0.5L0,0.5z M0.28,"
     u"0.35C0.28,0.311 0.307,0.28 0.34,0.28S0.4,0.311 0.4,0.35S0.373,0.42 0.34,0.42S0.28,0."
     u"389 0.28,0.35L0.28,0.35z M0.6,0.35C0.6,0.311 0.627,0.28 0.66,0.28S0.72,0.311 0.72,0."
     u"35S0.693,0.42 0.66,0.42S0.6,0.389 0.6,0.35L0.6,0.35z M0.229,0.717c0.12,0.081 0.422,0"
     u".081 0.542,0",
     kMultiPart | kHandleRule},
    // Sun
    {132,
     u"M0.25,0.5c0,-0.138 0.112,-0.25 0.25,-0.25S0.75,0.362 0.75,0.5S0.638,0.75 0.5,0.75S0."
     u"25,0.638 0.25,0.5L0.25,0.5z M1,0.5 L0.804,0.441 L0.804,0.559 Z M0.853,0.146 L0.673,0"
     u".243 L0.757,0.326 Z M0.5,0 L0.441,0.196 L0.559,0.196 Z M0.146,0.146 L0.243,0.327 L0."
     u"327,0.243 Z M0,0.5 L0.196,0.559 L0.196,0.441 Z M0.146,0.854 L0.327,0.757 L0.243,0.67"
     u"3 Z M0.5,1 L0.559,0.804 L0.441,0.804 Z M0.853,0.854 L0.757,0.674 L0.673,0.757 Z",
     kHandleRule},
    // Heart
    {133, u"M0.501,0.24c0.207,-0.59 1.013,0 0,0.76C-0.513,0.24 0.294,-0.35 0.501,0.24z"},
    // Lightning Bolt
    {134, u"M0.392,0 L0.595,0.281 L0.511,0.314 L0.767,0.556 L0.683,0.596 L1,1 L0.463,0.69 L0.566"
          u",0.647 L0.232,0.449 L0.352,0.388 L0,0.18 Z"},
    // Moon
    {135,
     u"M1,1C0.448,1 0,0.776 0,0.5 S0.448,0 1,0 C0.763,0.146 0.644,0.323 0.644,0.5 S0.763,0."
     u"854 1,1z",
     kHandleRule},
    // Cloud
    {136, u"M0.1,0.5C-0.148,0.408 -0.031,0.153 0.217,0.245C0.114,0.022 0.397,-0.083 0.5,0.14C0.6"
          u"03,-0.083 0.886,0.022 0.783,0.245C1.031,0.153 1.148,0.408 0.9,0.5C1.148,0.592 1.031,"
          u"0.847 0.783,0.755C0.886,0.978 0.603,1.083 0.5,0.86C0.397,1.083 0.114,0.978 0.217,0.7"
          u"55C-0.031,0.847 -0.148,0.592 0.1,0.5z"},
    // Folded Corner
    {137, u"M0,0 L1,0 L1,0.849 L0.833,1 L0,1 Z M0.833,1 L0.866,0.879 L1,0.849 Z",
     kMultiPart | kHandleRule},
    // Double Bracket
    {138,
     u"M0.102,1C0.046,1,0,0.925,0,0.833V0.167 C0,0.075,0.046,0,0.102,0 M0.897,0C0.954,0,1,0"
     u".075,1,0.167v0.667C1,0.925,0.954,1,0.897,1",
     kHandleRule},
    // Double Brace
    {139,
     u"M0.118,1C0.085,1 0.059,0.95 0.059,0.889V0.611C0.059,0.55 0.033,0.5 0,0.5c0.033,0 0.0"
     u"6,-0.05 0.06,-0.111V0.111C0.06,0.05 0.086,0 0.118,0 M0.881,0C0.914,0 0.94,0.05 0.94,"
     u"0.111v0.278C0.94,0.45 0.966,0.5 1,0.5c-0.034,0 -0.06,0.05 -0.06,0.111v0.278C0.94,0.9"
     u"5 0.914,1 0.881,1",
     kHandleRule},
    // Left Bracket
    {140, u"M1,1C0.448,1,0,0.984,0,0.964V0.036 C0,0.016,0.448,0,1,0", kHandleRule},
    // Right Bracket
    {141, u"M0,0c0.552,0,1,0.092,1,0.207v0.587 C1,0.908,0.552,1,0,1", kHandleRule},
    // left Brace
    {142,
     u"M1,1C0.723,1,0.5,0.95,0.5,0.888V0.612 C0.5,0.55,0.276,0.5,0,0.5c0.276,0,0.5,-0.05,0."
     u"5,-0.112V0.112C0.5,0.05,0.723,0,1,0",
     kHandleRule},
    // Right Brace
    {143,
     u"M0,0c0.276,0,0.5,0.021,0.5,0.046v0.407 C0.5,0.479,0.723,0.5,1,0.5c-0.276,0,-0.5,0.02"
     u"1,-0.5,0.046v0.407C0.5,0.979,0.276,1,0,1",
     kHandleRule},
    // Arrow
    {144, u"M0,0.0A0,0,0,0,1,1,1M1,1L0,0L0,0Z", kMultiPart | kHandleRule},
    // Striped Right Arrow
    {145,
     u"M0,0.25 h0.021 v0.5 H0 z M0.042,0.25 h0.042 v0.5 H0.042 z M0.106,0.25 h0.555 V0 L1,0"
     u".5 L0.661,1 V0.75 H0.106z",
     kHandleRule},
    // Pentagon
    {146, u"M0,0 L0.811,0 L1,0.5 L0.811,1 L0,1 Z", kHandleRule},
    // Chevron
    {147, u"M0,0 L0.5,0 L1,0.5 L0.5,1 L0,1 L0.5,0.5 z", kHandleRule},
    // Notched Right Arrow
    {148, u"M0,0.25 L0.694,0.25 L0.694,0 L1,0.5 L0.694,1 L0.694,0.75 L0,0.75 L0.153,0.5 z",
     kHandleRule},
    // Right Arrow
    {149, u"M0,0.25 L0.72,0.25 L0.72,0 L1,0.5 L0.72,1 L0.72,0.75 L0,0.75 Z", kHandleRule},
    // Left Arrow
    {150, u"M0,0.5 L0.295,0 L0.295,0.25 L1,0.25 L1,0.75 L0.295,0.75 L0.295,1 Z", kHandleRule},
    // Up Arrow
    {151, u"M0,0.361 L0.5,0 L1,0.361 L0.75,0.361 L0.75,1 L0.25,1 L0.25,0.361 Z", kHandleRule},
    // Down Arrow
    {152, u"M0,0.631 L0.25,0.631 L0.25,0 L0.75,0 L0.75,0.631 L1,0.631 L0.5,1 Z", kHandleRule},
    // Left Right Arrow
    {153,
     u"M0,0.5 L0.237,0 L0.237,0.25 L0.762,0.25 L0.762,0 L1,0.5 L0.762,1 L0.762,0.75 L0.237,"
     u"0.75 L0.237,1 Z ",
     kHandleRule},
    // Up Down Arrow
    {154,
     u"M0,0.292 L0.5,0 L1,0.292 L0.75,0.292 L0.75,0.708 L1,0.708 L0.5,1 L0,0.708 L0.25,0.70"
     u"8 L0.25,0.292 Z",
     kHandleRule},
    // Plus
    {155,
     u"M0,0.342 L0.34,0.342 L0.34,0 L0.66,0 L0.66,0.342 L1,0.342 L1,0.658 L0.66,0.658 L0.66"
     u",1 L0.34,1 L0.34,0.658 L0,0.658 Z ",
     kHandleRule},
    // Minus
    {156, u"M0,0.342 L1,0.342 L1,0.658 L0,0.658 Z"},
    // Multiply
    {157,
     u"M0,0.229 L0.247,0 L0.5,0.259 L0.753,0 L1,0.229 L0.735,0.5 L1,0.771 L0.753,1 L0.5,0.7"
     u"41 L0.247,1 L0,0.771 L0.264,0.5 z",
     kHandleRule},
    // Division
    {158, u"M0.355,0.154C0.355,0.069 0.42,0 0.5,0C0.58,0 0.645,0.069 0.645,0.154C0.645,0.239 0.5"
          u"8,0.308 0.5,0.308C0.42,0.308 0.355,0.239 0.355,0.154L0.355,0.154z M0,0.346H1V0.654H0"
          u"Z M0.355,0.846C0.355,0.761 0.42,0.692 0.5,0.692C0.58,0.692 0.645,0.761 0.645,0.846C0"
          u".645,0.931 0.58,1 0.5,1C0.42,1 0.355,0.931 0.355,0.846L0.355,0.846z"},
    // Equal
    {159, u"M0,0h1v0.4H0z M0,0.6h1V1H0z", kHandleRule},
    // Not Equal
    {160,
     u"M0.55,0 L0.746,0.081 L0.449,1 L0.253,0.919 ZM0,0.2 h1 V0.4 H0 V0.2 zM0,0.6 h1 v0.2 H"
     u"0 V0.6 z",
     kMultiPart},
    // Flowchart::Process
    {161, u"M0,0 L1,0 L1,1 L0,1 z"},
    // Flowchart::Alternate Process
    {162, u"M0,0.167C0,0.075,0.031,0,0.071,0h0.857C0.968,0,1,0.075,1,0.167v0.667C1,0.925,0.968,1"
          u",0.928,1H0.071C0.031,1,0,0.925,0,0.833V0.167z"},
    // Flowchart::Dicision
    {163, u"M0,0.5 L0.5,0 L1,0.5 L0.5,1 Z"},
    // Flowchart::Data
    {164, u"M0,1 L0.2,0 L1,0 L0.8,1 Z"},
    // Flowchart::Predefined Process
    {165, u"M 0,0 L1,0 L1,1 L0,1 ZM0.125,0v1 M0.875,0v1", kMultiPart},
    // Flowchart::Internal Storage
    {166, u"M0,0 L1,0 L1,1 L0,1 ZM0.125,0v1 M0,0.125h1", kMultiPart},
    // Flowchart::Document
    {167, u"M0,0h1v0.813c-0.5,0,-0.5,0.309,-1,0.133V0z"},
    // Flowchart::Multidocument
    {168,
     u"M0.2,0H1V0.68H0.2Z M0.1,0.1H0.9V0.78H0.1Z M0,0.2H0.8V0.88C0.6,0.8 0.4,1.02 0,0.92Z M"
     u"0.1,0.2V0.1H0.9V0.78H0.8 M0.2,0.1V0H1V0.68H0.9",
     kMultiPart},
    // Flowchart::Terminator
    {169, u"M0.16,0h0.679C0.928,0,1,0.224,1,0.5S0.928,1,0.839,1H0.16\tC0.072,1,0,0.776,0,0.5S0.0"
          u"72,0,0.16,0L0.16,0z"},
    // Flowchart::Preparation
    {170, u"M0,0.5 L0.2,0 L0.8,0 L1,0.5 L0.8,1 L0.2,1 Z"},
    // Flowchart::Manual Input
    {171, u"M0,0.2 L1,0 L1,1 L0,1 z"},
    // Flowchart::Manual Operation
    {172, u"M0,0 L1,0 L0.8,1 L0.2,1 Z"},
    // Flowchart::Connector
    {173, u"M0,0.5C0,0.224,0.223,0,0.5,0S1,0.224,1,0.5S0.776,1,0.5,1\tS0,0.776,0,0.5L0,0.5z"},
    // Flowchart::Off Page Connector
    {174, u"M0,0 L1,0 L1,0.8 L0.5,1 L0,0.8 Z"},
    // Flowchart::Card
    {175, u"M0,0.2 L0.2,0 L1,0 L1,1 L0,1 z"},
    // Flowchart::Punched Tape
    {176, u"M0,0.1C0.083,0.2 0.167,0.2 0.25,0.1S0.417,0 0.5,0.1S0.667,0.2 0.75,0.1S0.917,0 1,0.1"
          u"V0.9C0.917,0.8 0.833,0.8 0.75,0.9S0.583,1 0.5,0.9S0.333,0.8 0.25,0.9S0.083,1 0,0.9Z"},
    // Flowchart::Summing Junction
    {177,
     u"M0,0.5C0,0.224,0.223,0,0.5,0 S1,0.224,1,0.5S0.776,1,0.5,1 S0,0.776,0,0.5L0,0.5zM0.14"
     u"6,0.146 L0.853,0.853 M0.853,0.146 L0.146,0.854",
     kMultiPart},
    // Flowchart::Or
    {178,
     u"M0,0.5C0,0.224,0.223,0,0.5,0 S1,0.224,1,0.5S0.776,1,0.5,1 S0,0.776,0,0.5L0,0.5zM0.5,"
     u"0v1 M0,0.5h1",
     kMultiPart},
    // Flowchart::Collate
    {179, u"M0,0 L1,0 L0.5,0.5 L1,1 L0,1 L0.5,0.5 Z"},
    // Flowchart::Sort
    {180, u"M0,0.5 L0.5,0 L1,0.5 L0.5,1 L0,0.5 zM 0,0.5 H 1", kMultiPart},
    // Flowchart::Extract
    {181, u"M0,1 L0.5,0 L1,1 Z"},
    // Flowchart::Merge
    {182, u"M0,0 L1,0 L0.5,1 Z"},
    // Flowchart::Stored Data
    {183, u"M0.166,0H1C0.908,0,0.833,0.224,0.833,0.5S0.908,1,1,1H0.166 C0.074,1,0,0.776,0,0.5S0."
          u"074,0,0.166,0L0.166,0z"},
    // Flowchart::Delay
    {184, u"M0,0h0.5C0.776,0,1,0.224,1,0.5S0.776,1,0.5,1H0V0L0,0z"},
    // Flowchart::Sequential Access Storage
    {185, u"M0.5,1C0.223,1,0,0.776,0,0.5S0.223,0,0.5,0S1,0.224,1,0.5 c0,0.133,-0.053,0.26,-0.146"
          u",0.354H1V1H0.5L0.5,1z"},
    // Flowchart::Magnetic Disk
    {186,
     u"M0,0.167C0,0.075,0.223,0,0.5,0S1,0.075,1,0.167v0.667 C1,0.925,0.776,1,0.5,1S0,0.925,"
     u"0,0.833V0.167zM1,0.167c0,0.092,-0.224,0.167,-0.5,0.167 S0,0.259,0,0.167",
     kMultiPart},
    // Flowchart::Direct Access Storage
    {187,
     u"M0.166,0H0.833C0.925,0 1,0.224 1,0.5S0.925,1 0.833,1H0.166C0.074,1 0,0.776 0,0.5S0.0"
     u"74,0 0.166,0Z M0.833,1C0.741,1 0.666,0.776 0.666,0.5S0.741,0 0.833,0",
     kMultiPart},
    // Flowchart::Display
    {188, u"M0,0.5L0.166,0h0.667C0.925,0,1,0.224,1,0.5S0.925,1,0.833,1H0.166 L0,0.5L0,0.5z"},
    // Explosion 1
    {189, u"M0,0.501 L0.225,0.444 L0.087,0.218 L0.293,0.295 L0.27,0.063 L0.424,0.251 L0.471,0 L0"
          u".565,0.267 L0.747,0.062 L0.7,0.291 L0.94,0.245 L0.723,0.439 L1,0.501 L0.732,0.554 L0"
          u".92,0.765 L0.677,0.648 L0.767,0.928 L0.576,0.719 L0.47,1 L0.447,0.767 L0.252,0.936 L"
          u"0.324,0.698 L0.08,0.74 L0.222,0.56 Z"},
    // Explosion 2
    {190, u"M0,0.535 L0.268,0.431 L0.039,0.283 L0.246,0.32 L0.203,0.09 L0.346,0.225 L0.362,0.016"
          u" L0.518,0.237 L0.587,0 L0.628,0.285 L0.843,0.115 L0.76,0.306 L0.962,0.286 L0.768,0.4"
          u"44 L1,0.512 L0.773,0.562 L0.959,0.747 L0.726,0.671 L0.82,0.888 L0.615,0.729 L0.634,0"
          u".989 L0.532,0.823 L0.428,1 L0.387,0.779 L0.206,0.905 L0.247,0.689 L0.046,0.705 L0.25"
          u"1,0.54 Z"},
    // 4Point Star
    {191, u"M0,0.5 L0.411,0.412 L0.5,0 L0.588,0.412 L1,0.5 L0.588,0.588 L0.5,1 L0.411,0.588 Z",
     kHandleRule},
    // 5Point Star
    {192,
     u"M0,0.382 L0.382,0.382 L0.5,0 L0.618,0.382 L1,0.382 L0.691,0.618 L0.809,1 L0.5,0.764 "
     u"L0.191,1 L0.309,0.618 Z",
     kHandleRule},
    // 6Point Star
    {193,
     u"M0,0.25 L0.333,0.25 L0.5,0 L0.666,0.25 L1,0.25 L0.833,0.5 L1,0.75 L0.666,0.75 L0.5,1"
     u" L0.333,0.75 L0,0.75 L0.166,0.5 Z",
     kHandleRule},
    // 7Point Star
    {194,
     u"M0,0.643 L0.154,0.445 L0.099,0.198 L0.346,0.198 L0.5,0 L0.654,0.198 L0.901,0.198 L0."
     u"846,0.445 L1,0.643 L0.777,0.753 L0.722,1 L0.5,0.89 L0.277,1 L0.222,0.753 Z",
     kHandleRule},
    // 8Point Star
    {195,
     u"M0,0.5 L0.154,0.356 L0.146,0.146 L0.356,0.154 L0.5,0 L0.644,0.154 L0.854,0.146 L0.84"
     u"6,0.356 L1,0.5 L0.846,0.644 L0.854,0.854 L0.644,0.846 L0.5,1 L0.356,0.846 L0.146,0.8"
     u"54 L0.154,0.644 Z",
     kHandleRule},
    // 10Point Star
    {196,
     u"M0,0.345 L0.16,0.265 L0.191,0.095 L0.37,0.12 L0.5,0 L0.63,0.12 L0.809,0.095 L0.84,0."
     u"265 L1,0.345 L0.921,0.5 L1,0.655 L0.84,0.735 L0.809,0.905 L0.63,0.88 L0.5,1 L0.37,0."
     u"88 L0.191,0.905 L0.16,0.735 L0,0.655 L0.079,0.5 Z",
     kHandleRule},
    // 12Point Star
    {197,
     u"M0,0.5 L0.138,0.403 L0.067,0.25 L0.235,0.235 L0.25,0.067 L0.403,0.138 L0.5,0 L0.597,"
     u"0.138 L0.75,0.067 L0.765,0.235 L0.933,0.25 L0.862,0.403 L1,0.5 L0.862,0.597 L0.933,0"
     u".75 L0.765,0.765 L0.75,0.933 L0.597,0.862 L0.5,1 L0.403,0.862 L0.25,0.933 L0.235,0.7"
     u"65 L0.067,0.75 L0.138,0.597 Z",
     kHandleRule},
    // 16Point Star
    {198,
     u"M0,0.5 L0.132,0.427 L0.038,0.309 L0.188,0.292 L0.146,0.146 L0.292,0.188 L0.309,0.038"
     u" L0.427,0.132 L0.5,0 L0.573,0.132 L0.691,0.038 L0.708,0.188 L0.854,0.146 L0.812,0.29"
     u"2 L0.962,0.309 L0.868,0.427 L1,0.5 L0.868,0.573 L0.962,0.691 L0.812,0.708 L0.854,0.8"
     u"54 L0.708,0.812 L0.691,0.962 L0.573,0.868 L0.5,1 L0.427,0.868 L0.309,0.962 L0.292,0."
     u"812 L0.146,0.854 L0.188,0.708 L0.038,0.691 L0.132,0.573 Z",
     kHandleRule},
    // 24Point Star
    {199,
     u"M0,0.5 L0.302,0.474 L0.017,0.371 L0.315,0.423 L0.067,0.25 L0.341,0.378 L0.146,0.146 "
     u"L0.378,0.341 L0.25,0.067 L0.423,0.315 L0.371,0.017 L0.474,0.302 L0.5,0 L0.526,0.302 "
     u"L0.629,0.017 L0.577,0.315 L0.75,0.067 L0.622,0.341 L0.854,0.146 L0.659,0.378 L0.933,"
     u"0.25 L0.685,0.423 L0.983,0.371 L0.698,0.474 L1,0.5 L0.698,0.526 L0.983,0.629 L0.685,"
     u"0.577 L0.933,0.75 L0.659,0.622 L0.854,0.854 L0.622,0.659 L0.75,0.933 L0.577,0.685 L0"
     u".629,0.983 L0.526,0.698 L0.5,1 L0.474,0.698 L0.371,0.983 L0.423,0.685 L0.25,0.933 L0"
     u".378,0.659 L0.146,0.854 L0.341,0.622 L0.067,0.75 L0.315,0.577 L0.017,0.629 L0.302,0."
     u"526 Z",
     kHandleRule},
    // 32Point Star
    {200,
     u"M0,0.5 L0.127,0.463 L0.01,0.402 L0.141,0.391 L0.038,0.309 L0.169,0.323 L0.084,0.222 "
     u"L0.21,0.262 L0.146,0.146 L0.262,0.21 L0.222,0.084 L0.323,0.169 L0.309,0.038 L0.391,0"
     u".141 L0.402,0.01 L0.463,0.127 L0.5,0 L0.537,0.127 L0.598,0.01 L0.609,0.141 L0.691,0."
     u"038 L0.677,0.169 L0.778,0.084 L0.738,0.21 L0.854,0.146 L0.79,0.262 L0.916,0.222 L0.8"
     u"31,0.323 L0.962,0.309 L0.859,0.391 L0.99,0.402 L0.873,0.463 L1,0.5 L0.873,0.537 L0.9"
     u"9,0.598 L0.859,0.609 L0.962,0.691 L0.831,0.677 L0.916,0.778 L0.79,0.738 L0.854,0.854"
     u" L0.738,0.79 L0.778,0.916 L0.677,0.831 L0.691,0.962 L0.609,0.859 L0.598,0.99 L0.537,"
     u"0.873 L0.5,1 L0.463,0.873 L0.402,0.99 L0.391,0.859 L0.309,0.962 L0.323,0.831 L0.222,"
     u"0.916 L0.262,0.79 L0.146,0.854 L0.21,0.738 L0.084,0.778 L0.169,0.677 L0.038,0.691 L0"
     u".141,0.609 L0.01,0.598 L0.127,0.537 Z",
     kHandleRule},
    // Rectangular Callouts
    {201,
     u"M0,0 L0.166,0 L0.166,0 L0.416,0 L1,0 L1,0.519 L1,0.519 L1,0.741 L1,0.889 L0.416,0.88"
     u"9 L0.291,1 L0.166,0.889 L0,0.889 L0,0.741 L0,0.519 L0,0.519 Z",
     kHandleRule},
    // Rounded Rectangular Callouts
    {202,
     u"M0,0.148C0,0.066 0.059,0 0.132,0h0.034l0,0l0,0H0.889C0.95,0 1,0.066 1,0.148v0.371l0,"
     u"0l0,0v0.222c0,0.082 -0.059,0.148 -0.132,0.148H0.416L0.291,1L0.166,0.889h0C0.093,0.88"
     u"9 0,0.823 0,0.741V0.519l0,0l0,0Z",
     kHandleRule},
    // Oval Callouts
    {203,
     u"M0.291,1 L0.254,0.832C0.024,0.716 -0.065,0.462 0.05,0.251C0.165,0.04 0.445,-0.056 0."
     u"689,0.033C0.934,0.122 1.058,0.364 0.974,0.586C0.889,0.809 0.625,0.935 0.37,0.874L0.2"
     u"91,1Z",
     kHandleRule},
    // Cloud Callouts 1
    {204,
     u"M0.044,0.978C0.044,0.966 0.049,0.956 0.055,0.956C0.061,0.956 0.066,0.966 0.066,0.978"
     u"C0.066,0.99 0.061,1 0.055,1C0.049,1 0.044,0.99 0.044,0.978L0.044,0.978z M0.087,0.914"
     u"C0.087,0.895 0.095,0.88 0.104,0.88C0.113,0.88 0.121,0.895 0.121,0.914C0.121,0.933 0."
     u"113,0.948 0.104,0.948C0.095,0.948 0.087,0.933 0.087,0.914L0.087,0.914z M0.154,0.816C"
     u"0.154,0.787 0.166,0.764 0.18,0.764C0.194,0.764 0.206,0.787 0.206,0.816C0.206,0.845 0"
     u".194,0.868 0.18,0.868C0.166,0.868 0.154,0.845 0.154,0.816L0.154,0.816z M0.2,0.38C0.1"
     u"38,0.365 0.128,0.327 0.145,0.279C0.163,0.23 0.195,0.203 0.257,0.218C0.215,0.177 0.23"
     u"1,0.141 0.277,0.108C0.323,0.075 0.368,0.066 0.41,0.107C0.401,0.054 0.438,0.031 0.499"
     u",0.024C0.559,0.016 0.602,0.03 0.611,0.083C0.638,0.034 0.684,0.031 0.739,0.053C0.795,"
     u"0.074 0.823,0.104 0.796,0.153C0.85,0.124 0.891,0.143 0.923,0.185C0.956,0.228 0.96,0."
     u"266 0.905,0.295C0.97,0.295 0.992,0.329 0.992,0.38C0.992,0.431 0.97,0.465 0.905,0.465"
     u"C0.96,0.494 0.956,0.532 0.923,0.575C0.891,0.617 0.85,0.636 0.796,0.607C0.823,0.656 0"
     u".795,0.686 0.739,0.707C0.684,0.729 0.638,0.726 0.611,0.677C0.602,0.73 0.559,0.744 0."
     u"499,0.736C0.438,0.729 0.401,0.706 0.41,0.653C0.368,0.694 0.323,0.685 0.277,0.652C0.2"
     u"31,0.619 0.215,0.583 0.257,0.542C0.195,0.557 0.163,0.53 0.145,0.481C0.128,0.433 0.13"
     u"8,0.395 0.2,0.38L0.2,0.38z",
     kHandleRule},
    // Cloud Callouts 2
    {205,
     u"M0.271,0.188C0.237,0.141 0.261,0.112 0.312,0.088C0.363,0.065 0.407,0.063 0.442,0.11C"
     u"0.442,0.056 0.481,0.04 0.54,0.04C0.599,0.04 0.638,0.056 0.638,0.11C0.673,0.063 0.717"
     u",0.065 0.768,0.088C0.819,0.112 0.843,0.141 0.809,0.188C0.868,0.161 0.905,0.18 0.935,"
     u"0.22C0.964,0.26 0.966,0.295 0.907,0.322C0.975,0.322 0.996,0.353 0.996,0.4C0.996,0.44"
     u"7 0.975,0.478 0.907,0.478C0.966,0.505 0.964,0.54 0.935,0.58C0.905,0.62 0.868,0.639 0"
     u".809,0.612C0.843,0.659 0.819,0.688 0.768,0.712C0.717,0.735 0.673,0.737 0.638,0.69C0."
     u"638,0.744 0.599,0.76 0.54,0.76C0.481,0.76 0.442,0.744 0.442,0.69C0.407,0.737 0.363,0"
     u".735 0.312,0.712L0.153,1L0.372,0.702C0.261,0.688 0.237,0.659 0.271,0.612C0.212,0.639"
     u" 0.175,0.62 0.145,0.58C0.116,0.54 0.114,0.505 0.173,0.478C0.105,0.478 0.084,0.447 0."
     u"084,0.4C0.084,0.353 0.105,0.322 0.173,0.322C0.114,0.295 0.116,0.26 0.145,0.22C0.175,"
     u"0.18 0.212,0.161 0.271,0.188z",
     kHandleRule},
};

// Returns a pointer into the constant table, or null when the kind has no row. Callers test for
// null before they touch the row, and nobody frees it.
const PresetTemplate *FindTemplate(int kind) {
  // The binary search stops at the first row whose kind is not below the one asked for. Kind 150
  // stops at its own row, kind 50 stops at the row for 100, and kind 206 runs to the end.
  const auto it = std::lower_bound(std::begin(kTemplates), std::end(kTemplates), kind,
                                   [](const PresetTemplate &t, int k) { return t.kind < k; });
  // The test against the end must come first, since there is no row to read there. The test for
  // equality then turns away a kind such as 50, for which the search stopped at a larger
  // neighbour.
  return it != std::end(kTemplates) && it->kind == kind ? it : nullptr;
}

// Accepts the path letters in both cases. The letter e is not among them, so a number with an
// exponent would stay in one piece as parameter text.
bool IsCommandLetter(char16_t c) {
  return std::u16string_view(u"ACHLMQSTVZachlmqstvz").find(c) != std::u16string_view::npos;
}

// Changes only the letters a to z, without regard to the locale. It is used to choose a case of a
// switch or to compare a letter; the text that is written keeps the letter's own case.
char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// One step of a template: its letter and the raw text up to the next letter. The numbers stay
// unparsed here because how many to read depends on the letter, and some builders never read them.
struct Command {
  // Kept in its original case, since in path syntax a lower-case letter means coordinates relative
  // to the current point.
  char16_t letter;
  // May hold leading blanks, trailing blanks or a tab, just as the template has them, and is empty
  // for a closing Z.
  CString params;
};

// Cuts a template into commands at the letters that `isLetter` accepts; every other character
// belongs to the parameter text of the command before it.
template <typename IsLetter>
std::vector<Command> SplitCommands(std::u16string_view text, IsLetter isLetter) {
  // The commands keep the order of the template. The cross and plaque builders depend on this,
  // because they pick points and offsets by a command's position.
  std::vector<Command> commands;
  for (char16_t c : text) {
    // A letter opens a new command with empty parameters, and the characters after it are added to
    // that command. Text before the first letter has no command to belong to and is dropped. "M0,1
    // L1,1 Z" gives M with "0,1 ", L with "1,1 " and Z with nothing.
    if (isLetter(c))
      commands.push_back({c, CString()});
    else if (!commands.empty())
      commands.back().params += c;
  }
  return commands;
}

// The first `count` numbers of a parameter text, split at commas and blanks; each field is read
// as the C library reads a decimal (trailing characters ignored); missing numbers read 0.
std::vector<double> ReadNumbers(const CString &params, int count) {
  // The result has exactly `count` entries however short the text is, so a caller may index up to
  // that count without checking. Kind 103 relies on this: its "L0.858" has one number, and the
  // missing y reads as 0, the top edge.
  std::vector<double> values(count, 0.0);
  int pos = 0;
  // Stops after `count` fields, so surplus numbers in the text are ignored without notice.
  for (int i = 0; i < count; ++i) {
    // Tokenize moves `pos` past the field it returns. A tab is not a delimiter, so in "0.16\t" it
    // stays at the end of the field, where the number reader ignores it.
    const CString field = params.Tokenize(u", ", pos);
    // A negative position means that no field was left. The loop ends before the empty field is
    // read, and the remaining entries keep their 0.
    if (pos < 0)
      break;
    values[i] = qm::ReadDouble(field);
  }
  return values;
}

// Converts toward zero, so 1.9 gives 1 and -1.9 gives -1. Infinities, NaN and magnitudes of 2e9 or
// more give 0, because converting a double that does not fit into an int is undefined behaviour.
int Truncated(double v) {
  return std::isfinite(v) && std::fabs(v) < 2e9 ? int(std::trunc(v)) : 0;
}

// Adds the box's origin without turning a negated zero into a plain one.
double Offset(double v, float origin) {
  // In floating point -0.0 + 0.0 is +0.0, so the addition is skipped for a zero origin. A plaque
  // dragged left from x = 0 has its left-edge zero negated, and the sign survives into the
  // formatted text.
  return origin == 0 ? v : v + origin;
}

// Two opposite corners in the order they were given, not sorted into minimum and maximum. The
// second may lie left of or above the first, and the signed extents then mirror the shape.
struct Box {
  PointF first;
  PointF second;
  // Maps a fraction of the width to a coordinate: with corners at x 10 and 110, 0.25 gives 100 *
  // 0.25 + 10 = 35. With the corners swapped it gives -100 * 0.25 + 110 = 85. Nothing is clamped,
  // and templates such as the cloud use this: its -0.148 lands at -4.8, outside the box.
  double X(double u) const {
    const float extent = second.x - first.x;
    return double(extent) * u + double(first.x);
  }
  // Works like X but on the height, so the two axes stretch independently and a template takes on
  // the proportions of the box.
  double Y(double v) const {
    const float extent = second.y - first.y;
    return double(extent) * v + double(first.y);
  }
};

// Writes one command with the formats of the template scaler, the numbers already mapped.
void WriteCommand(CString &out, char16_t letter, const std::vector<double> &n) {
  // The indices used below must stay within what NumberCount returns for the same letter, because
  // `n` was sized by it. Change the two switches together. The switch looks at the upper-case
  // form, but the letter is printed in the case it came in.
  switch (Upper(letter)) {
  case u'M':
  case u'L':
    // Two decimals are kept, so 36.2 is written as "36.20". No separator follows, because the next
    // command starts with its own letter.
    out.AppendFormat(u"%c%.2f,%.2f", letter, n[0], n[1]);
    break;
  case u'H':
  case u'V':
    out.AppendFormat(u"%c%.2f", letter, n[0]);
    break;
  case u'C':
    out.AppendFormat(u"%c%.2f,%.2f %.2f,%.2f %.2f,%.2f", letter, n[0], n[1], n[2], n[3], n[4],
                     n[5]);
    break;
  case u'S':
    out.AppendFormat(u"%c%.2f,%.2f %.2f,%.2f", letter, n[0], n[1], n[2], n[3]);
    break;
  case u'A':
    // The rotation and the two flags are printed as integers, since path syntax allows nothing but
    // 0 or 1 for the flags. This is the one format here that ends with a blank.
    out.AppendFormat(u"%c%.2f,%.2f %d %d,%d %.2f,%.2f ", letter, n[0], n[1], Truncated(n[2]),
                     Truncated(n[3]), Truncated(n[4]), n[5], n[6]);
    break;
  case u'Z':
    // Closing takes no numbers and `n` is empty here, so it must not be indexed.
    out += letter;
    break;
  default: // Q and T only end the command before them
    break;
  }
}

// Tells how many numbers one command consumes. It sizes the vector that WriteCommand indexes, so a
// letter given a format there needs its count here as well.
int NumberCount(char16_t letter) {
  switch (Upper(letter)) {
  case u'M':
  case u'L':
    return 2;
  case u'H':
  case u'V':
    return 1;
  case u'C':
    return 6;
  case u'S':
    return 4;
  case u'A':
    return 7;
  // Z has no numbers. Q and T also land here and get 0, which matches WriteCommand printing
  // nothing for them.
  default:
    return 0;
  }
}

// Which numbers of a command are x values (the others are y values or integers).
bool IsXNumber(char16_t letter, int i) {
  switch (Upper(letter)) {
  case u'H':
    return true;
  case u'V':
    return false;
  // An arc has seven numbers: two radii, a rotation, two flags and the end point. Index 0 is the x
  // radius and 5 the end x. Indices 2 to 4 are neither x nor y, so both this test and IsYNumber
  // refuse them.
  case u'A':
    return i == 0 || i == 5;
  default:
    // M, L, C and S hold plain x,y pairs, so the even positions are x values.
    return i % 2 == 0;
  }
}

// Not simply the opposite of IsXNumber: for the rotation and flags of an arc both return false,
// and the scalers then leave those numbers as they were read.
bool IsYNumber(char16_t letter, int i) {
  switch (Upper(letter)) {
  case u'H':
    return false;
  case u'V':
    return true;
  case u'A':
    return i == 1 || i == 6;
  default:
    return i % 2 == 1;
  }
}

// Reads the numbers of one command, maps them by role and prints them again. With a box from
// (10,20) to (110,70), the hexagon's "L0.262,0" becomes x = 100 * 0.262 + 10 and y = 50 * 0 + 20,
// written as "L36.20,20.00".
CString ScalePathCommand(char16_t letter, const CString &params, const Box &box) {
  std::vector<double> n = ReadNumbers(params, NumberCount(letter));
  // A number that is neither x nor y passes through unchanged. Scaling an arc's flag would turn it
  // into something other than 0 or 1.
  for (int i = 0; i < int(n.size()); ++i) {
    if (IsXNumber(letter, i))
      n[i] = box.X(n[i]);
    else if (IsYNumber(letter, i))
      n[i] = box.Y(n[i]);
  }
  CString out;
  WriteCommand(out, letter, n);
  return out;
}

// One plaque command laid into the square of side `side` from the box's first corner, pushed
// out by `extra`, then mirrored into the drag direction.
CString ScalePathCommandMirrored(char16_t letter, const CString &params, const Box &box, float side,
                                 PointF extra) {
  // The sign of the extent gives the drag direction. A zero extent counts as not flipped.
  const bool flipX = box.second.x - box.first.x < 0;
  const bool flipY = box.second.y - box.first.y < 0;
  std::vector<double> n = ReadNumbers(params, NumberCount(letter));
  for (int i = 0; i < int(n.size()); ++i) {
    if (IsXNumber(letter, i)) {
      // The point is first laid out as if the drag went right and down, with a positive side and
      // extra, then negated, and the origin comes last. Adding the origin before the negation
      // would mirror it too. For x 0.796, side 40, extra 60 and a drag left from x = 100, this
      // gives 91.84, then -91.84, then 8.16.
      const double x = n[i] * side + extra.x;
      n[i] = Offset(flipX ? -x : x, box.first.x);
    } else if (IsYNumber(letter, i)) {
      const double y = n[i] * side + extra.y;
      n[i] = Offset(flipY ? -y : y, box.first.y);
    }
  }
  CString out;
  WriteCommand(out, letter, n);
  return out;
}

// The cross keeps square cut-outs whatever the box's proportions.
CString BuildCrossPathData(std::u16string_view text, const Box &box) {
  // The extents keep their sign here, so the points further down follow the drag direction without
  // a separate mirroring step.
  const float w = box.second.x - box.first.x;
  const float h = box.second.y - box.first.y;
  // The arm inset is a third of the shorter side and is used on both axes, which keeps the
  // cut-outs square. A box of 90 by 30 gives 10 for both.
  const float d = (std::fabs(w) > std::fabs(h) ? std::fabs(h) : std::fabs(w)) / 3;
  // The inset takes the sign of its extent so that it points into the box. For w = -90 it is -10,
  // and w - dx is then -80, still between the two corners.
  const float dx = w < 0 ? -d : d;
  const float dy = h < 0 ? -d : d;
  // The outline in the order of the template's M and L commands, relative to the first corner. The
  // template's own coordinates are not read. It supplies the letters, one for each of these twelve
  // points, so the two lists must keep the same length and order.
  const PointF points[] = {{0, dy},      {dx, dy}, {dx, 0},      {w - dx, 0},
                           {w - dx, dy}, {w, dy},  {w, h - dy},  {w - dx, h - dy},
                           {w - dx, h},  {dx, h},  {dx, h - dy}, {0, h - dy}};
  CString out;
  std::size_t i = 0;
  for (const Command &command : SplitCommands(text, IsCommandLetter)) {
    // The template's closing command has no point and is skipped; one closing letter is added
    // after the loop. The bound on `i` keeps a longer template from reading past the array.
    if (Upper(command.letter) == u'Z' || i >= std::size(points))
      continue;
    out.AppendFormat(u"%c%.2f,%.2f", command.letter, Offset(points[i].x, box.first.x),
                     Offset(points[i].y, box.first.y));
    ++i;
  }
  out += u'z';
  return out;
}

// The plaque's concave corners keep their shape: the template is laid into a square of the
// shorter side and the far side's commands are pushed out by the extra length.
CString BuildPlaquePathData(std::u16string_view text, const Box &box) {
  // Absolute sizes are used here because the scaler of the single commands applies the mirroring
  // itself, from the signs it finds in the box.
  const float w = std::fabs(box.second.x - box.first.x);
  const float h = std::fabs(box.second.y - box.first.y);
  const bool wide = w > h;
  // Laying the template into a square is what stops the corners from stretching. A box of 100 by
  // 40 gives a side of 40, and the remaining 60 goes into the straight edges.
  const float side = wide ? h : w;
  // The surplus length lies along the longer axis, and the other component is 0. For a square box
  // both are 0, so it makes no difference that `wide` is false there.
  const PointF extra = wide ? PointF{w - h, 0} : PointF{0, h - w};
  // Position, with M as 0, of the first command on the far side. In a wide box commands 2 to 5
  // draw the right end, from the top edge's H to the lower right corner. In a tall one 4 to 7 draw
  // the bottom, from the right edge's V to the lower left corner. Reordering the template breaks
  // these indices.
  const int farFirst = wide ? 2 : 4;
  CString out;
  int index = 0;
  for (const Command &command : SplitCommands(text, IsCommandLetter)) {
    if (Upper(command.letter) == u'Z')
      continue;
    // Four commands in a row are shifted and the others stay at the near end. The straight line
    // that joins the two groups grows by the surplus, while the curves keep their size.
    const bool far = index >= farFirst && index < farFirst + 4;
    out += ScalePathCommandMirrored(command.letter, command.params, box, side,
                                    far ? extra : PointF{0, 0});
    ++index;
  }
  out += u'z';
  return out;
}

// The arrow: a straight shaft (an arc of zero radii) to the second corner and a head of length
// 12 and opening 45 degrees there.
CString BuildArrowPathData(std::u16string_view text, const Box &box) {
  // Z is left out of the letters, so the template's final Z becomes trailing text of the last L,
  // whose parameters are not read. The builder closes the path itself.
  const auto isLetter = [](char16_t c) { return c == u'A' || c == u'L' || c == u'M' || c == u'm'; };
  CString out;
  // Start and end both begin at the first corner. The arc command sets the real end, so it has to
  // come before the L that builds the head from the two points.
  PointF start{box.first.x, box.first.y};
  PointF end = start;
  int moves = 0;
  bool headWritten = false;
  for (const Command &command : SplitCommands(text, isLetter)) {
    if (Upper(command.letter) == u'M') {
      const std::vector<double> n = ReadNumbers(command.params, 2);
      // The first move starts the shaft. A later move ignores its own numbers and goes to the end
      // point, which opens a new figure for the head. Without it the final z would run back to the
      // start of the shaft.
      if (moves++ == 0) {
        // The template's numbers are shifted to the first corner but not scaled. Its first move is
        // 0,0, so the shaft starts exactly at that corner.
        start = {float(Offset(n[0], box.first.x)), float(Offset(n[1], box.first.y))};
        out.AppendFormat(u"%c%.2f,%.2f", command.letter, double(start.x), double(start.y));
      } else {
        out.AppendFormat(u"%c%.2f,%.2f", command.letter, double(end.x), double(end.y));
      }
    } else if (command.letter == u'A') {
      const std::vector<double> n = ReadNumbers(command.params, 7);
      // The template ends the arc at 1,1, which the box maps to the second corner, whichever way
      // the drag went.
      end = {float(box.X(n[5])), float(box.Y(n[6]))};
      // The radii are written as read, not mapped through the box. They must stay 0 for the arc to
      // be drawn as a straight line, and mapping would add the box's origin to them.
      out.AppendFormat(u"%c%.2f,%.2f %d,%d,%d,%.2f,%.2f", command.letter, n[0], n[1],
                       Truncated(n[2]), Truncated(n[3]), Truncated(n[4]), double(end.x),
                       double(end.y));
    } else if (!headWritten) {
      // Reached at the first L. The template has two, and the flag makes the second one write
      // nothing, so the head appears once.
      std::vector<PointF> head;
      MakeArrowHeadPoints(head, 1, 12, 45, start, end, nullptr);
      // Points 0 and 2 are read, so at least three are needed. With fewer, the head is left out
      // and the flag is still set, so no second attempt is made.
      if (head.size() >= 3)
        out.AppendFormat(u"L%.2f,%.2fL%.2f,%.2f", double(head[0].x), double(head[0].y),
                         double(head[2].x), double(head[2].y));
      headWritten = true;
    }
  }
  // Closes the current figure, which joins the second head point to the tip at the end of the
  // shaft.
  out += u'z';
  return out;
}

} // namespace

// Gives the unscaled template as a string of its own, with coordinates still as fractions of the
// box. A kind without a row, including 206 to 208, gives an empty string.
CString PresetShapeTemplate(int kind) {
  const PresetTemplate *t = FindTemplate(kind);
  return t ? CString(t->text) : CString();
}

// Covers the three arc kinds that have no row in the table. The path is placed at the origin
// instead of between two corners, and its numbers have four decimals instead of two.
CString BuildArcPresetPathData(int kind, float width, float height) {
  const double w = width, h = height;
  CString d;
  // Both kinds draw the quarter ellipse from (0,0) to (width,height) that bulges to the upper
  // right, around the centre (0,height) with y pointing down. Kind 206 leaves it open, while 207
  // adds Z and so closes it with a straight chord. The two formats take the same six values.
  if (kind == 206 || kind == 207)
    d.Format(kind == 206 ? u"M%.4f,%.4f A%.4f,%.4f 0 0,1 %.4f,%.4f"
                         : u"M%.4f,%.4f A%.4f,%.4f 0 0,1 %.4f,%.4f Z",
             0.0, 0.0, w, h, w, h);
  else if (kind == 208)
    d.Format(u"M%.4f,%.4f L%.4f,%.4f A%.4f,%.4f 0 1,0 %.4f,%.4f Z", w / 2, h / 2, 0.0, h / 2, w / 2,
             h / 2, w / 2, 0.0);
  // Kind 208 is a pie of three quarters: centre, left edge, then the long way round through the
  // bottom and the right to the top. For 100 by 60 it is "M50.0000,30.0000 L0.0000,30.0000
  // A50.0000,30.0000 0 1,0 50.0000,0.0000 Z". Any other kind leaves the text empty.
  return d;
}

// The order of the corners matters: the first is where the template's 0,0 goes and the second is
// where 1,1 goes, so swapping them turns the shape round.
CString BuildPresetShapePathData(int kind, PointF first, PointF second) {
  const PresetTemplate *t = FindTemplate(kind);
  if (!t)
    return CString();
  const Box box{first, second};
  // These kinds have parts that must not stretch with the box: the square cut-outs of 123, the
  // corners of 124 and the arrow head of 144. The remaining kinds are scaled command by command.
  switch (kind) {
  case 123:
    return BuildCrossPathData(t->text, box);
  case 124:
    return BuildPlaquePathData(t->text, box);
  case 144:
    return BuildArrowPathData(t->text, box);
  default:
    break;
  }
  // The pieces can be joined without separators because each one that is not empty begins with its
  // letter. Unlike in the three builders above, the template's own closing commands are kept, so
  // open templates stay open.
  CString out;
  for (const Command &command : SplitCommands(t->text, IsCommandLetter))
    out += ScalePathCommand(command.letter, command.params, box);
  return out;
}

// Reads the trait bit from the row. A kind without a row answers false, so a caller cannot tell an
// unknown kind from a shape of a single part.
bool IsMultiPartPresetShape(int kind) {
  const PresetTemplate *t = FindTemplate(kind);
  return t != nullptr && (t->traits & kMultiPart) != 0;
}

// Answers from the table alone and does not apply the rule. Setting this bit on a row promises
// that the template's commands keep the order and letters that the rule finds by index.
bool HasPresetRule(int kind) {
  const PresetTemplate *t = FindTemplate(kind);
  return t != nullptr && (t->traits & kHandleRule) != 0;
}

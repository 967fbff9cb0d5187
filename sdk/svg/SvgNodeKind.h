#pragma once
// The node kinds of a page: for each type code the element name a page file reads as it,
// whether its nodes are graphic, and how a node of it is made. The factory, the element-name
// look-up and IsGraphicNodeCode all read this one table.
#include <memory>
#include <span>
#include <string_view>

class CSvgNodeBase;

struct SvgNodeKind {
  int code;
  // The element read as this code; empty for a kind a page file never names (the root is
  // made apart, the others are saved under another kind's element).
  std::u16string_view element;
  // Nodes with the graphic base's stroke, transform, style and events.
  bool graphic;
  // Null for a kind without a class of its own: a plain base node stands for it.
  std::unique_ptr<CSvgNodeBase> (*make)();
};

// Every kind, in code order.
std::span<const SvgNodeKind> NodeKinds();
// The kind of a code; null for a code no kind has.
const SvgNodeKind *FindNodeKind(int code);
// The code a page file's element name reads as ("a" reads as a group); DEF_NODE_UNKNOWN for
// any other name.
int NodeCodeOfElement(std::u16string_view element);
// A new node of the code's class with its code and element name; a plain base node (code
// DEF_NODE_UNKNOWN) for a code without a class.
std::unique_ptr<CSvgNodeBase> MakeNodeOfCode(int code);

#pragma once
// The transform a graphic node is drawn with, made of its separate values (translation,
// rotation and scale about its rotation centre), and the folding of a parent's transform into
// a child's when the parent goes away.
#include "platform/String.h"
#include "platform/gfx/Matrix.h"

#include <optional>

class CSvgNodeGbase;

// An SVG transform list (matrix, translate, scale, rotate with or without its centre, skewX,
// skewY, separated by blanks or commas) composed as SVG applies it, the rightmost function
// first. Nothing for a text that is not such a list; an empty text is the identity.
std::optional<qm::gfx::Matrix3x2> ParseSvgTransformList(const CString &text);

// True for the transform text pages write themselves, translate with two numbers, rotate with
// one and scale with two in this order: those values are the node's fields as they stand.
bool IsPageTransformText(const CString &text);

// Gives node the translation, rotation and scale (about its rotation centre, which stays) that
// draw it with matrix, marked present. False when the fields cannot hold the matrix (it
// shears); the nearest rotation and scale are then kept, and the matrix as the node's shear.
bool SetNodeTransform(CSvgNodeGbase &node, const qm::gfx::Matrix3x2 &matrix);

// Scale about the rotation centre, then rotation about it, then translation, or the node's
// shear matrix while it holds; a point maps to p x M (row vectors), so the child's transform
// times its parent's places the child on screen.
qm::gfx::Matrix3x2 NodeTransform(CSvgNodeGbase &node);

// Gives child the translation, rotation and scale (about its own rotation centre, which stays)
// that draw it where the child drawn under parent was, and marks them present so they are
// saved. Exact unless the product shears (a parent scaled unevenly over a child turned by other
// than a multiple of 90 degrees), where the nearest rotation and scale are taken and the
// product is kept as the child's shear.
void AbsorbParentTransform(CSvgNodeGbase &child, CSvgNodeGbase &parent);

#pragma once
// The transform a graphic node is drawn with, made of its separate values (translation,
// rotation and scale about its rotation centre), and the folding of a parent's transform into
// a child's when the parent goes away.
#include "platform/gfx/Matrix.h"

class CSvgNodeGbase;

// Scale about the rotation centre, then rotation about it, then translation; a point maps to
// p x M (row vectors), so the child's transform times its parent's places the child on screen.
qm::gfx::Matrix3x2 NodeTransform(CSvgNodeGbase &node);

// Gives child the translation, rotation and scale (about its own rotation centre, which stays)
// that draw it where the child drawn under parent was, and marks them present so they are
// saved. Exact unless the product shears (a parent scaled unevenly over a child turned by other
// than a multiple of 90 degrees), where the nearest rotation and scale are taken.
void AbsorbParentTransform(CSvgNodeGbase &child, CSvgNodeGbase &parent);

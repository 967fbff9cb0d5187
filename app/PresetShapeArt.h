#pragma once
// The drawing gallery's pictures and names: each preset shape drawn from its own outline.
#include "app/MainRibbon.h"

// The art of the preset shapes 100 to 208, gallery item 0 being shape 100.
ShapeGalleryArt PresetShapeArt();

#pragma once
// The toolkit's theme gives a spin button's parts (its entry and arrows) a least height taller
// than a property grid's row; a spin button laid into such a row is measured below that height
// and the toolkit warns on each measure.
#include <functional>

class wxWindow;

namespace qm {

// Runs make, which makes a spin button (a wxSpinButton) and returns it, so that the button
// takes any height down to its content's: its parts lose the theme's least height and vertical
// padding, from its first measure (as it is made) on. Other spin buttons keep the theme's.
void MakeFittedSpinButton(const std::function<wxWindow *()> &make);

} // namespace qm

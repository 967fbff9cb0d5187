#pragma once
// A ribbon window whose default font and colours are looked up once for its class. wxGTK asks
// GTK's style machinery for them each time a window without its own makes a device context,
// and the ribbon makes one for nearly every size it measures while laying out: with the main
// ribbon's many panels that look-up was most of the program's start-up.
#include <wx/window.h>

template <class Base> class CRibbonWindow : public Base {
public:
  using Base::Base;

  wxVisualAttributes GetDefaultAttributes() const override {
    // Every window of the class shows the same style; kept for the process (never freed, so
    // no font outlives the toolkit at exit).
    static const auto *shared = new wxVisualAttributes(Base::GetDefaultAttributes());
    return *shared;
  }
};

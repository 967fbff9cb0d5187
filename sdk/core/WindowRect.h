#pragma once
// A window's place on the screen, in pixels: what the project's windows report and the scripts
// read by window id.

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

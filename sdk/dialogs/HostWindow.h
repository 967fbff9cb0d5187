#pragma once
// The host's window as the parent of the library's windows. Hosts hand it through the C API as
// an opaque pointer (qmrCreateProject); it is used only while it is one of this program's
// live windows, so anything else gives a window without a parent instead of a crash.

class wxWindow;

// The live window at that address, or null.
wxWindow *LiveWindow(void *window);

// The application's main window, which owns the library's windows made without a parent: they
// stack over it (platform/WindowStacking.h). Null without an application or a window.
wxWindow *MainWindow();

#pragma once
// The plug-in manager's export: C linkage, undecorated name.

#ifdef __cplusplus
extern "C" {
#endif

#define ADDINHALL_EXPORT __attribute__((visibility("default")))

// Runs the plug-in manager dialog modally on the UI thread. The list server is the base URL
// under "PluginListServer" in the program's profile; plug-ins go to "plugin/" beside the
// library.
ADDINHALL_EXPORT void ShowAddinhall(void);

#ifdef __cplusplus
}
#endif

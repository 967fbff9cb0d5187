#pragma once
// The seven callbacks through which the library reports to the program. They run on the
// thread that raises the event and reach the frame only through its queue, its posted events
// or its atomic tool numbers; before the frame exists they do nothing.
#include "sdk/quillmar/QmrApi.h"

class CMainFrame;

// The callbacks themselves, as the library calls them.
void SelectEventCallBack(QmrPtrList *selection, CSvgNodeBase *node);
void DebugMessageCallBack(const char16_t *message, const char16_t *source);
void SelectToolBarCallBack(int tool, CQMRProject *project);
void AddTableCallBack(CSvgNodeBase *node, const char16_t *path);
void SelectEvent3DCallBack(void *selection, CX3DNodeBase *node);
void Select3DToolBarCallBack(int tool);
void NotifyDeleteObjectCallBack(CSvgHandler *page, const char16_t *id, const char16_t *kind,
                                void *deleted);

// Registers the callbacks with the active project, or with install false takes them back.
void RegisterHostCallbacks(CMainFrame &frame, bool install = true);

#pragma once
// The instructor station's exports: C linkage, undecorated names. Windows and nodes are opaque
// to the caller: a window is the program's wxWindow, a node a page node of the project.
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TUTORBAY_EXPORT __attribute__((visibility("default")))

typedef void *TutorbayWindow;
typedef void *TutorbayNode;

TUTORBAY_EXPORT void Instructor_Project_Init(TutorbayWindow parent);
TUTORBAY_EXPORT void Instructor_Project_Close(void);
TUTORBAY_EXPORT void Instructor_Thread_Start(void);
TUTORBAY_EXPORT void Instructor_Thread_Stop(void);
TUTORBAY_EXPORT void CloseAllWatcher(void);
TUTORBAY_EXPORT void ShowWatcher(void);
TUTORBAY_EXPORT void Add_Watcher_Variable(TutorbayNode node, const char16_t *identifier,
                                          TutorbayWindow parent);
TUTORBAY_EXPORT int Init_project_WatcherList(void);
TUTORBAY_EXPORT void ShowWatcherList(void);
TUTORBAY_EXPORT void ShowEventTrigger(void);
TUTORBAY_EXPORT void ShowMalfunction(void);
TUTORBAY_EXPORT void ShowScenario(void);
TUTORBAY_EXPORT void ShowSnapInstructor(void);
TUTORBAY_EXPORT void ShowResetInstructor(void);
TUTORBAY_EXPORT void ShowBackTrack(void);
TUTORBAY_EXPORT void Exit_Program(void);
TUTORBAY_EXPORT void Change_Refresh_Interval(void);
TUTORBAY_EXPORT void SendResetCommand(const char16_t *text);

#ifdef __cplusplus
}
#endif

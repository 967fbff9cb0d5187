// The library's version, carried in its file as the program's and the task modules' are: the
// about box and the update check read it from there.
#include "sdk/quillmar/QmrTaskModule.h"

QMR_MODULE_VERSION(1, 0, 0, 0);

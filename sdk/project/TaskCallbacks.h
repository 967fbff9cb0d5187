#pragma once
// The seven callbacks a task module reaches the active project through. Texts from a module
// are read up to kMaxModuleText characters; null texts read as empty.
#include "sdk/quillmar/QmrTaskModule.h"

inline constexpr int kMaxModuleText = 4096;

void CallBack_SetValue(const char16_t *name, double value);
VariableStruct CallBack_GetValue(const char16_t *name);
void CallBack_SetArrayValue(const char16_t *name, const void *source, int32_t type, int32_t count);
VariableStruct CallBack_GetArrayValue(const char16_t *name);
void CallBack_SetPinInterfaceVariable(const char16_t *pin, void *memory, int32_t type,
                                      int32_t count);
void CallBack_SetReShapeArrayValue(const char16_t *pin, const void *memory, int32_t type,
                                   int32_t count);
void CallBack_PrintMessage(const char16_t *message, const char16_t *second);

// A task module built outside the Quillmar tree, against the installed SDK alone: at each step
// of its task it adds one to the project's global integer "flow" and tells the host the value.
#include <quillmar/QmrTaskModule.h>

#include <stdio.h>
#include <string.h>

QMR_MODULE_VERSION(1, 0, 0, 0);

static QmrCallBack_GetValue g_getValue;
static QmrCallBack_PrintMessage g_print;

void SetCallBack_GetValue(QmrCallBack_GetValue callback) {
  g_getValue = callback;
}

void SetCallBack_PrintMessage(QmrCallBack_PrintMessage callback) {
  g_print = callback;
}

// Reports travel as UTF-16; these are ASCII.
static void Say(const char *text) {
  char16_t wide[64];
  size_t i = 0;
  for (; text[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i)
    wide[i] = (char16_t)(unsigned char)text[i];
  wide[i] = 0;
  if (g_print != NULL)
    g_print(wide, u"Counter");
}

void OnInit(void) {
  Say("Counter ready");
}

// The rest of the interface the library looks up; this module needs none of it.
void SetCallBack_SetValue(QmrCallBack_SetValue callback) {
  (void)callback;
}
void SetCallBack_SetArrayValue(QmrCallBack_SetArrayValue callback) {
  (void)callback;
}
void SetCallBack_GetArrayValue(QmrCallBack_GetArrayValue callback) {
  (void)callback;
}
void SetCallBack_SetPinInterfaceVariable(QmrCallBack_SetPinInterfaceVariable callback) {
  (void)callback;
}
void SetCallBack_SetReShapeArrayValue(QmrCallBack_SetReShapeArrayValue callback) {
  (void)callback;
}
void OnLoad(void) {}
void OnUnload(void) {}
void OnModeChange(int32_t mode) {
  (void)mode;
}
void ExecuteFunction(const char16_t *text) {
  (void)text;
}
int32_t GetTaskType(void) {
  return 1;
}
void OnEditComponent(void) {}
void OnShowComponent(void) {}

void OnTask(int64_t time) {
  (void)time;
  if (g_getValue == NULL)
    return;
  // The descriptor points at the project's own value: a write through it is the new value.
  VariableStruct flow = g_getValue(u"flow");
  if (flow.type != QMR_TYPE_INT || flow.pValue == NULL)
    return;
  int32_t value;
  memcpy(&value, flow.pValue, sizeof value);
  ++value;
  memcpy(flow.pValue, &value, sizeof value);
  char text[32];
  snprintf(text, sizeof text, "flow %d", (int)value);
  Say(text);
}

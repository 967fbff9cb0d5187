/* A header for the export check's own test: qmrCommented(void) appears only in comments. */
#define QM_EXPORT __attribute__((visibility("default")))
// QM_EXPORT void qmrCommented(void);
typedef int (*QmrCallBack)(int value);
QM_EXPORT void qmrSingle(int a);
QM_EXPORT const char16_t *
qmrSplit(const char16_t *text, QmrCallBack callback);
QM_EXPORT void qmrDeclaredOnly(void);

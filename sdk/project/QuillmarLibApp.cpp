#include "sdk/project/QuillmarLibApp.h"

namespace {
// Built with the library's other statics at load and destroyed at unload.
CQuillmarLibApp g_app;
} // namespace

CQuillmarLibApp::CQuillmarLibApp() { m_bInitialized = InitInstance(); }

CQuillmarLibApp::~CQuillmarLibApp() { ExitInstance(); }

// The text controls and the windowing layer start lazily on first use, so nothing has to be
// set up before the first project.
bool CQuillmarLibApp::InitInstance() { return true; }

int CQuillmarLibApp::ExitInstance() { return 0; }

CQuillmarLibApp &GetQuillmarLibApp() { return g_app; }

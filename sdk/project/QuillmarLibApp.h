#pragma once
// The library's application object: built when the library loads, destroyed when it unloads.
class CQuillmarLibApp {
public:
  CQuillmarLibApp();
  CQuillmarLibApp(const CQuillmarLibApp &) = delete;
  CQuillmarLibApp &operator=(const CQuillmarLibApp &) = delete;
  ~CQuillmarLibApp();

  // Start-up of the library; true when it may be used.
  bool InitInstance();
  // Shut-down of the library; the exit code.
  int ExitInstance();
  bool GetInitialized() const { return m_bInitialized; }

private:
  bool m_bInitialized = false;
};

// The one application object of the loaded library.
CQuillmarLibApp &GetQuillmarLibApp();

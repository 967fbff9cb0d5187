// The main program: the wx application around the application object.
#include "app/QuillmarApp.h"

#include <wx/app.h>

#include <memory>

namespace {

class QuillmarProgram : public wxApp {
public:
  bool OnInit() override {
    std::vector<wxString> args;
    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < argc; ++i)
      args.push_back(argv[i]);
    m_app = std::make_unique<CQuillmarApp>();
    // On false wx ends the program without calling OnExit, so ExitInstance does not run.
    return m_app->InitInstance(args);
  }
  int OnExit() override {
    const int result = m_app ? m_app->ExitInstance() : 0;
    // Destroyed here, while wx is still running.
    m_app.reset();
    return result;
  }

private:
  std::unique_ptr<CQuillmarApp> m_app;
};

} // namespace

wxIMPLEMENT_APP(QuillmarProgram);

// The main program: a wxWidgets application that shows the main frame.
#include <wx/app.h>
#include <wx/frame.h>

namespace {

class CQuillmarApp : public wxApp {
public:
  bool OnInit() override {
    auto *frame = new wxFrame(nullptr, wxID_ANY, "Quillmar", wxDefaultPosition, wxSize(1280, 800));
    frame->Show();
    return true;
  }
};

} // namespace

wxIMPLEMENT_APP(CQuillmarApp);

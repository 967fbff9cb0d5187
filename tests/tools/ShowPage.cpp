// Shows one page of a project in a page window for review, through the library's C API as a
// host uses it: a frame, the project loaded on it, a 2D view showing the page in edit mode.
//
//   show_page PROJECT.qmrp [PAGE] [--until-shown]
//
// PAGE is the page file as the project names it ("picture\Main.svg"); without it the
// project's first picture page. The window stays until it is closed; with --until-shown the
// program ends once the page's first frame is on the screen (exit code 0), for checks. The
// project writes its database and caches beside its file: review a copy.
#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/ViewWindowFactory.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>
#include <string>

namespace {

// The file text of the project's first picture page; empty when it has none.
CString FirstPicturePage(CQMRProject &project) {
  CString file;
  qmr::RunOnWorker(&project, [&] {
    CDataPageHandler &pages = project.GetPageHandler();
    qm::ScopedLock lock(pages.GetLock());
    for (const auto &record : pages.GetPageList())
      if (record->pSvgHandler != nullptr) {
        file.Format(u"picture\\%s.svg", record->pSvgHandler->GetPageName());
        return;
      }
  });
  return file;
}

class ShowPageApp : public wxApp {
public:
  bool OnInit() override {
    std::string projectFile, page;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i].ToStdString(wxConvUTF8);
      if (arg == "--until-shown")
        m_untilShown = true;
      else if (projectFile.empty())
        projectFile = arg;
      else
        page = arg;
    }
    if (projectFile.empty()) {
      std::fprintf(stderr, "usage: show_page PROJECT.qmrp [PAGE] [--until-shown]\n");
      return false;
    }
    SetViewWindowFactory(&m_factory);
    m_pFrame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(projectFile));
    m_pFrame->SetClientSize(1024, 768);
    m_pFrame->Show();
    m_pProject = qmrCreateProject(m_pFrame);
    if (m_pProject == nullptr || !qmrLoadProjectFile(qm::Utf8ToUtf16(projectFile).c_str()))
      return Fail("cannot open " + projectFile);
    const CString pageFile = page.empty() ? FirstPicturePage(*m_pProject) : qm::FromUtf8(page);
    m_pView = qmrCreateView(m_pFrame);
    if (m_pView == nullptr || !qmrSetSvgPageView(m_pView, pageFile.GetString()))
      return Fail("cannot show the page " + qm::ToUtf8(pageFile));
    qmrSetEditOperationMode(m_pView, true);
    const wxSize client = m_pFrame->GetClientSize();
    qmrSetWindowPos(m_pView, 0, 0, client.x, client.y);
    m_pFrame->SetTitle(wxString::FromUTF8(projectFile + " - " + qm::ToUtf8(pageFile)));
    m_pFrame->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
      const wxSize size = m_pFrame->GetClientSize();
      qmrSetWindowPos(m_pView, 0, 0, size.x, size.y);
      event.Skip();
    });
    if (m_untilShown) {
      m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent &) {
        if (auto *window = dynamic_cast<CDrawScrollView *>(m_pView->GetDrawScrollView());
            window != nullptr && window->GetPaintedFrame() > 0)
          m_pFrame->Close();
      });
      m_timer.Start(50);
    }
    return true;
  }
  int OnExit() override {
    m_timer.Stop();
    if (m_pView != nullptr)
      qmrDestoryView(m_pView);
    if (m_pProject != nullptr)
      qmrDestoryProject(m_pProject);
    SetViewWindowFactory(nullptr);
    return m_nExitCode;
  }

private:
  bool Fail(const std::string &text) {
    std::fprintf(stderr, "show_page: %s\n", text.c_str());
    m_nExitCode = 1;
    OnExit();
    m_pView = nullptr;
    m_pProject = nullptr;
    return false;
  }

  CViewWindowFactory m_factory;
  wxFrame *m_pFrame = nullptr;
  CQMRProject *m_pProject = nullptr;
  CQMRView *m_pView = nullptr;
  wxTimer m_timer;
  bool m_untilShown = false;
  int m_nExitCode = 0;
};

} // namespace

wxIMPLEMENT_APP(ShowPageApp);

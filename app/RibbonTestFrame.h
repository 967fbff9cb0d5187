#pragma once
// Ribbon tests: a bare frame holding a ribbon bar that the main ribbon fills; the frame records
// every command (id and index) and highlight that reaches it.
#include "tests/support/WindowTestSupport.h"

#include "app/MainRibbon.h"
#include "app/RibbonListButton.h"

#include <wx/sizer.h>

#include <utility>
#include <vector>

class RibbonFrameTest : public testing::Test {
protected:
  void SetUp() override {
    m_frame = qm::test::NewTestFrame(wxSize(1900, 400));
    m_bar = new wxRibbonBar(m_frame, wxID_ANY);
    m_ribbon = FillMainRibbon(m_bar);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_bar, 0, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Layout();
    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent &event) {
      m_commands.push_back({event.GetId(), event.GetInt()});
    });
    m_frame->Bind(wxEVT_RIBBON_LIST_HIGHLIGHT,
                  [this](wxCommandEvent &event) { m_highlights.push_back(event.GetInt()); });
    qm::test::PumpPending();
  }

  void TearDown() override { m_ribbon.reset(); }

  std::vector<int> CommandIds() const {
    std::vector<int> ids;
    for (const auto &[command, index] : m_commands)
      ids.push_back(command);
    return ids;
  }

  wxFrame *m_frame = nullptr;
  wxRibbonBar *m_bar = nullptr;
  std::unique_ptr<CMainRibbon> m_ribbon;
  std::vector<std::pair<int, int>> m_commands;
  std::vector<int> m_highlights;
};

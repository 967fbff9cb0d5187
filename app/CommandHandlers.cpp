// The commands a window answers itself.
#include "app/CommandHandlers.h"

void CCommandHandlers::Add(int id, Run run) {
  m_target.Bind(wxEVT_MENU, std::move(run), id);
  // Counts bindings, not runs: a second Add of one id gives 2, which the ribbon's one-handler test
  // reports.
  ++m_counts[id];
}

void CCommandHandlers::AddRule(int id, UpdateRule rule) {
  m_target.Bind(wxEVT_UPDATE_UI, std::move(rule), id);
}

int CCommandHandlers::CountOf(int id) const {
  const auto found = m_counts.find(id);
  return found != m_counts.end() ? found->second : 0;
}

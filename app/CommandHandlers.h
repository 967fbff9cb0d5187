#pragma once
// The commands a window answers itself. Each part of the main frame adds the handlers of the
// commands it owns here rather than binding them on the frame one by one, so the frame can tell
// which commands it has a handler for, and how many.
#include <wx/event.h>

#include <functional>
#include <map>

class CCommandHandlers {
public:
  using Run = std::function<void(wxCommandEvent &)>;
  using UpdateRule = std::function<void(wxUpdateUIEvent &)>;

  explicit CCommandHandlers(wxEvtHandler &target) : m_target(target) {}

  // Binds the command's handler on the window.
  void Add(int id, Run run);
  // Binds an enable or check rule of a command on the window; its handler may lie elsewhere
  // (a menu's own id of the command, say).
  void AddRule(int id, UpdateRule rule);
  // How many handlers the command has here.
  int CountOf(int id) const;

private:
  wxEvtHandler &m_target;
  std::map<int, int> m_counts;
};

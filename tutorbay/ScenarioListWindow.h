#pragma once
// The scenario list window: the project's scenario categories and scenarios as a tree, their
// creation and deletion, the owner of the scenario records, of the open command windows and of
// the scenario runner.
#include "platform/String.h"
#include "tutorbay/Scenario.h"
#include "tutorbay/ScenarioRunner.h"

#include <wx/dialog.h>

#include <map>

class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;

namespace tutorbay {

// Sent by a command window that wants to close, with the window.
inline constexpr int kScenarioWindowClosed = 2034;

class CDlgScenarioInfo;

class CDlgScenarioList : public wxDialog {
public:
  explicit CDlgScenarioList(wxWindow *parent);
  ~CDlgScenarioList() override;

  // Reads every scenario from the database, replacing those held, and builds the tree; a
  // database failure is shown and leaves none.
  void LoadScenarios();
  // False when the name exists, or when the database refused the row (shown).
  bool AddCategory(const CString &name);
  // False when the category is missing or holds the name, or the database refused the row.
  bool AddScenario(const Scenario &scenario);
  bool HasScenario(const CString &category, const CString &name) const;
  // The stored scenario becomes a copy of the given one; false when it no longer exists.
  bool UpdateScenario(const Scenario &scenario);
  // Closes every command window with its editors.
  void CloseScenarioWindows();
  // The command window of the selected scenario, opened unless one is open.
  void OpenScenarioWindow();

  const ScenarioCategories &Categories() const { return m_categories; }
  ScenarioRunner &Runner() { return m_runner; }
  wxTreeCtrl *Tree() const { return m_tree; }
  wxTextCtrl *DescriptionEdit() const { return m_description; }
  // The open command window of "%s.%s" of category and name; none when there is none.
  CDlgScenarioInfo *ScenarioWindow(const CString &key) const;
  std::size_t ScenarioWindowCount() const { return m_windows.size(); }

private:
  void OnTreeClick(wxTreeEvent &event);
  void OnCreateCategory(wxCommandEvent &event);
  void OnCreateScenario(wxCommandEvent &event);
  void OnDelete(wxCommandEvent &event);
  void OnScenarioWindowClosed(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);

  void BuildScenarioTree();
  // The selected scenario's category and name; false when no scenario is selected.
  bool SelectedScenario(CString &category, CString &name) const;
  void CloseScenarioWindow(const CString &key);
  void DeleteScenario(const CString &category, const CString &name);
  void DeleteCategory(const CString &category);

  ScenarioCategories m_categories;
  std::map<CString, CDlgScenarioInfo *, NameOrder> m_windows;
  ScenarioRunner m_runner;
  wxTreeCtrl *m_tree = nullptr;
  wxTextCtrl *m_description = nullptr;
};

// "%s.%s" of the category and name: a command window's key.
CString ScenarioKey(const CString &category, const CString &name);

// Asks for a new category's name; Create adds it to the list window or names the clash.
class CDlgScenarioCategoryCreate : public wxDialog {
public:
  explicit CDlgScenarioCategoryCreate(CDlgScenarioList *owner);

private:
  void OnCreate(wxCommandEvent &event);

  CDlgScenarioList *m_owner;
};

// Asks for a new scenario's category, name and description.
class CDlgScenarioCreate : public wxDialog {
public:
  explicit CDlgScenarioCreate(CDlgScenarioList *owner);

private:
  void OnCreate(wxCommandEvent &event);

  CDlgScenarioList *m_owner;
};

} // namespace tutorbay

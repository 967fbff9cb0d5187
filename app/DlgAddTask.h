#pragma once
// The modal picker of a task module: a module already in the project's "task" folder, with a
// task id and a cycle, an installed plug-in copied into that folder first, or a module file
// browsed for anywhere and copied there. It registers nothing; the caller reads the task id,
// module and cycle after OK.
#include "platform/String.h"

#include <wx/dialog.h>

class wxButton;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

// Copies the source folder's tree into the target folder, files overwriting files of the same
// name. A symbolic link is copied as a link and never followed. 1 when the source was walked;
// 0 when a folder text is empty or the source holds nothing.
int CopyFolderTree(const CString &source, const CString &target);

class CDlgAddTask : public wxDialog {
public:
  enum {
    ID_TASK_ID = 1032,
    ID_CYCLE = 1074,
    ID_MODULE = 1099,
    ID_SHOW_PLUGINS = 1072,
    ID_PLUGIN_LIST = 1117,
    ID_IMPORT = 1118,
    ID_BROWSE = 1119,
  };

  // pluginFolder: the folder of installed plug-ins, ending with a separator.
  CDlgAddTask(wxWindow *parent, const CString &pluginFolder);

  // Results, valid after OK.
  const CString &GetTaskId() const { return m_strTaskId; }
  const CString &GetModule() const { return m_strModule; }
  const CString &GetCycle() const { return m_strCycle; }

  // "%d.%d.%d.%d" of the module's version note; empty without one.
  static CString GetModuleVersionText(const CString &path);

  void OnShowPlugins();
  // Makes the row's plug-in the selected one; -1, a click outside the rows, clears it.
  void OnPluginClicked(long row);
  void OnImportPlugin();
  // Asks for a module file anywhere and installs it (InstallModuleFile).
  void OnBrowse();
  // Copies a module file, and its header of the same name beside it, into the project as
  // "task\<Name>\<Name>.so" and picks it; a file that is no task module of ours, or a copy
  // that fails, is refused with a message and changes nothing. A different module of that name
  // already in the project is replaced only when the user says so.
  bool InstallModuleFile(const CString &path);
  void OnModuleChosen();
  // Checks the task id, cycle and module and ends with OK, or says what is missing.
  void OnOK();

  wxComboBox *GetModuleCombo() const { return m_pModule; }
  wxComboBox *GetCycleCombo() const { return m_pCycle; }
  wxTextCtrl *GetTaskIdEdit() const { return m_pTaskId; }
  wxListCtrl *GetPluginList() const { return m_pPlugins; }
  wxButton *GetImportButton() const { return m_pImport; }

private:
  void FillModules();
  CString TaskFolder() const;

  CString m_strPluginFolder;
  CString m_strCycle;
  CString m_strModule;
  CString m_strSelectedPlugin;
  CString m_strTaskId;
  wxTextCtrl *m_pTaskId;
  wxComboBox *m_pCycle;
  wxComboBox *m_pModule;
  wxListCtrl *m_pPlugins;
  wxButton *m_pImport;
};

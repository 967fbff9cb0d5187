/*
 * Runs the Add Task dialog, which gathers a task id, a module and a cycle and keeps them as
 * strings for the caller. A module enters the combo box in three ways: the constructor lists those
 * found under the project's task folder, an import copies a plug-in's folder tree there, and a
 * browsed file is checked and then copied there. The last two also select the entry and fill in
 * the task id. OnOK reads the three controls and ends the dialog once all of them hold a value.
 */
#include "app/DlgAddTask.h"

#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/ModuleVersion.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const wxColour kBackground(50, 50, 50);
// OnOK takes the cycle from the selected item, so these texts are the complete set of cycles the
// dialog can return.
constexpr const char *kCycles[] = {"1", "2", "3", "4", "6", "8", "12", "24"};
// Module file endings; the part before one is the task id.
constexpr const char16_t *kModuleEndings[] = {u".so", u".dll"};
constexpr const char16_t *kModuleExtension = u".so";
constexpr const char16_t *kTaskFolder = u"task\\";
constexpr const char16_t *kCaption = u"Add Task";

// The sub-folders of a folder in name order; none when it cannot be read.
std::vector<fs::path> SubFolders(const fs::path &folder) {
  std::vector<fs::path> folders;
  std::error_code error;
  // A folder that cannot be opened leaves the error set, and the loop is not entered. Links to
  // folders are passed over.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error) && !it->is_symlink(error))
      folders.push_back(it->path());
  std::sort(folders.begin(), folders.end());
  return folders;
}

CString Name(const fs::path &path) {
  return qm::FromUtf8(path.filename().string());
}

// The folder text with its trailing separators removed.
CString WithoutSeparator(CString folder) {
  while (!folder.IsEmpty() && (folder.Right(1) == u"\\" || folder.Right(1) == u"/"))
    folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

// Compares the sizes before any byte is read. A file whose size cannot be had counts as different,
// so InstallModuleFile asks the user rather than replacing silently.
bool SameContent(const fs::path &a, const fs::path &b) {
  std::error_code error;
  if (fs::file_size(a, error) != fs::file_size(b, error) || error)
    return false;
  std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
  // This form of std::equal is given no end for the second range and relies on it being at least
  // as long as the first, which the size check above ensures.
  return std::equal(std::istreambuf_iterator<char>(left), {},
                    std::istreambuf_iterator<char>(right));
}

void Refuse(const char16_t *format, const CString &path) {
  CString message;
  message.Format(format, path.GetString());
  qm::MessageBox(message, kCaption, qm::MB_OK | qm::MB_ICONERROR);
}

// Copies entry by entry, calls itself for sub-folders and goes on when one entry fails. The target
// must exist already, since just the folders below it are created here. The result tells whether
// this source could be opened and held something; nested results are dropped, so an empty
// sub-folder is still copied.
bool CopyTree(const fs::path &source, const fs::path &target) {
  std::error_code error;
  fs::directory_iterator it(source, error);
  if (error || it == fs::directory_iterator())
    return false;
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    const fs::path to = target / it->path().filename();
    std::error_code ignored;
    // symlink_status describes the link itself; with status, a link to a folder would pass for a
    // folder and the recursion would follow it out of the source tree.
    const fs::file_status status = it->symlink_status(ignored);
    // An existing link at the target is replaced, never written through.
    if (fs::is_symlink(fs::symlink_status(to, ignored)))
      fs::remove(to, ignored);
    if (fs::is_symlink(status)) {
      // copy_symlink fails when the target name is taken, so a file there has to go first.
      fs::remove(to, ignored);
      fs::copy_symlink(it->path(), to, ignored);
    } else if (fs::is_directory(status)) {
      // A folder that is there already is no error, so the trees are merged and files found only
      // in the target stay.
      fs::create_directory(to, ignored);
      CopyTree(it->path(), to);
    } else {
      fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ignored);
    }
  }
  return true;
}

} // namespace

int CopyFolderTree(const CString &source, const CString &target) {
  if (source.IsEmpty() || target.IsEmpty())
    return 0;
  return CopyTree(qm::NativePath(source), qm::NativePath(target)) ? 1 : 0;
}

CDlgAddTask::CDlgAddTask(wxWindow *parent, const CString &pluginFolder)
    : wxDialog(parent, 373, "Add Task"), m_strPluginFolder(pluginFolder) {
  SetBackgroundColour(kBackground);
  SetForegroundColour(*wxWHITE);
  auto label = [this](const char *text) {
    auto *control = new wxStaticText(this, wxID_ANY, text);
    control->SetForegroundColour(*wxWHITE);
    return control;
  };
  m_pTaskId = new wxTextCtrl(this, ID_TASK_ID);
  wxArrayString cycles;
  for (const char *cycle : kCycles)
    cycles.Add(cycle);
  // Without wxCB_READONLY the box accepts typed text, but OnOK asks for the selected item, so a
  // typed 5, which is not in the list, is refused.
  m_pCycle = new wxComboBox(this, ID_CYCLE, wxEmptyString, wxDefaultPosition, wxDefaultSize, cycles,
                            wxCB_DROPDOWN);
  m_pModule = new wxComboBox(this, ID_MODULE, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxArrayString(), wxCB_DROPDOWN | wxCB_SORT);
  auto *browse = new wxButton(this, ID_BROWSE, "&Browse...");
  auto *show = new wxButton(this, ID_SHOW_PLUGINS, "Show Plugin");
  m_pPlugins = new wxListCtrl(this, ID_PLUGIN_LIST, wxDefaultPosition, wxSize(190, 120),
                              wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
  m_pPlugins->AppendColumn("Plugin", wxLIST_FORMAT_LEFT, 100);
  m_pPlugins->AppendColumn("Version", wxLIST_FORMAT_LEFT, 80);
  m_pPlugins->Hide();
  m_pImport = new wxButton(this, ID_IMPORT, wxString::FromUTF8("←"));
  m_pImport->Hide();
  auto *ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *fields = new wxFlexGridSizer(2, 4, 6);
  fields->Add(label("Task ID :"), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_pTaskId, 1, wxEXPAND);
  fields->Add(label("Task Module :"), 0, wxALIGN_CENTER_VERTICAL);
  auto *moduleRow = new wxBoxSizer(wxHORIZONTAL);
  moduleRow->Add(m_pModule, 1, wxEXPAND | wxRIGHT, 4);
  moduleRow->Add(browse, 0);
  fields->Add(moduleRow, 1, wxEXPAND);
  fields->Add(label("Cycle : "), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_pCycle, 1, wxEXPAND);
  fields->AddGrowableCol(1);
  auto *left = new wxBoxSizer(wxVERTICAL);
  left->Add(fields, 0, wxEXPAND);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(cancel);
  left->AddStretchSpacer();
  left->Add(buttons, 0, wxALIGN_RIGHT | wxTOP, 8);
  auto *right = new wxBoxSizer(wxVERTICAL);
  right->Add(show, 0, wxBOTTOM, 4);
  right->Add(m_pPlugins, 1, wxEXPAND);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 1, wxEXPAND | wxALL, 8);
  row->Add(m_pImport, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(right, 0, wxEXPAND | wxALL, 8);
  SetSizer(row);
  SetClientSize(ConvertDialogToPixels(wxSize(333, 132)));

  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnBrowse(); });
  show->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnShowPlugins(); });
  m_pImport->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnImportPlugin(); });
  // The handler does not skip the event, so wxDialog's own closing on wxID_OK does not run and
  // OnOK can keep the dialog open. Cancel has no handler here and uses the default one.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
  m_pModule->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { OnModuleChosen(); });
  m_pPlugins->Bind(wxEVT_LIST_ITEM_SELECTED,
                   [this](wxListEvent &event) { OnPluginClicked(event.GetIndex()); });
  // A click on the empty part of the list selects no row, so it is caught here to clear the
  // choice. Skip passes the click on, which the list needs to select rows itself.
  m_pPlugins->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) {
    int flags = 0;
    if (m_pPlugins->HitTest(event.GetPosition(), flags) == wxNOT_FOUND)
      OnPluginClicked(-1);
    event.Skip();
  });

  FillModules();
  if (m_pModule->GetCount() > 0)
    m_pTaskId->SetFocus();
}

// Nothing is put between the two parts, so the project path must end with a separator.
CString CDlgAddTask::TaskFolder() const {
  return CString(qmrGetProjectPath()) + kTaskFolder;
}

// Each sub-folder of the task folder that holds its module ("Name\Name.so", any case).
void CDlgAddTask::FillModules() {
  for (const fs::path &folder : SubFolders(qm::NativePath(TaskFolder()))) {
    // The folder's name is also the module's: in Pump only Pump.so is looked for. The list shows
    // the file's own spelling, for instance Pump.SO.
    const CString name = Name(folder);
    for (const CString &file :
         qm::FindFiles(qm::FromUtf8(folder.string()) + u"/" + name + kModuleExtension))
      m_pModule->Append(ToWx(file));
  }
}

CString CDlgAddTask::GetModuleVersionText(const CString &path) {
  return qm::ModuleVersionText(qm::ReadModuleVersion(path));
}

// Derives the task id from the selected module: Pump.SO becomes pump.so, the ending is found at 4
// and the first four characters give pump. A position of 0 would mean an empty id and is passed
// over. Without a selection or a known ending the id field stays as it is.
void CDlgAddTask::OnModuleChosen() {
  const int selected = m_pModule->GetSelection();
  if (selected == wxNOT_FOUND)
    return;
  CString text = FromWx(m_pModule->GetString(static_cast<unsigned>(selected)));
  text.MakeLower();
  for (const char16_t *ending : kModuleEndings) {
    const int at = text.Find(ending);
    if (at > 0) {
      m_pTaskId->ChangeValue(ToWx(text.Left(at)));
      return;
    }
  }
}

// The rows are rebuilt on each press, so a second press does not double them. Layout is needed
// because a sizer gives no room to a hidden window.
void CDlgAddTask::OnShowPlugins() {
  m_pPlugins->Show();
  m_pPlugins->DeleteAllItems();
  Layout();
  for (const fs::path &folder : SubFolders(qm::NativePath(m_strPluginFolder))) {
    const CString name = Name(folder);
    const CString module = m_strPluginFolder + name + u"\\" + name + kModuleExtension;
    if (!qm::FileExists(module))
      continue;
    const long row = m_pPlugins->InsertItem(m_pPlugins->GetItemCount(), ToWx(name));
    m_pPlugins->SetItem(row, 1, ToWx(GetModuleVersionText(module)));
  }
}

void CDlgAddTask::OnPluginClicked(long row) {
  if (row < 0 || row >= m_pPlugins->GetItemCount()) {
    m_strSelectedPlugin = CString();
    m_pImport->Disable();
    return;
  }
  m_strSelectedPlugin = FromWx(m_pPlugins->GetItemText(row, 0));
  m_pImport->Show();
  m_pImport->Enable();
  Layout();
}

// Both folders are made before the copy, parent first, since CopyFolderTree does not create its
// target and the project may have no task folder yet.
void CDlgAddTask::OnImportPlugin() {
  if (m_strSelectedPlugin.IsEmpty())
    return;
  const CString source = m_strPluginFolder + m_strSelectedPlugin;
  const CString target = TaskFolder() + m_strSelectedPlugin;
  qm::MakeFolder(WithoutSeparator(TaskFolder()));
  qm::MakeFolder(target);
  CopyFolderTree(source, target);
  const CString module = m_strSelectedPlugin + kModuleExtension;
  m_pModule->Append(ToWx(module));
  // The first item after the top that begins with the name, any case, wrapping to the top.
  const wxString wanted = ToWx(module).Lower();
  const unsigned count = m_pModule->GetCount();
  // With Motor.so and Pump.SO in the list and Motor imported, i is first 1, which does not match,
  // then 2 % 2 = 0, which does. The entry was appended just before, so count is not 0.
  for (unsigned k = 1; k <= count; ++k) {
    const unsigned i = k % count;
    if (m_pModule->GetString(i).Lower().StartsWith(wanted)) {
      m_pModule->SetSelection(static_cast<int>(i));
      break;
    }
  }
  // Set directly and not through OnModuleChosen, so the id keeps the plug-in's spelling, Motor and
  // not motor.
  m_pTaskId->ChangeValue(ToWx(m_strSelectedPlugin));
}

void CDlgAddTask::OnBrowse() {
  wxFileDialog dialog(this, "Task Module", wxEmptyString, wxEmptyString,
                      "Task modules (*.so)|*.so|All files (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() == wxID_OK)
    InstallModuleFile(FromWx(dialog.GetPath()));
}

bool CDlgAddTask::InstallModuleFile(const CString &path) {
  switch (qm::CheckTaskModuleFile(path)) {
  case qm::TaskModuleFile::Missing:
    Refuse(u"The file cannot be read: %s", path);
    return false;
  case qm::TaskModuleFile::NotModule:
    Refuse(u"The file is not a task module (a 64-bit x86-64 shared object): %s", path);
    return false;
  case qm::TaskModuleFile::NoOnTask:
    Refuse(u"The file is not a task module: it exports no OnTask function. (%s)", path);
    return false;
  case qm::TaskModuleFile::Module:
    break;
  }
  const fs::path source = qm::NativePath(path);
  // The file's name without its last ending names both the folder and the copy, so Mixer.so goes
  // to Mixer/Mixer.so under the task folder.
  const std::string name = source.stem().string();
  const fs::path folder = qm::NativePath(TaskFolder()) / name;
  const fs::path target = folder / (name + qm::ToUtf8(kModuleExtension));
  std::error_code error;
  // True when the chosen file is the installed copy itself; copy_file reports an error for a file
  // copied onto itself, so that copy is left out. While the target does not exist the result is
  // false and the copy goes ahead.
  const bool inPlace = fs::equivalent(source, target, error);
  if (!inPlace && fs::exists(target, error) && !SameContent(source, target)) {
    CString question;
    question.Format(u"A task module named %s is in the project already. Replace it?",
                    qm::FromUtf8(name).GetString());
    if (qm::MessageBox(question, kCaption, qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
      return false;
  }
  if (!inPlace) {
    // create_directories returns false for a folder that exists already, so the error code is
    // tested and not the result.
    fs::create_directories(folder, error);
    if (error || !fs::copy_file(source, target, fs::copy_options::overwrite_existing, error)) {
      Refuse(u"The module could not be copied into the project: %s", qm::FromUtf8(target.string()));
      return false;
    }
    // The module's own header, which declares the structures of its values, goes with it.
    const fs::path header = source.parent_path() / (name + ".h");
    if (fs::is_regular_file(header, error))
      fs::copy_file(header, folder / (name + ".h"), fs::copy_options::overwrite_existing, error);
  }
  const wxString module = ToWx(qm::FromUtf8(target.filename().string()));
  // The search minds upper and lower case: Mixer.so installed twice keeps one entry, while Pump.SO
  // and Pump.so are two.
  int at = m_pModule->FindString(module, true);
  if (at == wxNOT_FOUND)
    at = m_pModule->Append(module);
  m_pModule->SetSelection(at);
  // SetSelection sends no event, so the task id has to be derived by a direct call.
  OnModuleChosen();
  // The cycle is then what is left to choose.
  if (m_pCycle->GetSelection() == wxNOT_FOUND)
    m_pCycle->SetFocus();
  return true;
}

// The first check that fails shows its message and returns, so the user gets one message at a
// time. The cycle and module members are set after all three checks have passed.
void CDlgAddTask::OnOK() {
  m_strTaskId = FromWx(m_pTaskId->GetValue());
  if (m_strTaskId.IsEmpty()) {
    qm::MessageBox(u"TaskID is empty.");
    return;
  }
  const int cycle = m_pCycle->GetSelection();
  const CString cycleText =
      cycle != wxNOT_FOUND ? FromWx(m_pCycle->GetString(static_cast<unsigned>(cycle))) : CString();
  if (cycleText.IsEmpty()) {
    qm::MessageBox(u"Select Cycle.");
    return;
  }
  const int module = m_pModule->GetSelection();
  const CString moduleText = module != wxNOT_FOUND
                                 ? FromWx(m_pModule->GetString(static_cast<unsigned>(module)))
                                 : CString();
  if (moduleText.IsEmpty()) {
    qm::MessageBox(u"Select Task Module.");
    return;
  }
  m_strCycle = cycleText;
  m_strModule = moduleText;
  // EndModal may be called only while ShowModal runs. A dialog opened with Show is hidden instead
  // and leaves its result in the return code.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}

/*
 * Checks the folder copy on its own, then the dialog's handlers on real files, and last the
 * explorer command that opens the dialog and registers the task. The dialog tests work on a copy
 * of the fixture project inside the started program's folder, so the fixtures stay unchanged. They
 * mostly call the handlers directly and compare the controls, the files on disk and the messages,
 * which a ScriptedAnswerer collects in place of the user. The explorer tests answer the modal
 * dialog through a wxWidgets expectation.
 */
#include "app/DlgAddTask.h"
#include "tests/support/TreePaths.h"

#include "app/AppTestSupport.h"
#include "app/FileView.h"
#include "app/MainFrame.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/windowptr.h>

#include <filesystem>
#include <fstream>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A real module with a version note, copied under several names below. The dialog goes by the
// file's name, so one build can serve as Pump, Motor and Mixer.
const fs::path kVersioned = fs::path(QM_TASKMODULES_DIR) / "version1001.so";

// The stream is a temporary and closes at the end of its statement, so the bytes are written out
// before the next step reads the file. An existing file is replaced.
void WriteFile(const fs::path &path, const std::string &bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Source and target share top.txt, which must be overwritten, while kept.txt exists only in the
// target and must survive. Both links lead to a folder beside the source, so a copy that followed
// them would show up as real files in the target.
TEST(CopyFolderTree, CopiesThreeLevelsOverwritesAndKeepsLinksAsLinks) {
  TempFolder folder("qm_copy_tree");
  const fs::path source = folder.Path() / "source";
  const fs::path target = folder.Path() / "target";
  const fs::path outside = folder.Path() / "outside";
  WriteFile(source / "top.txt", "new top");
  WriteFile(source / "a" / "b" / "c" / "deep.txt", "deep");
  WriteFile(outside / "secret.txt", "outside");
  fs::create_directory_symlink(outside, source / "linked");
  fs::create_symlink(outside / "secret.txt", source / "file_link");
  WriteFile(target / "top.txt", "old top");
  WriteFile(target / "kept.txt", "kept");
  // A link already at the target is replaced, not written through.
  fs::create_symlink(outside / "secret.txt", target / "a_link_target");
  WriteFile(source / "a_link_target", "replaced");

  EXPECT_EQ(CopyFolderTree(FromUtf8(source.string()), FromUtf8(target.string())), 1);
  EXPECT_EQ(ReadBytes(target / "top.txt"), "new top");
  EXPECT_EQ(ReadBytes(target / "kept.txt"), "kept");
  EXPECT_EQ(ReadBytes(target / "a" / "b" / "c" / "deep.txt"), "deep");
  // Asserted and not just expected, because read_symlink throws on a path that is no link.
  ASSERT_TRUE(fs::is_symlink(target / "linked"));
  EXPECT_EQ(fs::read_symlink(target / "linked"), outside);
  EXPECT_TRUE(fs::is_symlink(target / "file_link"));
  EXPECT_FALSE(fs::is_symlink(target / "a_link_target"));
  EXPECT_EQ(ReadBytes(target / "a_link_target"), "replaced");
  // The unchanged text shows that replacing a_link_target did not write through the old link.
  EXPECT_EQ(ReadBytes(outside / "secret.txt"), "outside");

  const struct {
    const char *source, *target;
    int result;
  } refused[] = {{"", "x", 0}, {"x", "", 0}, {"missing", "t", 0}};
  fs::create_directory(folder.Path() / "empty");
  // An empty text is passed on as it is. Joined to the folder it would become a valid path, and
  // the check for empty texts would not be reached.
  for (const auto &c : refused)
    EXPECT_EQ(CopyFolderTree(FromUtf8(c.source[0] ? (folder.Path() / c.source).string() : ""),
                             FromUtf8(c.target[0] ? (folder.Path() / c.target).string() : "")),
              c.result)
        << c.source;
  EXPECT_EQ(CopyFolderTree(FromUtf8((folder.Path() / "empty").string()), FromUtf8(target.string())),
            0);
}

// The started program with a copy of the fixture project that holds task folders, and a
// plug-in folder of its own.
class TaskPicker : public testing::Test {
protected:
  // The program starts first because its folder holds the project and the plug-ins. The project is
  // loaded last, from the copy, so that the dialog's task folder is the one filled here. The
  // plug-ins cover a real module, a file that merely has the right name, and a folder without a
  // module.
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_project = m_program.Folder() / "project";
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", m_project, fs::copy_options::recursive);
    fs::create_directories(m_project / "task" / "Pump");
    // The upper-case ending tests that the module is found in any case.
    fs::copy_file(kVersioned, m_project / "task" / "Pump" / "Pump.SO");
    fs::create_directories(m_project / "task" / "Valve"); // no module
    m_plugins = m_program.Folder() / "plugin";
    fs::create_directories(m_plugins / "Motor");
    fs::copy_file(kVersioned, m_plugins / "Motor" / "Motor.so");
    WriteFile(m_plugins / "Motor" / "docs" / "en" / "ref" / "page.txt", "page");
    WriteFile(m_plugins / "Motor" / "readme.txt", "new readme");
    WriteFile(m_plugins / "Bare" / "Bare.so", "not a module");
    fs::create_directories(m_plugins / "Empty");
    ASSERT_TRUE(qmrLoadProjectFile(FromUtf8((m_project / "Demo.qmrp").string())));
  }

  // The folder text ends with a separator, as the constructor requires. Show opens the dialog
  // without a modal loop, so the test goes on at once and OnOK takes its branch for a dialog that
  // is not modal.
  CDlgAddTask *Open() {
    auto *dialog = new CDlgAddTask(&m_program.Frame(), FromUtf8(m_plugins.string() + "/"));
    dialog->Show();
    m_dialog.reset(dialog);
    return dialog;
  }
  static std::vector<std::string> Items(wxComboBox *combo) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
      items.push_back(combo->GetString(i).utf8_string());
    return items;
  }
  static std::vector<std::string> Rows(wxListCtrl *list) {
    std::vector<std::string> rows;
    for (long i = 0; i < list->GetItemCount(); ++i)
      rows.push_back(list->GetItemText(i, 0).utf8_string() + "|" +
                     list->GetItemText(i, 1).utf8_string());
    return rows;
  }

  StartedProgram m_program;
  fs::path m_project;
  fs::path m_plugins;
  // Declared last and so destroyed first, while the frame that is the dialog's parent still
  // exists.
  wxWindowPtr<CDlgAddTask> m_dialog;
};

// Valve is missing from the list because its folder holds no module. OnModuleChosen is called by
// hand since SetSelection sends no event.
TEST_F(TaskPicker, OffersTheTaskFoldersWithTheirModuleAndTheirIds) {
  CDlgAddTask *dialog = Open();
  EXPECT_EQ(Items(dialog->GetModuleCombo()), std::vector<std::string>{"Pump.SO"});
  EXPECT_FALSE(dialog->GetPluginList()->IsShown());
  EXPECT_FALSE(dialog->GetImportButton()->IsShown());
  dialog->GetModuleCombo()->SetSelection(0);
  dialog->OnModuleChosen();
  EXPECT_EQ(dialog->GetTaskIdEdit()->GetValue(), "pump");
}

TEST_F(TaskPicker, ListsPluginsWithTheirVersionsAndImportsOne) {
  fs::create_directories(m_project / "task" / "Motor");
  WriteFile(m_project / "task" / "Motor" / "readme.txt", "old readme");
  WriteFile(m_project / "task" / "Motor" / "local.txt", "local");
  CDlgAddTask *dialog = Open();
  dialog->OnShowPlugins();
  EXPECT_TRUE(dialog->GetPluginList()->IsShown());
  // Bare is listed because a file of the expected name exists, but it yields no version; Empty has
  // no such file and is left out.
  EXPECT_EQ(Rows(dialog->GetPluginList()), (std::vector<std::string>{"Bare|", "Motor|1.0.0.1"}));
  // Shown again, the list is not doubled.
  dialog->OnShowPlugins();
  EXPECT_EQ(dialog->GetPluginList()->GetItemCount(), 2);

  dialog->OnImportPlugin();
  EXPECT_EQ(Items(dialog->GetModuleCombo()).size(), 1u) << "nothing selected, nothing imported";
  dialog->OnPluginClicked(1);
  EXPECT_TRUE(dialog->GetImportButton()->IsShown());
  EXPECT_TRUE(dialog->GetImportButton()->IsEnabled());
  dialog->OnImportPlugin();
  EXPECT_EQ(Items(dialog->GetModuleCombo()), (std::vector<std::string>{"Motor.so", "Pump.SO"}));
  // The list is sorted, so the imported Motor.so stands above Pump.SO, and the search reaches
  // index 0 only after wrapping round.
  EXPECT_EQ(dialog->GetModuleCombo()->GetSelection(), 0);
  EXPECT_EQ(dialog->GetTaskIdEdit()->GetValue(), "Motor");
  const fs::path copied = m_project / "task" / "Motor";
  EXPECT_EQ(ReadBytes(copied / "Motor.so"), ReadBytes(kVersioned));
  EXPECT_EQ(ReadBytes(copied / "readme.txt"), "new readme");
  EXPECT_EQ(ReadBytes(copied / "local.txt"), "local");
  EXPECT_EQ(ReadBytes(copied / "docs" / "en" / "ref" / "page.txt"), "page");

  dialog->OnPluginClicked(-1);
  EXPECT_TRUE(dialog->GetImportButton()->IsShown());
  EXPECT_FALSE(dialog->GetImportButton()->IsEnabled());
}

// Each row leaves out exactly one value, so the message shows which check answered. The typed 5 is
// no item of the cycle list and counts as no choice.
TEST_F(TaskPicker, OkSaysWhatIsMissingAndKeepsTheDialog) {
  CDlgAddTask *dialog = Open();
  const struct {
    const char *id;
    const char *cycleTyped;
    int cycle;
    int module;
    const char16_t *message;
  } cases[] = {
      {"", nullptr, 2, 0, u"TaskID is empty."},
      {"pump", "5", -1, 0, u"Select Cycle."},
      {"pump", nullptr, 2, -1, u"Select Task Module."},
  };
  for (const auto &c : cases) {
    // A new answerer for each round keeps the count of messages at one.
    ScriptedAnswerer answers;
    dialog->GetTaskIdEdit()->ChangeValue(c.id);
    dialog->GetCycleCombo()->SetSelection(c.cycle);
    if (c.cycleTyped != nullptr)
      dialog->GetCycleCombo()->ChangeValue(c.cycleTyped);
    dialog->GetModuleCombo()->SetSelection(c.module);
    dialog->OnOK();
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(answers.Messages()[0].text, c.message);
    EXPECT_TRUE(dialog->IsShown());
  }
  // The id pump is still there from the last case. Index 2 of the cycles 1, 2, 3 is the text 3
  // expected below.
  dialog->GetCycleCombo()->SetSelection(2);
  dialog->GetModuleCombo()->SetSelection(0);
  dialog->OnOK();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(ToUtf8(dialog->GetTaskId()), "pump");
  EXPECT_EQ(ToUtf8(dialog->GetCycle()), "3");
  EXPECT_EQ(ToUtf8(dialog->GetModule()), "Pump.SO");
}

// A module file from anywhere is checked, copied into the project's task folder with its
// header and picked; what is no module of ours is refused and nothing is copied.
TEST_F(TaskPicker, BrowsedModuleIsInstalledIntoTheTaskFolderOrRefused) {
  const fs::path outside = m_program.Folder() / "downloads";
  WriteFile(outside / "Mixer.h", "struct Mixer { int speed; };");
  fs::copy_file(kVersioned, outside / "Mixer.so");
  WriteFile(outside / "Notes.so", "not a module");
  // A second module that passes the check but differs in content, needed for the question about
  // replacing.
  fs::copy_file(fs::path(QM_TASKMODULES_DIR) / "ontask_only.so", outside / "Other.so");
  CDlgAddTask *dialog = Open();
  {
    ScriptedAnswerer answers;
    EXPECT_TRUE(dialog->InstallModuleFile(FromUtf8((outside / "Mixer.so").string())));
    EXPECT_TRUE(answers.Messages().empty());
  }
  const fs::path installed = m_project / "task" / "Mixer";
  EXPECT_EQ(ReadBytes(installed / "Mixer.so"), ReadBytes(kVersioned));
  EXPECT_EQ(ReadBytes(installed / "Mixer.h"), "struct Mixer { int speed; };");
  EXPECT_EQ(dialog->GetModuleCombo()->GetStringSelection(), "Mixer.so");
  EXPECT_EQ(dialog->GetTaskIdEdit()->GetValue(), "mixer");
  EXPECT_EQ(Items(dialog->GetModuleCombo()), (std::vector<std::string>{"Mixer.so", "Pump.SO"}));

  // The same file again, or the installed copy itself: picked, nothing asked.
  for (const fs::path &again : {outside / "Mixer.so", installed / "Mixer.so"}) {
    ScriptedAnswerer answers;
    // The first path is another file with equal content, the second the installed file itself;
    // they take different branches and neither may ask or add an entry.
    EXPECT_TRUE(dialog->InstallModuleFile(FromUtf8(again.string())));
    EXPECT_TRUE(answers.Messages().empty()) << again;
    EXPECT_EQ(dialog->GetModuleCombo()->GetCount(), 2u);
  }

  // Another module of the same name replaces the installed one only when the user says so.
  fs::copy_file(outside / "Other.so", outside / "Mixer.so", fs::copy_options::overwrite_existing);
  // No has to come first: after a Yes the two files would be equal and the second round would not
  // ask.
  for (const int answer : {IDNO, IDYES}) {
    ScriptedAnswerer answers;
    answers.Push(answer);
    EXPECT_EQ(dialog->InstallModuleFile(FromUtf8((outside / "Mixer.so").string())),
              answer == IDYES);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(answers.Messages()[0].text,
              u"A task module named Mixer is in the project already. Replace it?");
    EXPECT_EQ(ReadBytes(installed / "Mixer.so"),
              ReadBytes(answer == IDYES ? outside / "Other.so" : kVersioned));
  }

  const struct {
    fs::path file;
    const char *message;
  } refused[] = {
      {outside / "Notes.so", "The file is not a task module (a 64-bit x86-64 shared object): "},
      {outside / "Missing.so", "The file cannot be read: "},
  };
  for (const auto &c : refused) {
    ScriptedAnswerer answers;
    EXPECT_FALSE(dialog->InstallModuleFile(FromUtf8(c.file.string())));
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(ToUtf8(answers.Messages()[0].text), c.message + c.file.string());
    EXPECT_EQ(ToUtf8(answers.Messages()[0].caption), "Add Task");
    // The check comes before any folder is made, so not even an empty one may be left behind.
    EXPECT_FALSE(fs::exists(m_project / "task" / c.file.stem())) << c.file;
  }
  EXPECT_EQ(dialog->GetModuleCombo()->GetCount(), 2u);
}

// The folder is removed before the dialog opens, since the list is filled in the constructor. A
// folder that cannot be read counts as having no sub-folders.
TEST_F(TaskPicker, AProjectWithoutTaskFolderOffersNoModule) {
  fs::remove_all(m_project / "task");
  CDlgAddTask *dialog = Open();
  EXPECT_EQ(dialog->GetModuleCombo()->GetCount(), 0u);
}

// Picks the first module with the third cycle and presses OK, or Cancel.
class PickTask : public wxExpectModalBase<CDlgAddTask> {
public:
  explicit PickTask(bool ok) : m_ok(ok) {}

protected:
  // wxWidgets calls this in place of the modal loop, and the value returned becomes the result of
  // ShowModal. IsModal is therefore false inside OnOK, which stores its result as the return code
  // that is passed on here.
  int OnInvoked(CDlgAddTask *dialog) const override {
    dialog->GetModuleCombo()->SetSelection(0);
    dialog->OnModuleChosen();
    dialog->GetCycleCombo()->SetSelection(2);
    if (!m_ok)
      return PressDialogButton(dialog, wxID_CANCEL);
    dialog->OnOK();
    return dialog->GetReturnCode();
  }

private:
  bool m_ok;
};

// The explorer's "Add Task" on the project opened in the frame registers the picked task.
TEST(ExplorerAddTask, RegistersThePickedTaskAndShowsItInTheTaskBranch) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  const fs::path project = program.Folder() / "project";
  fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
  fs::create_directories(project / "task" / "Pump");
  fs::copy_file(kVersioned, project / "task" / "Pump" / "Pump.so");
  // Opened through the frame and not through the library alone, because the explorer's tree is
  // part of what is tested.
  program.Frame().OpenProject(FromUtf8((project / "Demo.qmrp").string()));
  ASSERT_TRUE(program.Frame().IsProjectLoaded());
  CFileView &explorer = *program.Frame().GetFileView();
  // Looks the item up anew on each call, so no item id is held while the command may change the
  // tree.
  const auto taskItem = [&] {
    const wxTreeItemId branch =
        explorer.FindChildByText(explorer.GetTree()->GetRootItem(), u"Task");
    return explorer.FindChildByText(branch, u"pump");
  };
  const auto addTask = [&] {
    // The event is handled before ProcessWindowEvent returns, so the dialog opens and closes
    // inside wxTEST_DIALOG, where the expectation applies.
    wxCommandEvent command(wxEVT_MENU, 33132);
    command.SetEventObject(&explorer);
    explorer.ProcessWindowEvent(command);
  };
  // Cancel is tried first, while no pump task exists, so that a task registered in spite of it
  // would be noticed.
  wxTEST_DIALOG(addTask(), PickTask(false));
  EXPECT_FALSE(taskItem().IsOk());
  EXPECT_EQ(CString(qmrGetTaskList()).Find(u"pump"), -1);

  wxTEST_DIALOG(addTask(), PickTask(true));
  EXPECT_NE(CString(qmrGetTaskList()).Find(u"pump"), -1) << ToUtf8(CString(qmrGetTaskList()));
  EXPECT_TRUE(taskItem().IsOk());
}

} // namespace
} // namespace qm::test

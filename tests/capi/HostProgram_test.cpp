// A C++ host as the main program is one: it includes only the API header, links only against
// the shared library and drives a copy of the fixture project through its life. With the
// argument "widget" the project runs without a worker thread, its work on this thread.
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/TreePaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    ++g_failures;
  }
}

// The path as the library's UTF-16 text (the fixture's names are ASCII).
std::u16string Text(const std::filesystem::path &path) {
  const std::string narrow = path.string();
  return std::u16string(narrow.begin(), narrow.end());
}

bool Ends(std::u16string_view text, std::u16string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The reports the library hands the host, as the worker or this thread gives them.
std::mutex g_heardMutex;
std::vector<std::u16string> g_heard;
void Hear(const char16_t *message, const char16_t *) {
  std::lock_guard lock(g_heardMutex);
  g_heard.emplace_back(message != nullptr ? message : u"");
}

// Each file that cannot be a project fails to load with an error report naming it.
void LoadFailuresAreReported(const std::filesystem::path &folder) {
  std::filesystem::create_directories(folder / "a folder.qmrp");
  std::FILE *empty = std::fopen((folder / "empty.qmrp").string().c_str(), "wb");
  std::fclose(empty);
  std::FILE *broken = std::fopen((folder / "broken.qmrp").string().c_str(), "wb");
  std::fputs("<svg pg-project=\"Demo\"><pg-picture", broken);
  std::fclose(broken);
  qmrSetCallBackDebugMessage(&Hear);
  for (const char *name : {"missing.qmrp", "a folder.qmrp", "empty.qmrp", "broken.qmrp"}) {
    const std::u16string path = Text(folder / name);
    {
      std::lock_guard lock(g_heardMutex);
      g_heard.clear();
    }
    Check(!qmrLoadProjectFile(path.c_str()), name);
    std::lock_guard lock(g_heardMutex);
    int errors = 0;
    for (const std::u16string &message : g_heard)
      if (message.rfind(u"error : ", 0) == 0 && message.find(path) != std::u16string::npos)
        ++errors;
    if (errors != 1)
      std::fprintf(stderr, "%s: %d error reports naming the file\n", name, errors);
    Check(errors == 1, "one error report of the failed load");
  }
  qmrSetCallBackDebugMessage(nullptr);
}

} // namespace

int main(int argc, char **argv) {
  const bool widget = argc > 1 && std::string_view(argv[1]) == "widget";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (std::string("qm_capi_host_") + (widget ? "w" : "s") + std::to_string(std::rand()));
  std::filesystem::copy(std::filesystem::path(QM_FIXTURES_DIR) / "project", folder,
                        std::filesystem::copy_options::recursive);
  const std::u16string file = Text(folder / "Demo.qmrp");

  if (widget)
    qmrSetWidgetProject();
  CQMRProject *project = qmrCreateProject(nullptr);
  Check(project != nullptr && qmrGetActiveProject() == project, "create");
  LoadFailuresAreReported(folder);
  Check(qmrLoadProjectFile(file.c_str()), "load");
  Check(std::u16string(qmrGetProjectName()) == u"Demo", "project name");
  Check(Ends(qmrGetProjectFullName(), u"Demo.qmrp"), "project file name");

  const QmrPtrList *pages = qmrGetPageList();
  Check(pages != nullptr && pages->count == 3, "page list");
  CSvgHandler *main = qmrGetSvgPageClass(u"picture\\Main.svg");
  Check(main != nullptr, "page class");
  Check(pages != nullptr && pages->count > 0 &&
            static_cast<const QmrPageFileStruct *>(pages->items[0])->pSvgHandler == main,
        "page record by layout");
  Check(qmrGetSvgPageClass(u"picture\\Scene.x3d") == nullptr, "a 3D page is no SVG page");

  QmrVariableStruct level{};
  qmrGetVariablePointer(nullptr, u"level", reinterpret_cast<VariableStruct *>(&level));
  Check(level.type == 0 && level.pValue != nullptr && *static_cast<const int *>(level.pValue) == 7,
        "global variable descriptor");

  qmrSetProjectName(u"Renamed");
  Check(qmrGetModifyProject(), "modified after a rename");
  Check(qmrSaveProjectFile(), "save");
  Check(!qmrGetModifyProject(), "saved");
  Check(qmrCloseProjectFile(), "close");
  Check(std::u16string(qmrGetProjectName()).empty(), "closed");
  Check(qmrLoadProjectFile(file.c_str()), "load again");
  Check(std::u16string(qmrGetProjectName()) == u"Renamed", "the saved name");
  Check(qmrCloseProjectFile(), "close again");
  if (widget) {
    // Widget pages are numbered from 1 in a process and a number is never given again.
    CQMRView *first = qmrCreateWidget(nullptr);
    CQMRView *second = qmrCreateWidget(nullptr);
    Check(first != nullptr && second != nullptr, "widgets");
    Check(qmrSetWidgetSize(second, 0, 0, 100, 50) && !qmrSetWidgetSize(nullptr, 0, 0, 1, 1),
          "widget size");
    qmrDestoryWidget(first);
    CQMRView *third = qmrCreateWidget(nullptr);
    Check(third != nullptr, "a widget after a destroy");
    Check(qmrDeleteSvgExternalPageFile(u"Widget_2"), "Widget_2");
    Check(qmrDeleteSvgExternalPageFile(u"Widget_3"), "Widget_3");
    Check(!qmrDeleteSvgExternalPageFile(u"Widget_4"), "three widgets so far");
    qmrDestoryWidget(second);
    qmrDestoryWidget(third);
  }
  qmrDestoryProject(project);
  Check(qmrGetActiveProject() == nullptr, "destroy");

  std::filesystem::remove_all(folder);
  return g_failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

// A host of the Quillmar library built outside its tree, against the installed SDK alone. It
// opens a project without windows, installs a task module into it as the editor's Add Task
// does, runs the tasks until the module has reported a number of times, and prints each report.
//   host <project.qmrp> <module.so> <task id> <reports>
#include <quillmar/QmrApi.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::condition_variable g_heard;
int g_reports = 0;
std::u16string g_module;

// The paths and texts this example handles are ASCII.
std::u16string Wide(const std::string &text) {
  return std::u16string(text.begin(), text.end());
}

std::string Narrow(const char16_t *text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text)
    narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
  return narrow;
}

// Called from the library's threads with every report and the object it names.
void Hear(const char16_t *message, const char16_t *object) {
  std::lock_guard lock(g_mutex);
  std::printf("%s: %s\n", Narrow(object).c_str(), Narrow(message).c_str());
  std::fflush(stdout);
  if (object != nullptr && std::u16string(object) == g_module)
    ++g_reports;
  g_heard.notify_all();
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <project.qmrp> <module.so> <task id> <reports>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path project = std::filesystem::absolute(argv[1]);
  const std::filesystem::path module = argv[2];
  const std::string id = argv[3];
  const int wanted = std::atoi(argv[4]);
  g_module = Wide(module.stem().string());

  // A project's modules live in its folder, as task/<id>/<id>.so.
  const std::filesystem::path folder = project.parent_path() / "task" / id;
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(module, folder / (id + ".so"),
                             std::filesystem::copy_options::overwrite_existing);

  CQMRProject *handle = qmrCreateProject(nullptr);
  qmrSetCallBackDebugMessage(&Hear);
  if (handle == nullptr || !qmrLoadProjectFile(Wide(project.string()).c_str())) {
    std::fprintf(stderr, "host: the project %s did not load\n", project.c_str());
    return 1;
  }
  // A project keeps its tasks: a second run finds the task there already.
  if (qmrGetTaskProperty(Wide(id).c_str()) == nullptr &&
      !qmrAddTask(Wide(id).c_str(), Wide(id + ".so").c_str(), u"10", -1,
                  u"THREAD_PRIORITY_NORMAL")) {
    std::fprintf(stderr, "host: the task module %s was not added\n", module.c_str());
    return 1;
  }
  qmrSetTaskOperationMode(QMR_MODE_RUN, 0, true);
  bool done = false;
  {
    std::unique_lock lock(g_mutex);
    done = g_heard.wait_for(lock, std::chrono::minutes(1), [&] { return g_reports >= wanted; });
  }
  qmrSetTaskOperationMode(QMR_MODE_EDIT, 0, true);
  qmrSetCallBackDebugMessage(nullptr);
  qmrDestoryProject(handle);
  if (!done)
    std::fprintf(stderr, "host: heard %d of %d reports\n", g_reports, wanted);
  return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

// A host program for the browser test of the shipped web pages: makes a new project with the
// main program's own New Project code (so its www/ is a copy of the pages beside the program),
// adds one page, exports it for the web and serves the project on a port the system picks.
//   web_new_project_host WWW_SOURCE PARENT_FOLDER PAGE_FILE
// Output lines: "message: TEXT" for each message of the project (the server's among them), and
// "ready" once the server listens. Input lines: "set NAME VALUE" (a variable of the page;
// answers "ok"), "stop" (the server; answers "ok" once it is stopped), "quit".
#include "app/ProjectFiles.h"
#include "platform/File.h"
#include "platform/Utf.h"
#include "sdk/quillmar/QmrApi.h"

#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

namespace {

std::mutex g_output;

std::u16string Wide(const std::string &text) {
  return qm::Utf8ToUtf16(text);
}

// The project's messages come from its worker threads too.
void PrintMessage(const char16_t *message, const char16_t *) {
  std::lock_guard lock(g_output);
  std::cout << "message: " << qm::Utf16ToUtf8(message != nullptr ? message : u"") << std::endl;
}

void PrintLine(const char *line) {
  std::lock_guard lock(g_output);
  std::cout << line << std::endl;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::cerr << "usage: web_new_project_host WWW_SOURCE PARENT_FOLDER PAGE_FILE\n";
    return 2;
  }
  CString error;
  const CString projectFile =
      CreateNewProject(qm::FromUtf8(argv[2]), u"Demo", qm::FromUtf8(argv[1]), error);
  if (projectFile.IsEmpty()) {
    std::cerr << "the project was not made: " << qm::ToUtf8(error) << "\n";
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[2]) / "Demo";
  std::filesystem::copy_file(argv[3], folder / "picture" / "Tank.svg");

  CQMRProject *project = qmrCreateProject(nullptr);
  qmrSetCallBackDebugMessage(&PrintMessage);
  int result = 1;
  if (!qmrLoadProjectFile(projectFile.GetString())) {
    std::cerr << "the project does not load\n";
  } else {
    // An empty port: the system picks one, and the server's message names it.
    qmrSetConfiguration(u"WebServerPort", u"");
    qmrSetConfiguration(u"WebSelfRegister", u"1");
    // No task runs here, so the run time would stand at 0: the clock of the computer lets
    // the values set meanwhile fall at times of their own on the trend.
    qmrSetConfiguration(u"TimeMode", u"System Time");
    CSvgHandler *page = qmrLoadSvgPageFile(u"picture\\Tank.svg");
    if (page == nullptr || !qmrExportWebStyleSvg(u"Tank.svg", u"picture\\Tank.svg")) {
      std::cerr << "the page does not load or export\n";
    } else {
      qmrWebServerStart();
      if (!qmrIsWebServerStart()) {
        std::cerr << "the server does not start\n";
      } else {
        result = 0;
        PrintLine("ready");
        std::string command;
        while (std::cin >> command && command != "quit") {
          if (command == "set") {
            std::string name, value;
            std::cin >> name >> value;
            qmrSetVariableValue(page, Wide(name).c_str(), Wide(value).c_str());
            PrintLine("ok");
          } else if (command == "stop") {
            qmrWebServerStop();
            PrintLine(qmrIsWebServerStart() ? "running" : "ok");
          }
        }
      }
    }
  }
  // The project's threads stop before the program's statics go.
  qmrDestoryProject(project);
  return result;
}

// A host program for the browser test of the example project: loads a copy of the example,
// exports its picture page for the web and serves the project on a port the system picks.
//   web_example_host PROJECT_FILE
// Output lines: "message: TEXT" for each message of the project (the server's address among
// them), and "ready" once the server listens. Input lines: "set NAME VALUE" (a variable of the
// overview page; answers "ok"), "quit".
#include "platform/Utf.h"
#include "sdk/quillmar/QmrApi.h"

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
  if (argc != 2) {
    std::cerr << "usage: web_example_host PROJECT_FILE\n";
    return 2;
  }
  CQMRProject *project = qmrCreateProject(nullptr);
  qmrSetCallBackDebugMessage(&PrintMessage);
  int result = 1;
  CSvgHandler *page = nullptr;
  if (!qmrLoadProjectFile(Wide(argv[1]).c_str())) {
    std::cerr << "the project does not load\n";
  } else if ((page = qmrGetSvgPageClass(u"picture\\overview.svg")) == nullptr ||
             !qmrExportWebStyleSvg(u"overview.svg", u"picture\\overview.svg")) {
    std::cerr << "the page does not load or export\n";
  } else {
    // An empty port: the system picks one, and the server's message names it.
    qmrSetConfiguration(u"WebServerPort", u"");
    // No task runs here, so the run time would stand at 0: the clock of the computer lets
    // the values set meanwhile fall at times of their own on the trend.
    qmrSetConfiguration(u"TimeMode", u"System Time");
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
        }
      }
    }
  }
  // The project's threads stop before the program's statics go.
  qmrDestoryProject(project);
  return result;
}

// A host program for the browser test: loads a project through the C API, serves it on the
// given port of 127.0.0.1 and changes page variables as told on its input.
//   web_browser_host PROJECT_FILE PORT [login]
// With "login" writes need a session and browsers may register themselves; without it the
// server writes for anyone.
// Input lines: "set NAME VALUE" (a variable of picture\Plant.svg; answers "ok"), "quit".
#include "platform/Utf.h"
#include "sdk/quillmar/QmrApi.h"

#include <iostream>
#include <string>

namespace {

std::u16string Wide(const std::string &text) {
  return qm::Utf8ToUtf16(text);
}

} // namespace

int main(int argc, char **argv) {
  const bool login = argc == 4 && std::string(argv[3]) == "login";
  if (argc != 3 && !login) {
    std::cerr << "usage: web_browser_host PROJECT_FILE PORT [login]\n";
    return 2;
  }
  CQMRProject *project = qmrCreateProject(nullptr);
  if (!qmrLoadProjectFile(Wide(argv[1]).c_str())) {
    std::cerr << "the project does not load\n";
    return 1;
  }
  qmrSetConfiguration(u"WebServerPort", Wide(argv[2]).c_str());
  if (login) {
    qmrSetConfiguration(u"WebSelfRegister", u"1");
  } else {
    // The fixture page writes without logging in.
    qmrSetConfiguration(u"WebWriteLogin", u"0");
  }
  CSvgHandler *page = qmrLoadSvgPageFile(u"picture\\Plant.svg");
  qmrWebServerStart();
  if (page == nullptr || !qmrIsWebServerStart()) {
    std::cerr << "the server does not start\n";
    // The project's threads stop before the program's statics go.
    qmrDestoryProject(project);
    return 1;
  }
  std::cout << "ready" << std::endl;
  std::string command;
  while (std::cin >> command && command != "quit") {
    if (command == "set") {
      std::string name, value;
      std::cin >> name >> value;
      qmrSetVariableValue(page, Wide(name).c_str(), Wide(value).c_str());
      std::cout << "ok" << std::endl;
    }
  }
  qmrDestoryProject(project);
  return 0;
}

// Makes the example project of examples/ with the program's own code: New Project's folders and
// files, then the libraries, symbols, pages, scripts and web export through the calls the
// editor makes, each file saved as the editor saves it.
//
//   make_example PARENT WWW
//   make_example --check PROJECT.qmrp
//
// The first writes PARENT/plant/ (which must not exist yet) with WWW as the web pages New
// Project copies; exit code 0 when every file was made and saved. The second loads a project
// as the program opens it (a copy of it); exit code 0 when the load and every page of it report
// nothing but notes ("info").
#include "app/ProjectFiles.h"

#include "platform/File.h"
#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char16_t *kName = u"plant";
constexpr const char16_t *kHmiFile = u"library\\hmi\\plant_hmi.svg";
constexpr const char16_t *kLogicFile = u"library\\logic\\plant_logic.svg";
constexpr const char16_t *kPageFile = u"picture\\overview.svg";
constexpr const char16_t *kScene = u"picture\\plant3d.x3d";

using Rgb = unsigned char[3];
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kSteel = {200, 204, 210};
constexpr Rgb kWater = {30, 110, 230};
constexpr Rgb kPumpGrey = {150, 150, 150};
constexpr Rgb kValveRed = {200, 40, 40};
constexpr Rgb kBlock = {250, 240, 200};

// The page's view script in Lua: the level rises and falls back.
constexpr const char16_t *kLevelScript = u"function _ontaskview()\n"
                                         u"  level = level + 0.5\n"
                                         u"  if level > 100 then\n"
                                         u"    level = 0\n"
                                         u"  end\n"
                                         u"end\n";
// The level text's view script in JavaScript: the tank's water follows the level. It only reads
// the level, so the web export runs it in the browser too (the Lua script is not exported).
constexpr const char16_t *kWaterScript = u"function _ontaskview() {\n"
                                         u"  var height = level * 1.1;\n"
                                         u"  SetAttribute(\"water.height\", String(height));\n"
                                         u"  SetAttribute(\"water.y\", String(115 - height));\n"
                                         u"}\n";
// The pump's view script in JavaScript: the flow counts while the level is below the setpoint,
// and the pump shows green while it runs.
constexpr const char16_t *kFlowScript =
    u"function _ontaskview() {\n"
    u"  var running = level < setpoint;\n"
    u"  if (running)\n"
    u"    flow = flow + 1;\n"
    u"  SetAttribute(\"rotor.fill\", running ? \"rgb(40,200,40)\" : "
    u"\"rgb(150,150,150)\");\n"
    u"}\n";

bool g_failed = false;

// Every report of the library is printed; one that is more than a note fails the run.
void Heard(const char16_t *text, const char16_t *) {
  const std::string line = qm::ToUtf8(text);
  std::fprintf(stderr, "make_example: report: %s\n", line.c_str());
  if (line.rfind("info", 0) != 0)
    g_failed = true;
}

void Fail(const char *what) {
  std::fprintf(stderr, "make_example: %s\n", what);
  g_failed = true;
}

template <typename T> T *Made(T *made, const char *what) {
  if (made == nullptr)
    Fail(what);
  return made;
}

void Set(CSvgHandler &page, CSvgNodeBase *node, const char16_t *name, const char16_t *value) {
  if (node != nullptr && !page.UpdateAttribute(node, name, value, false, false))
    Fail("an attribute was refused");
}

// A pin of the symbol at (cx, cy) with its type and variable name.
CSvgNodeBase *AddPin(CSvgHandler &library, CSvgNodeBase *symbol, float cx, float cy,
                     const char16_t *type, const char16_t *variable) {
  CSvgNodeBase *pin = Made(library.CreatePinAndGraphic(symbol, cx, cy, 0, 0, 0, 0, 0, nullptr, 1,
                                                       nullptr, 1, 0, 0, nullptr),
                           "a pin");
  Set(library, pin, u"type", type);
  Set(library, pin, u"variable", variable);
  return pin;
}

CSvgNodeSymbol *NewSymbol(CSvgHandler &library, bool hmi, const char16_t *name, float width,
                          float height) {
  const bool made =
      hmi ? qmrHmiCreateSymbol(kHmiFile, name) : qmrLogicCreateSymbolNode(kLogicFile, name);
  if (!made)
    Fail("a symbol");
  library.SetSymbolSize(name, width, height);
  return Made(library.GetDefsSymbolNodeBySymbolName(name), "a symbol node");
}

// The HMI library: a tank with its water, a pump with its rotor and a valve.
void MakeHmiLibrary(CSvgHandler &library) {
  CSvgNodeSymbol *tank = NewSymbol(library, true, u"Tank", 80, 120);
  library.CreateRect(tank, u"shell", 0, 0, 80, 120, 0, 0, 0, kSteel, 1, kBlack, 1, 0, 0, nullptr);
  library.CreateRect(tank, u"water", 5, 60, 70, 55, 0, 0, 0, kWater, 1, nullptr, 0, 0, 0, nullptr);
  AddPin(library, tank, 80, 110, u"float", u"outflow");

  CSvgNodeSymbol *pump = NewSymbol(library, true, u"Pump", 60, 60);
  library.CreateCircle(pump, u"rotor", 25, 30, 30, 0, 0, 0, kPumpGrey, 1, kBlack, 1, 0, 0, nullptr);
  library.CreatePolygon(pump, u"arrow", u"20,18 45,30 20,42", 0, 0, 0, kBlack, 1, kBlack, 1, 0, 0,
                        nullptr);
  AddPin(library, pump, 0, 30, u"float", u"suction");
  AddPin(library, pump, 60, 30, u"float", u"discharge");

  CSvgNodeSymbol *valve = NewSymbol(library, true, u"Valve", 60, 40);
  library.CreatePolygon(valve, u"body", u"0,0 60,40 60,0 0,40", 0, 0, 0, kValveRed, 1, kBlack, 1, 0,
                        0, nullptr);
  AddPin(library, valve, 0, 20, u"float", u"in");
  AddPin(library, valve, 60, 20, u"float", u"out");
}

// The logic library: a source block with an output pin and a gain block with an input and an
// output pin.
void MakeLogicLibrary(CSvgHandler &library) {
  CSvgNodeSymbol *source = NewSymbol(library, false, u"Source", 80, 40);
  library.CreateRect(source, u"block", 0, 0, 80, 40, 0, 0, 0, kBlock, 1, kBlack, 1, 0, 0, nullptr);
  library.CreateText(source, u"label", 10, 25, 0, 0, u"Source", 0, 0, 0, u"Arial", 14, nullptr, 0,
                     0, 0, kBlack, 1, kBlack, 1, 0, 0, nullptr);
  AddPin(library, source, 80, 20, u"float", u"out");

  CSvgNodeSymbol *gain = NewSymbol(library, false, u"Gain", 80, 40);
  library.CreateRect(gain, u"block", 0, 0, 80, 40, 0, 0, 0, kBlock, 1, kBlack, 1, 0, 0, nullptr);
  library.CreateText(gain, u"label", 18, 25, 0, 0, u"Gain", 0, 0, 0, u"Arial", 14, nullptr, 0, 0, 0,
                     kBlack, 1, kBlack, 1, 0, 0, nullptr);
  AddPin(library, gain, 0, 20, u"float", u"in");
  AddPin(library, gain, 80, 20, u"float", u"out");
}

CSvgNodeBase *AddText(CSvgHandler &page, const char16_t *id, float x, float y, const char16_t *text,
                      float size) {
  // The page's texts draw their glyphs with their stroke.
  return Made(page.CreateText(nullptr, id, 0, 0, 0, 0, text, x, y, 0, u"Arial", size, nullptr, 0, 0,
                              0, kBlack, 1, kBlack, 1, 0, 0, nullptr),
              "a text");
}

// A text that shows a variable's value.
void AddValueText(CSvgHandler &page, const char16_t *id, float x, float y,
                  const char16_t *variable) {
  CSvgNodeBase *text = AddText(page, id, x, y, u"0", 24);
  Set(page, text, u"interface", u"true");
  Set(page, text, u"variable", variable);
}

CSvgNodeUse *Place(CSvgHandler &page, const char16_t *id, const char16_t *symbol,
                   const char16_t *kind, float x, float y) {
  return Made(page.CreateUse(nullptr, id, 0, 0, symbol, kind, x, y, 0), "a symbol instance");
}

// A link from the pin of one instance to the pin of another, routed as the link tool routes it.
void Join(CSvgHandler &page, CSvgNodeUse *from, const char16_t *fromPin, CSvgNodeUse *to,
          const char16_t *toPin, float x, float y, const char16_t *points) {
  CSvgNodePgPin *start = page.GetPinObjectByName(from, fromPin);
  CSvgNodePgPin *end = page.GetPinObjectByName(to, toPin);
  if (start == nullptr || end == nullptr) {
    Fail("a pin of a link");
    return;
  }
  CSvgNodePoly *line =
      Made(page.CreateLinkAndLine(nullptr, points, x, y, 0, from, start, u"logic_svg", u""),
           "a link line");
  if (line != nullptr && !page.UpdateLinkAndLine(line, to, end))
    Fail("the end of a link");
}

// The picture page: the plant drawn with the HMI symbols, the level and flow values with their
// scripts, a trend of the level and a logic chain of the logic symbols.
void MakePage(CSvgHandler &page) {
  CSvgNodeBase *root = page.GetRootObject();
  if (!page.AddPgAttribute(root, u"level", u"float", u"0", u"tank level in percent"))
    Fail("the page variable");
  if (!page.AddPgAttribute(root, u"setpoint", u"float", u"50", u"level below which the pump runs"))
    Fail("the setpoint variable");

  CSvgNodeBase *heading = AddText(page, u"heading", 40, 50, u"Plant", 28);
  qmrSetLuaScriptByNode(&page, heading, u"_ontaskview", kLevelScript);

  Place(page, u"tank1", u"Tank", u"hmi", 60, 100);
  Place(page, u"pump1", u"Pump", u"hmi", 200, 180);
  Place(page, u"valve1", u"Valve", u"hmi", 320, 190);
  AddText(page, u"levelLabel", 60, 270, u"level", 16);
  AddValueText(page, u"levelText", 60, 300, u"#level");
  qmrSetJavaScriptByNode(&page, page.GetObjectById(root, u"levelText", 0), u"_ontaskview",
                         kWaterScript);
  AddText(page, u"flowLabel", 200, 270, u"flow", 16);
  AddValueText(page, u"flowText", 200, 300, u"#flow");
  qmrSetJavaScriptByNode(&page, page.GetObjectById(root, u"flowText", 0), u"_ontaskview",
                         kFlowScript);
  // The setpoint is typed into an edit box bound to it while the plant runs.
  AddText(page, u"setpointLabel", 320, 270, u"setpoint", 16);
  CSvgNodeBase *setpoint =
      Made(page.CreateEditbox(nullptr, u"setpointBox", 0, 0, 100, 34, 320, 280), "the edit box");
  Set(page, setpoint, u"fill", u"rgb(255,255,255)");
  Set(page, setpoint, u"interface", u"true");
  Set(page, setpoint, u"variable", u"#setpoint");

  auto *trend = static_cast<CSvgNodePgTrend *>(
      Made(page.CreateTrend(nullptr, u"levelTrend", 0, 0, 550, 300, 460, 40, 0, nullptr, 1, nullptr,
                            0, 0, 0, nullptr),
           "the trend"));
  if (trend != nullptr) {
    Set(page, trend, u"trend-flow", u"on");
    Set(page, trend, u"yview-min", u"0");
    Set(page, trend, u"yview-max", u"100");
    Set(page, Made(page.GetObjectById(trend, u"title", DEF_NODE_PG_TRENDTITLE), "the trend title"),
        u"title", u"Tank level");
    Set(page, Made(page.AddTrendSeries(trend, u"levelSeries"), "the series"), u"variable",
        u"#level");
  }

  CSvgNodeUse *source = Place(page, u"source1", u"Source", u"logic_svg", 60, 400);
  CSvgNodeUse *gain = Place(page, u"gain1", u"Gain", u"logic_svg", 260, 400);
  Join(page, source, u"out", gain, u"in", 140, 420, u"0,0 120,0");
}

void MakeScene(CX3DHandler *scene) {
  Made(qmrCreate3DCylinder(scene, u"tank", 2, 1, 24, 0, 1, 0), "the 3D tank");
  Made(qmrCreate3DBox(scene, u"pump", 0.8f, 2, 0.4f, 0), "the 3D pump");
}

// Loads a copy of the project (a load writes the project's databases beside its file), as the
// program opens it.
int Check(const char *projectFile) {
  const std::filesystem::path original = std::filesystem::absolute(projectFile);
  std::string pattern = (std::filesystem::temp_directory_path() / "make-example-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "make_example: no temporary folder\n");
    return 1;
  }
  const std::filesystem::path copy = std::filesystem::path(pattern) / "project";
  std::error_code failed;
  std::filesystem::copy(original.parent_path(), copy, std::filesystem::copy_options::recursive,
                        failed);
  if (failed)
    Fail("the project could not be copied");
  qmrSetWidgetProject();
  CQMRProject *project = qmrCreateProject(nullptr);
  qmrSetCallBackDebugMessage(&Heard);
  {
    qm::ScriptedAnswerer boxes;
    if (!failed && !qmrLoadProjectFile(qm::FromUtf8((copy / original.filename()).string())))
      Fail("the project does not load");
    const int pages = qmrGetPageList() != nullptr ? qmrGetPageList()->count : 0;
    if (pages == 0 || qmrGetHmiList() == nullptr || qmrGetLogicList() == nullptr)
      Fail("the project has no pages or libraries");
    for (const qm::ScriptedAnswerer::Message &box : boxes.Messages())
      std::fprintf(stderr, "make_example: message box: %s\n", qm::ToUtf8(box.text).c_str());
    if (!boxes.Messages().empty())
      Fail("the load showed message boxes");
  }
  qmrCloseProjectFile();
  qmrDestoryProject(project);
  std::filesystem::remove_all(pattern, failed);
  return g_failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == "--check")
    return Check(argv[2]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_example PARENT WWW | --check PROJECT.qmrp\n");
    return 2;
  }
  CString error;
  const CString projectFile =
      CreateNewProject(qm::FromUtf8(argv[1]), kName, qm::FromUtf8(argv[2]), error);
  if (projectFile.IsEmpty()) {
    std::fprintf(stderr, "make_example: %s\n", qm::ToUtf8(error).c_str());
    return 1;
  }
  // Message boxes of the library answer their default and are printed: there is no one to ask.
  qmrSetWidgetProject();
  CQMRProject *project = qmrCreateProject(nullptr);
  if (!qmrLoadProjectFile(projectFile)) {
    std::fprintf(stderr, "make_example: the new project does not load\n");
    return 1;
  }
  qmrSetCallBackDebugMessage(&Heard);
  if (!qmrAddGlobalVariable(u"global\\global.svg", u"flow", u"int", u"0", u"pumped volume"))
    Fail("the global variable");

  CSvgHandler *hmi = Made(qmrNewSvgHmiFile(kHmiFile), "the HMI library");
  CSvgHandler *logic = Made(qmrNewSvgLogicFile(kLogicFile, 0), "the logic library");
  if (hmi != nullptr)
    MakeHmiLibrary(*hmi);
  if (logic != nullptr)
    MakeLogicLibrary(*logic);
  CSvgHandler *page = Made(qmrNewSvgPageFile(kPageFile), "the picture page");
  if (page != nullptr)
    MakePage(*page);
  CX3DHandler *scene = Made(qmrNewX3DPageFile(kScene), "the 3D page");
  if (scene != nullptr)
    MakeScene(scene);
  // The scripts above were posted: the first save below runs them first, in their order.
  for (CSvgHandler *file : {hmi, logic, page, qmrGetGlobalClass(u"global\\global.svg")})
    if (file != nullptr && !qmrSaveSvgFile(file, u""))
      Fail("a file was not saved");
  if (scene != nullptr && !qmrSaveX3DFile(scene, u""))
    Fail("the 3D page was not saved");
  if (!qmrExportWebStyleSvg(u"web\\overview.svg", kPageFile))
    Fail("the web export");
  if (!qmrSaveProjectFile())
    Fail("the project file was not saved");
  qmrCloseProjectFile();
  qmrDestoryProject(project);
  // The databases are the project's running state, made again by every load: not part of it.
  std::error_code ignored;
  for (const char *state : {"db", "cache"})
    std::filesystem::remove_all(qm::NativePath(projectFile).parent_path() / state, ignored);
  return g_failed ? 1 : 0;
}

/*
 * Sets up a project with struct types and symbol libraries, then loads pages against them. The
 * constructor makes its project the active one, copies in the struct types, which are parsed once
 * per process, and loads both libraries from the fixtures folder. A failed load there aborts the
 * run, while a page that does not load only makes Read return null. WriteInput turns raw input
 * into files and returns the path to hand to Read.
 */
#include "tests/fuzz/PageWorld.h"
#include "tests/support/TreePaths.h"

#include "sdk/svg/HeaderParser.h"
#include "sdk/svg/StructRegistry.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qm::fuzz {

namespace {

const std::string kFixtures = QM_FIXTURES_DIR;
const std::string kFuzzSupport = std::string(QM_SOURCE_DIR) + "/tests/fuzz/support/";

[[noreturn]] void SetUpFailed(const char *what) {
  std::fprintf(stderr, "fuzz: cannot set up the page world: %s\n", what);
  std::abort();
}

void LoadLibrary(CSvgHandler *page, const char *fixture, ProjectFileKind kind) {
  // A null page, from a lookup that found no library, ends in the same abort as a failed load.
  if (page == nullptr || !page->LoadSvgFile(qm::FromUtf8(kFixtures + "/pages/" + fixture), kind))
    SetUpFailed(fixture);
  page->InitSvgObject(page->GetRootObject(), page->GetRootObject());
}

// The struct types of symbols.h, read once: reading them for every input would take most of
// the harnesses' time.
const std::vector<StructItem> &SymbolTypes() {
  static const std::vector<StructItem> types = [] {
    CQMRProject project;
    CHeaderParser parser(&project);
    const CString key = u"task\\fuzz\\symbols.h";
    if (!parser.LoadHeaderFile(qm::FromUtf8(kFuzzSupport + "symbols.h"), key,
                               project.GetStructRegistry()))
      SetUpFailed("symbols.h");
    std::vector<StructItem> items;
    // Copied by value, because the registry belongs to the local project, which is gone once the
    // lambda returns.
    for (const StructItem *item : project.GetStructRegistry().GetStructListByFile(key))
      items.push_back(*item);
    return items;
  }();
  return types;
}

} // namespace

PageWorld::PageWorld() {
  SetActiveProject(&m_project);
  for (const StructItem &item : SymbolTypes())
    if (!m_project.GetStructRegistry().AddStruct(item))
      SetUpFailed("the struct types");
  // The key registered here must match the one looked up next; the content comes from the fixture.
  m_logic.AddLogicFile(u"xlink:href", u"library\\logic\\symbols_logic.svg");
  LoadLibrary(m_logic.GetLogicClass(u"library\\logic\\symbols_logic.svg"), "symbols_logic.svg",
              ProjectFileKind::LogicLibrary);
  m_hmi.AddHmiFile(u"xlink:href", u"library\\hmi\\symbols_hmi.svg");
  LoadLibrary(m_hmi.GetHmiClass(u"library\\hmi\\symbols_hmi.svg"), "symbols_hmi.svg",
              ProjectFileKind::HmiLibrary);
}

PageWorld::~PageWorld() {
  // Runs before the members are destroyed, so the active project never points at a dead one.
  SetActiveProject(nullptr);
}

std::filesystem::path PageWorld::WriteInput(const std::filesystem::path &folder,
                                            std::string_view input) {
  std::filesystem::create_directories(folder);
  const std::size_t mark = input.find(kSideFileMark);
  const std::filesystem::path page = folder / "page.svg";
  const std::filesystem::path side = folder / "page.dat";
  // Without a mark, npos makes this the whole input. For "ab", the mark and "cd", the page gets
  // "ab" and the side file "cd".
  WriteFile(page, input.substr(0, mark));
  // The folder may be reused, so a side file left by an earlier input has to go.
  if (mark == std::string_view::npos)
    std::filesystem::remove(side);
  else
    WriteFile(side, input.substr(mark + kSideFileMark.size()));
  return page;
}

std::unique_ptr<CSvgHandler> PageWorld::Read(const std::filesystem::path &path) {
  auto page = std::make_unique<CSvgHandler>();
  // The page is handed pointers to this world's members, so destroy it before the world.
  page->SetProjectClass(&m_project);
  page->SetLogicClass(&m_logic);
  page->SetHmiClass(&m_hmi);
  if (!page->LoadSvgFile(PathText(path), ProjectFileKind::Picture))
    return nullptr;
  page->InitSvgObject(page->GetRootObject(), page->GetRootObject());
  return page;
}

} // namespace qm::fuzz

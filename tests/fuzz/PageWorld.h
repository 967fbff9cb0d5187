#pragma once
// What the page harnesses read pages in, made afresh for each input (so that nothing of one
// input stays for the next, and reports do not pile up): the active project, its
// struct types (support/symbols.h, read by the header parser) and its logic and HMI symbol
// libraries (the symbol fixtures of the page tests).
//
// An input is a page file, optionally followed by kSideFileMark and the bytes of its side file.
#include "platform/String.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace qm::fuzz {

inline constexpr std::string_view kSideFileMark = "\n--side-file--\n";

class PageWorld {
public:
  PageWorld();
  PageWorld(const PageWorld &) = delete;
  PageWorld &operator=(const PageWorld &) = delete;
  ~PageWorld();

  // Writes input as folder/page.svg and, when it has a side part, folder/page.dat (else no
  // side file); the folder is made when missing. Returns the page's path.
  std::filesystem::path WriteInput(const std::filesystem::path &folder, std::string_view input);
  // A page read from path as a page of kind 0 and bound as the page reader leaves it; null
  // when it does not load.
  std::unique_ptr<CSvgHandler> Read(const std::filesystem::path &path);

private:
  CQMRProject m_project;
  CDataLogicHandler m_logic{&m_project};
  CDataHmiHandler m_hmi{&m_project};
};

} // namespace qm::fuzz

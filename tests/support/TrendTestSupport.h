#pragma once
// Test helper: a node written into a page file under the root and read back by a page load.
#include "platform/String.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <string>

class TrendTestPage : public CSvgHandler {
public:
  TrendTestPage() { m_pRootObject = CreateSvgObjectType(DEF_NODE_SVG, nullptr); }
};

// Saves a page whose root holds the node (made by this page's factory, now owned by the page)
// and loads the file into loaded; returns the loaded root's first child, or null.
inline CSvgNodeBase *ReloadThroughPage(TrendTestPage &page, CSvgNodeBase *node,
                                       CSvgHandler &loaded) {
  const qm::test::TempFolder folder("trend-page");
  const CString path = qm::FromUtf8((folder.Path() / "page.svg").string());
  page.InsertObjectTail(page.GetRootObject(), node);
  CSvgNodeBase *child = nullptr;
  if (page.SaveSvgFile(path) && loaded.LoadSvgFile(path, ProjectFileKind::Picture) &&
      loaded.GetRootObject() != nullptr)
    child = loaded.GetRootObject()->GetFirstChild();
  return child;
}

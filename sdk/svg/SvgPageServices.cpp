/*
 * Writes the variables of the global pages as pg-attribute elements, and makes each page's history
 * through one process-wide factory. SetPageHistoryFactory replaces the factory, and
 * CreatePageHistory uses the one stored last.
 */
#include "sdk/svg/SvgPageServices.h"

#include "platform/File.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"

#include <atomic>
#include <cassert>

namespace {

std::atomic<PageHistoryFactory> g_historyFactory{nullptr};

CString Quoted(const char16_t *name, const CString &value) {
  return u"\t" + CString(name) + u"=\"" + CSvgNodeBase::EscapeXml(value) + u"\"\n";
}

} // namespace

void CPageGlobalServices::WriteWebVariables(qm::Writer &file) const {
  std::vector<CSvgNodeBase *> variables;
  ForEachGlobalPage([&](CSvgHandler &page) {
    page.GetSubNodeListByNodeName(page.GetRootObject(), u"pg-attribute", variables);
    for (CSvgNodeBase *variable : variables) {
      file.WriteText(u"<pg-attribute\n" + Quoted(u"id", variable->Get_id()) +
                     Quoted(u"type", variable->Get_type()));
      // Adds its attributes to the tag still open after id and type; the ">" follows only then.
      variable->SaveAttribute(&file, u"");
      file.WriteText(u">\n</" + CString(variable->Get_pg_nodename()) + u">\n");
    }
    // True asks for the next page, so the visit covers them all.
    return true;
  });
}

void SetPageHistoryFactory(PageHistoryFactory factory) {
  g_historyFactory.store(factory);
}

std::unique_ptr<CPageHistory> CreatePageHistory(CSvgHandler *page) {
  const PageHistoryFactory factory = g_historyFactory.load();
  // The project layer registers its maker before any page is made.
  assert(factory != nullptr);
  // Where NDEBUG removes the assert, an unregistered factory gives a null history instead of a
  // call through null.
  return factory != nullptr ? factory(page) : nullptr;
}

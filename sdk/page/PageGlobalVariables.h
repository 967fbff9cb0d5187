#pragma once
// What a page's browser copy asks of the global definitions files, whatever the page's kind.
namespace qm {
class Writer;
}

class CPageGlobalVariables {
public:
  virtual ~CPageGlobalVariables() = default;
  // Writes the page variables of every global definitions file, in list order, as the
  // "pg-attribute" elements a browser copy of a page carries.
  virtual void WriteWebVariables(qm::Writer &file) const = 0;
};

#pragma once
// Loads one XML file (a page, a project, a 3D scene) into a DOM for its caller to walk, and
// tells the user when the file is not well-formed. A loader serves one load; the caller keeps
// it for as long as it uses the document.
#include "platform/String.h"
#include "platform/Xml.h"

#include <memory>

class CXmlDomLoader {
public:
  CXmlDomLoader() = default;
  CXmlDomLoader(const CXmlDomLoader &) = delete;
  CXmlDomLoader &operator=(const CXmlDomLoader &) = delete;
  ~CXmlDomLoader() { Close(); }

  // The document of the file, owned by the loader until Close; null when the file cannot be
  // read (silently) or is not well-formed (after the message box "Failed to load DOM from
  // xml. %s\n" with the parser's reason).
  qm::XmlDocument *Load(const CString &path);
  // Releases the document and the parse error of a failed load.
  void Close();
  // The parse error of the last failed load; null when there is none.
  const qm::XmlParseError *GetParseError() const { return m_parseError.get(); }

private:
  std::unique_ptr<qm::XmlDocument> m_document;
  std::unique_ptr<qm::XmlParseError> m_parseError;
};

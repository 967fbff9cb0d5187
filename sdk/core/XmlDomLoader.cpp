/*
 * Parses into a local document that the loader takes over only on success. Each load closes the
 * previous one first, so pointers from an earlier load dangle afterwards, even when the new load
 * fails.
 */
#include "sdk/core/XmlDomLoader.h"

#include "sdk/core/Notice.h"

qm::XmlDocument *CXmlDomLoader::Load(const CString &path) {
  Close();
  auto document = std::make_unique<qm::XmlDocument>();
  switch (document->LoadFile(path)) {
  case qm::XmlLoadStatus::Ok:
    m_document = std::move(document);
    return m_document.get();
  case qm::XmlLoadStatus::ReadError:
    return nullptr;
  case qm::XmlLoadStatus::ParseError:
    break;
  }
  m_parseError = std::make_unique<qm::XmlParseError>(document->GetError());
  CString text;
  text.Format(u"Failed to load DOM from xml. %s\n", m_parseError->Describe());
  ShowNotice(text);
  return nullptr;
}

void CXmlDomLoader::Close() {
  m_document.reset();
  m_parseError.reset();
}

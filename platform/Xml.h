#pragma once
// XML files and texts loaded into a pugixml DOM. The encoding is found from the data (UTF-16
// with a byte order mark, UTF-8 with or without one), white-space-only text is dropped, the
// entities the DOCTYPE declares are replaced (within bounds), and no external DTD, schema or
// external entity is read. A failed parse keeps the parser's reason with the
// line and column where it stopped.
#include "platform/String.h"

#include <pugixml.hpp>

#include <cstddef>

namespace qm {

enum class XmlLoadStatus {
  Ok,
  ReadError,  // the file could not be opened or read
  ParseError, // the data is not well-formed XML
};

struct XmlParseError {
  CString reason; // the parser's description of the fault
  int line = 0;   // 1-based; 0 when unknown
  int column = 0; // 1-based, in characters; 0 when unknown

  // The reason followed by the place, as shown to users.
  CString Describe() const;
};

class XmlDocument {
public:
  // Loads the file at a system path, replacing any earlier content.
  XmlLoadStatus LoadFile(const CString &path);
  // Loads a text held in memory.
  XmlLoadStatus LoadText(const CString &text);
  // Loads raw file data, its encoding found from its first bytes.
  XmlLoadStatus LoadBytes(const void *data, std::size_t size);

  // What went wrong in the last failed load.
  const XmlParseError &GetError() const { return m_error; }

  pugi::xml_document &Dom() { return m_dom; }
  const pugi::xml_document &Dom() const { return m_dom; }
  // The document element; an empty node when nothing is loaded.
  pugi::xml_node Root() const { return m_dom.document_element(); }

private:
  XmlLoadStatus Load(const void *data, std::size_t size, pugi::xml_encoding encoding);
  XmlLoadStatus Finish(const pugi::xml_parse_result &result, const void *data, std::size_t size);

  pugi::xml_document m_dom;
  XmlParseError m_error;
};

} // namespace qm

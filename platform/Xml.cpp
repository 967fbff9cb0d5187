/*
 * Loads XML into a pugixml DOM and turns a parser fault into a reason with line and column.
 * LoadFile reads the bytes and passes them to LoadBytes; that and LoadText meet in Load, which
 * parses once and, if entities may be declared, expands them and parses the result again. Finish
 * closes both ways, filling m_error and emptying the DOM on a fault.
 */
#include "platform/Xml.h"

#include "platform/File.h"
#include "platform/Utf.h"
#include "platform/XmlEntities.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

namespace {

// The data as pugixml parses it: UTF-8, so that the parser's offset indexes into it.
std::optional<std::string> ParsedForm(const void *data, std::size_t size,
                                      pugi::xml_encoding encoding) {
  const auto *bytes = static_cast<const unsigned char *>(data);
  switch (encoding) {
  case pugi::encoding_utf8:
    return std::string(reinterpret_cast<const char *>(bytes), size);
  case pugi::encoding_utf16_le:
  case pugi::encoding_utf16_be:
  case pugi::encoding_utf16: {
    // Anything but the big-endian form is read low byte first: 3C 00 gives U+003C, as 00 3C does
    // in big-endian order.
    const bool big = encoding == pugi::encoding_utf16_be;
    // The division drops an odd last byte, so the loop never reads past the data.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      const unsigned lo = bytes[2 * i + (big ? 1 : 0)];
      const unsigned hi = bytes[2 * i + (big ? 0 : 1)];
      units[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return Utf16ToUtf8(units);
  }
  default:
    // Without a UTF-8 form, Load keeps its first parse and Finish leaves the place at 0, unknown.
    return std::nullopt;
  }
}

// Line and column (1-based, in characters) of a byte offset into UTF-8 text.
void PlaceOf(const std::string &text, std::ptrdiff_t offset, int &line, int &column) {
  const std::size_t end =
      std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      ++line;
      column = 1;
    } else if ((ch & 0xC0) != 0x80) {
      ++column;
    }
  }
}

// Whether the data may declare an entity: "<!ENTITY" in UTF-8 or in either order of UTF-16.
bool MayDeclareEntities(const void *data, std::size_t size) {
  const std::string_view bytes(static_cast<const char *>(data), size);
  if (bytes.find("<!ENTITY") != std::string_view::npos)
    return true;
  // Each letter followed by a zero byte is the little-endian form; dropping the last zero and
  // putting one in front gives the big-endian one. A match inside a comment costs only the closer
  // look by ExpandDeclaredEntities.
  std::string wide;
  for (const char c : std::string_view("<!ENTITY")) {
    wide += c;
    wide += '\0';
  }
  return bytes.find(wide) != std::string_view::npos ||
         bytes.find(wide.substr(0, wide.size() - 1).insert(0, 1, '\0')) != std::string_view::npos;
}

} // namespace

CString XmlParseError::Describe() const {
  CString text = reason;
  if (line > 0)
    text.AppendFormat(u" (line %d, column %d)", line, column);
  return text;
}

XmlLoadStatus XmlDocument::LoadFile(const CString &path) {
  // Emptied before the file is opened, so that a read error does not leave the earlier document in
  // place.
  m_dom.reset();
  m_error = XmlParseError();
  BinaryFile file;
  if (!FileExists(path) || !file.Open(path, BinaryFile::Mode::Read)) {
    m_error.reason = u"Cannot open the file.";
    return XmlLoadStatus::ReadError;
  }
  const std::int64_t size = file.Size();
  const auto bytes = static_cast<std::size_t>(std::max<std::int64_t>(size, 0));
  // Left uninitialised: the read fills every byte, and pages and scenes run to megabytes.
  const std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(bytes);
  // A negative size was raised to 0 for the allocation and is refused here; a short read fails
  // too, as the rest of the buffer would be uninitialised.
  if (size < 0 || file.Read(data.get(), bytes) != bytes) {
    m_error.reason = u"Cannot read the file.";
    return XmlLoadStatus::ReadError;
  }
  return LoadBytes(data.get(), bytes);
}

XmlLoadStatus XmlDocument::LoadText(const CString &text) {
  const std::size_t size = static_cast<std::size_t>(text.GetLength()) * sizeof(char16_t);
  // The units are in the machine's own byte order, so the encoding is named and not guessed from
  // the data.
  return Load(text.GetString(), size, pugi::encoding_utf16);
}

XmlLoadStatus XmlDocument::LoadBytes(const void *data, std::size_t size) {
  return Load(data, size, pugi::encoding_auto);
}

XmlLoadStatus XmlDocument::Load(const void *data, std::size_t size, pugi::xml_encoding encoding) {
  m_error = XmlParseError();
  // This parse is needed even when a second follows, since its result tells which encoding was
  // found.
  const pugi::xml_parse_result result =
      m_dom.load_buffer(data, size, pugi::parse_default, encoding);
  if (!MayDeclareEntities(data, size))
    return Finish(result, data, size);
  // The parser leaves references to the entities a DOCTYPE declares as they stand: the text is
  // parsed again with them replaced.
  const std::optional<std::string> parsed = ParsedForm(data, size, result.encoding);
  if (!parsed)
    return Finish(result, data, size);
  const XmlEntityExpansion expansion = ExpandDeclaredEntities(*parsed);
  if (!expansion.refusal.empty()) {
    // The first parse may have succeeded with the references unreplaced; its DOM must not outlive
    // the refusal. No line is set, so Describe gives the reason alone.
    m_dom.reset();
    m_error.reason = FromUtf8(expansion.refusal);
    return XmlLoadStatus::ParseError;
  }
  if (!expansion.text)
    return Finish(result, data, size);
  const std::string &text = *expansion.text;
  // Finish gets the expanded text, as the parser's offset now counts in it and not in the original
  // data.
  return Finish(
      m_dom.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8),
      text.data(), text.size());
}

XmlLoadStatus XmlDocument::Finish(const pugi::xml_parse_result &result, const void *data,
                                  std::size_t size) {
  if (result)
    return XmlLoadStatus::Ok;
  m_error.reason = FromUtf8(result.description());
  if (const std::optional<std::string> parsed = ParsedForm(data, size, result.encoding))
    PlaceOf(*parsed, result.offset, m_error.line, m_error.column);
  // pugixml keeps the part of the tree it built before a fault; the reset makes Root empty after a
  // failed load.
  m_dom.reset();
  return XmlLoadStatus::ParseError;
}

} // namespace qm

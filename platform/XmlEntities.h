#pragma once
// The general entities a document declares in its DOCTYPE's internal subset
// (<!ENTITY name "text">), replaced in its text as an XML processor replaces them, since the XML
// parser leaves a reference to them as it stands. External entities (SYSTEM, PUBLIC) are never
// read: their references stay as written. The replacement is bounded, so a document of entities
// that multiply each other, or that refer to themselves, is refused rather than read.
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// What the expansion gives: the text with the references replaced, or the reason it was
// refused.
struct XmlEntityExpansion {
  std::optional<std::string> text; // none when the document declares no entity, or on refusal
  std::string refusal;             // empty unless refused
};

// At most this many bytes of replaced text in a document, and this many references replaced.
inline constexpr std::size_t kMaxEntityExpansionBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxEntityReferences = 1000000;

// The UTF-8 text of a document with its declared internal entities replaced; no text when it
// declares none.
XmlEntityExpansion ExpandDeclaredEntities(std::string_view text);

} // namespace qm

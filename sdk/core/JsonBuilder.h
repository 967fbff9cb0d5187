#pragma once
// Builds one flat JSON object of string and array members as text, and reads a text of such
// objects back into name and value pairs.
#include "platform/String.h"

#include <vector>

class CJsonBuilder {
public:
  struct Pair {
    CString name;
    CString value;
  };

  CJsonBuilder() = default;

  // The text as the contents of a JSON string (RFC 8259): quote, backslash and control
  // characters escaped, everything else as it is.
  static CString Escape(const CString &text);

  // Appends a string member; name and value are escaped as JSON strings.
  void AddValue(const CString &name, const CString &value);
  // Appends an array member; the elements text is written between the brackets unchanged.
  void AddArray(const CString &name, const CString &elements);
  // "{ " + the members + " }".
  CString GetJson() const;
  // Replaces the pairs by one per "}"-separated piece of text: its second and fourth quoted
  // strings, escapes left as written. Always true.
  bool Parse(const CString &text);
  const std::vector<Pair> &GetPairs() const { return m_pairs; }

private:
  CString m_members;
  std::vector<Pair> m_pairs;
};

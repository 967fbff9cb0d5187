#pragma once
// Test helper: what a node's SaveAttribute writes, as UTF-16 text.
#include "platform/File.h"
#include "sdk/svg/SvgNodeBase.h"

#include <string>

inline std::u16string SavedText(CSvgNodeBase &node, const char16_t *prefix = u"") {
  qm::MemoryWriter out;
  node.SaveAttribute(&out, prefix);
  const auto &bytes = out.Bytes();
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

#pragma once
// Test helpers for the nodes of 3D pages: the saved text of a node, and a table check of its
// attributes through set, answer, save and clone.
#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// What the node's SaveAttribute writes, as UTF-16 text.
inline std::u16string SavedX3DText(CX3DNodeBase &node, const char16_t *indent = u"") {
  qm::MemoryWriter out;
  node.SaveAttribute(&out, indent);
  const auto &bytes = out.Bytes();
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

// The answer of GetAttribute for name: answered, type code and value text.
struct X3DAnswer {
  bool answered;
  int type;
  std::u16string text;
};

inline X3DAnswer AskX3D(CX3DNodeBase &node, const char16_t *name) {
  VariableStruct var;
  const bool answered = node.GetAttribute(name, &var);
  return {answered, var.type, var.value};
}

// One attribute case: the value set under name, the stored result seen by stored (may be
// empty), the answer for ask (name when null), the line the save adds or changes (without
// indent, tab and line feed; null when the saved text stays that of a fresh node) and whether
// a clone answers the same.
template <typename Node> struct X3DAttributeRow {
  const char16_t *name;
  const char16_t *value;
  std::function<void(Node &)> stored;
  const char16_t *ask;
  int type;
  const char16_t *answer;
  const char16_t *saved;
  bool cloned;
};

// Runs every row on a fresh node; beforeNode, when given, runs before each node is made (to seed
// what a constructor draws). Message boxes are answered and dropped.
template <typename Node>
void CheckX3DAttributeTable(const std::vector<X3DAttributeRow<Node>> &rows,
                            const std::function<void()> &beforeNode = {}) {
  const auto prepare = [&beforeNode] {
    if (beforeNode)
      beforeNode();
  };
  for (const X3DAttributeRow<Node> &row : rows) {
    SCOPED_TRACE(Utf8(row.name) + "=" + Utf8(row.value));
    qm::ScriptedAnswerer answerer;
    prepare();
    Node fresh;
    prepare();
    Node node;
    const std::u16string freshSaved = SavedX3DText(fresh);
    EXPECT_TRUE(node.SetAttribute(row.name, row.value));
    if (row.stored)
      row.stored(node);
    const char16_t *ask = row.ask != nullptr ? row.ask : row.name;
    const X3DAnswer answer = AskX3D(node, ask);
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.type, row.type);
    if (row.answer != nullptr) {
      EXPECT_EQ(answer.text, std::u16string(row.answer));
    }
    const std::u16string saved = SavedX3DText(node);
    if (row.saved == nullptr) {
      EXPECT_EQ(saved, freshSaved);
    } else {
      EXPECT_NE(saved.find(u"\t" + std::u16string(row.saved) + u"\n"), std::u16string::npos)
          << Utf8(saved.c_str());
    }
    prepare();
    Node clone;
    clone.Clone(&node);
    const X3DAnswer cloned = AskX3D(clone, ask);
    if (row.cloned) {
      EXPECT_EQ(cloned.text, answer.text);
    } else {
      EXPECT_EQ(cloned.text, AskX3D(fresh, ask).text);
    }
  }
}

#pragma once
// Reads a JSON text the system wrote with jsoncpp, so that tests check it as a browser would.
#include "platform/String.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

namespace qm::test {

// The parsed text; a text jsoncpp refuses fails the test and gives null.
inline Json::Value ParseJson(const CString &text) {
  const std::string utf8 = ToUtf8(text);
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors)) << errors;
  return root;
}

} // namespace qm::test

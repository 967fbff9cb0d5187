// jsoncpp: a document parsed, changed and written back.
#include <json/json.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// The reader gets a begin and an end pointer, so the text is bounded by its size. On failure it
// returns false and describes the problem in errors.
bool Parse(const std::string &text, Json::Value &root, std::string &errors) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

TEST(JsoncppProbe, ParsesAndWritesADocument) {
  const std::string text =
      R"({"RESULT": "OK", "RESULT_CODE": 0, "values": [1.5, -2, true, null], "이름": "값"})";
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(Parse(text, root, errors)) << errors;
  EXPECT_EQ(root["RESULT"].asString(), "OK");
  EXPECT_EQ(root["RESULT_CODE"].asInt(), 0);
  ASSERT_TRUE(root["values"].isArray());
  ASSERT_EQ(root["values"].size(), 4u);
  EXPECT_DOUBLE_EQ(root["values"][0].asDouble(), 1.5);
  EXPECT_EQ(root["values"][1].asInt(), -2);
  EXPECT_TRUE(root["values"][2].asBool());
  EXPECT_TRUE(root["values"][3].isNull());
  EXPECT_EQ(root["이름"].asString(), "값");

  // A line break and quotes cannot stand raw inside a JSON string, so the writer has to escape
  // them; the raw literal searched for below holds the escaped form.
  root["MESSAGE"] = "line\n\"quoted\"";
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  // Without this the writer would turn the Korean letters into Unicode escapes and the search for
  // them would fail.
  writer["emitUTF8"] = true;
  const std::string written = Json::writeString(writer, root);
  EXPECT_NE(written.find(R"("MESSAGE":"line\n\"quoted\"")"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("이름":"값")"), std::string::npos) << written;

  Json::Value again;
  ASSERT_TRUE(Parse(written, again, errors)) << errors;
  // Compares the whole tree, so any member lost or altered on the way out and back shows.
  EXPECT_EQ(again, root);
}

TEST(JsoncppProbe, RejectsBrokenText) {
  for (const char *text : {"{\"a\": }", "[1, 2", "{\"a\" 1}", ""}) {
    // Fresh for each text, so a message left from an earlier case cannot satisfy the check on
    // errors.
    Json::Value root;
    std::string errors;
    EXPECT_FALSE(Parse(text, root, errors)) << text;
    EXPECT_FALSE(errors.empty()) << text;
  }
}

} // namespace

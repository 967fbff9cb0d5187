#include "sdk/db/FlatJsonObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a text gives, one entry per call: "name=value" for a pair, "!" for a malformed piece.
std::vector<CString> Read(const CString &text, int stopAfter = -1) {
  std::vector<CString> calls;
  int pairs = 0;
  ReadFlatObject(
      text,
      [&](const CString &name, const CString &value) {
        calls.push_back(name + u"=" + value);
        return ++pairs != stopAfter;
      },
      [&] { calls.push_back(u"!"); });
  return calls;
}

struct ReadCase {
  const char16_t *text;
  std::vector<CString> calls;
};

TEST(FlatJsonObject, ReadsJsonObjectsAndTheDevicesOlderForms) {
  const ReadCase cases[] = {
      // Flat JSON objects, as jsoncpp reads them.
      {u"{\"@P.x\":\"1\",\"@P.s\":\"a,b:c\"}", {u"@P.x=1", u"@P.s=a,b:c"}},
      {u"{\"b\":\"1\",\"a\":\"2\"}", {u"b=1", u"a=2"}},
      {u"{\"n\":1.50,\"t\":true,\"z\":null,\"e\":-2e3}",
       {u"n=1.50", u"t=true", u"z=null", u"e=-2e3"}},
      {u"{\"s\":\"say \\\"hi\\\"\\n\",\"\\u00e9\":\"\"}", {u"s=say \"hi\"\n", u"\u00e9="}},
      {u"{ \"a\" : \"1\" ,\n \"b\":\"\u00fc\" }", {u"a=1", u"b=\u00fc"}},
      {u"{}", {}},
      {u"", {}},
      // Texts that are no flat JSON object, read piece by piece.
      {u"\"@K1.x\":\"9\",\"@P.gone\":\"1\"", {u"@K1.x=9", u"@P.gone=1"}},
      {u"devicekey:K1", {u"devicekey=K1"}},
      {u"{ broken, \"a\":\"5\" ,, :x, \"b\":\"6\" }", {u"!", u"a=5", u"!", u"b=6"}},
      {u"{\"a\":\"1\",\"a\":\"2\"}", {u"a=1", u"a=2"}},
      {u"{\"a\":\"1\",}", {u"a=1"}},
      {u"{\"a\":[1,2],\"b\":\"3\"}", {u"a=[1", u"!", u"b=3"}},
      {u"{\"a\":{\"b\":\"1\"}}", {u"a={\"b\":\"1"}},
      {u"{{\"a\":\"1\"}}}", {u"a=1"}},
  };
  for (const ReadCase &c : cases)
    EXPECT_EQ(Read(c.text), c.calls) << qm::ToUtf8(c.text);
}

TEST(FlatJsonObject, APairAnsweringFalseEndsTheReading) {
  for (const char16_t *text : {u"{\"a\":\"1\",\"b\":\"2\"}", u"a:1, b:2"})
    EXPECT_EQ(Read(text, 1), std::vector<CString>{u"a=1"}) << qm::ToUtf8(text);
}

TEST(FlatJsonObject, DeepNestingIsReadWithoutRecursion) {
  // A request body of a megabyte of brackets: jsoncpp stops at the second level.
  const CString open(u'[', 1 << 20);
  const CString text = u"{\"a\":" + open + u"}";
  EXPECT_EQ(Read(text), std::vector<CString>{u"a=" + open});
}

} // namespace

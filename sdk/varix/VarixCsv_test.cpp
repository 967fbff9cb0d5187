/*
 * Checks the CSV format in both directions: the exact bytes written, round trips, hand-written
 * files with irregular lines, and refusals. The fixture owns a temporary folder, and its helpers
 * read and write raw bytes there, so writer and reader can be tested apart from each other.
 * Expected messages are compared at the end of a test, in the order of the calls.
 */
#include "sdk/varix/VarixCsv.h"

#include "tests/support/TempFolder.h"
#include "tests/support/VarixTestSupport.h"

#include <fstream>
#include <sstream>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

class VarixCsvTest : public VarixTest {
protected:
  CString PathOf(const char *name) const { return qm::FromUtf8((m_folder.Path() / name).string()); }
  std::string Bytes(const char *name) const {
    // Binary mode matters here and in Write: text mode may translate line ends, and the tests
    // compare "\r\n" byte for byte.
    std::ifstream in(m_folder.Path() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const char *name, const std::string &bytes) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test opens the file for reading.
    std::ofstream(m_folder.Path() / name, std::ios::binary) << bytes;
  }

  qm::test::TempFolder m_folder{"qm_varix_csv"};
};

TEST_F(VarixCsvTest, WritesHeaderAndLinesWithCrLf) {
  const auto v = Make(2, {2, 2}, {1.5, 2, 3, 4.25});
  ASSERT_TRUE(VarixSaveCsv(*v, PathOf("a.csv")));
  EXPECT_EQ(Bytes("a.csv"), "double,[2][2]\r\n[0],1.5\r\n[1],2\r\n[2],3\r\n[3],4.25\r\n");
  ASSERT_TRUE(VarixSaveCsv(*Make(3, {2}, {1, 0}), PathOf("b.csv")));
  EXPECT_EQ(Bytes("b.csv"), "bool,[2]\r\n[0],true\r\n[1],false\r\n");
  ASSERT_TRUE(VarixSaveCsv(*Make(2, {}, {7}), PathOf("c.csv")));
  EXPECT_EQ(Bytes("c.csv"), "double,\r\n[0],7\r\n");
}

TEST_F(VarixCsvTest, RoundTripKeepsTypeShapeAndOrder) {
  struct Case {
    int type;
    Sizes shape;
    Doubles in;
    Doubles out;
  };
  // Floats and doubles are written with six significant digits, so 3.14159265 comes back as
  // 3.14159 and 123456789 as 123457000. Ints keep every digit, as the two limits of the 32-bit
  // range show.
  const Case cases[] = {
      {0,
       {2, 3},
       {1, -2, 3, 2147483647, -2147483648.0, 0},
       {1, -2, 3, 2147483647, -2147483648.0, 0}},
      {3, {3}, {1, 0, 1}, {1, 0, 1}},
      {2, {2}, {3.14159265, 1e-300}, {3.14159, 1e-300}},
      {1, {1, 2}, {0.1, 123456789}, {double(0.1f), double(123457000.0f)}},
      {2, {}, {42}, {42}},
  };
  for (const Case &c : cases) {
    Varix v;
    v.Create(c.type, c.shape);
    for (std::size_t i = 0; i < c.in.size(); ++i)
      v.Set_flat(c.in[i], static_cast<int>(i));
    // Set only to show that the name is not stored: the value read back has the default one.
    v.SetName(u"Named");
    ASSERT_TRUE(VarixSaveCsv(v, PathOf("round.csv")));
    const VarixCsvRead read = VarixReadCsv(PathOf("round.csv"));
    ASSERT_NE(read.value, nullptr);
    EXPECT_EQ(read.value->GetType(), c.type);
    EXPECT_EQ(read.value->GetShape(), c.shape);
    EXPECT_EQ(Values(*read.value), c.out);
    EXPECT_EQ(read.value->GetName(), u"NoName");
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixCsvTest, ReadingTable) {
  struct Case {
    const char *bytes;
    int type;
    Sizes shape;
    Doubles values;
  };
  // In the first row the line "[3],1" fills element 0, since only the order of lines counts. With
  // ",5" the first element stays 0, "[1],6" fills the second, and the third line is beyond the
  // count. Numbers are read up to the first unfit character, so " 12abc" gives 12 and "x" gives 0.
  const Case cases[] = {
      {"double,[3]\n[3],1\n[1],2\n[2],3\n", 2, {3}, {1, 2, 3}},
      {"int,[3]\r\n[0],5\r\n[1],6\r\n", 0, {3}, {5, 6, 0}},
      {" int ,[2]\n[0], 12abc\n[1],x\n", 0, {2}, {12, 0}},
      {"bool,[5]\n[0],TRUE\n[1],1\n[2], true\n[3],yes\n[4],true", 3, {5}, {1, 1, 0, 0, 1}},
      {"double,[2]\n,5\n[1],6\n[2],7\n", 2, {2}, {0, 6}},
      {"float,[1]\n[0],0.1", 1, {1}, {double(0.1f)}},
      {"double,\n[0],2.5\n", 2, {}, {2.5}},
  };
  for (const Case &c : cases) {
    Write("r.csv", c.bytes);
    const VarixCsvRead read = VarixReadCsv(PathOf("r.csv"));
    ASSERT_NE(read.value, nullptr) << c.bytes;
    EXPECT_EQ(read.value->GetType(), c.type) << c.bytes;
    EXPECT_EQ(read.value->GetShape(), c.shape) << c.bytes;
    EXPECT_EQ(Values(*read.value), c.values) << c.bytes;
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixCsvTest, RefusedFiles) {
  const CString path = PathOf("bad.csv");
  Write("bad.csv", "");
  // An empty file gives the nil result without a report, so it adds nothing to the list compared
  // at the end.
  VarixCsvRead read = VarixReadCsv(path);
  EXPECT_EQ(read.value, nullptr);
  EXPECT_FALSE(read.answersNothing);
  EXPECT_TRUE(Reports().empty());
  Write("bad.csv", ",double[2]\n");
  EXPECT_EQ(VarixReadCsv(path).value, nullptr);
  Write("bad.csv", "Double,[2]\n");
  read = VarixReadCsv(path);
  EXPECT_EQ(read.value, nullptr);
  // Only an unknown type name sets this flag; "Double" is unknown because case counts.
  EXPECT_TRUE(read.answersNothing);
  Write("bad.csv", "int,[0]\n");
  EXPECT_EQ(VarixReadCsv(path).value, nullptr);
  // 65536 * 65536 is 2^32, beyond an int count, and shares its message with the zero dimension
  // above.
  Write("bad.csv", "int,[65536][65536]\n");
  EXPECT_EQ(VarixReadCsv(path).value, nullptr);
  const CString missing = PathOf("missing/none.csv");
  EXPECT_EQ(VarixReadCsv(missing).value, nullptr);
  EXPECT_FALSE(VarixSaveCsv(*Make(2, {1}, {1}), missing));
  // A default-constructed value has no element type. Saving opens the file before it checks the
  // type, so the old contents are gone, as the empty Bytes below confirm.
  Varix none;
  EXPECT_FALSE(VarixSaveCsv(none, path));
  EXPECT_EQ(Bytes("bad.csv"), "");
  EXPECT_EQ(Reports(),
            (Strings{u"error : Could not open csv file. Shape and datatype unknown " + path + u".",
                     u"error : Could not open csv file(" + path + u"). Unknown data type.",
                     u"error : Could not open csv file. Shape unknown " + path + u".",
                     u"error : Could not open csv file. Shape unknown " + path + u".",
                     u"error : Could not open csv file. " + missing + u".",
                     u"error : Could not open csv file. " + missing + u".",
                     u"error : Could not save csv file(" + path + u"). not support datatype."}));
}

} // namespace

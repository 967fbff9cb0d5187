/*
 * Stores one array value as CSV text and reads it back. Saving builds the whole text in memory and
 * writes it in one call. Reading takes type and shape from the header line, creates the value from
 * them and then fills it line by line through LineReader, so the header has to be understood
 * before any element is touched. Refusals are reported with the path, except that an empty file
 * silently gives the nil result.
 */
#include "sdk/varix/VarixCsv.h"

#include "platform/File.h"
#include "platform/StringNumber.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/TextConvert.h"
#include "sdk/varix/VarixCreate.h"
#include "sdk/varix/VarixReport.h"

#include <string>

namespace {

// The index is the type code. The saver's range check and the reader's search both rely on these
// four entries and their order.
const char16_t *const kTypeNames[] = {u"int", u"float", u"double", u"bool"};

void ReportPath(const char16_t *pattern, const CString &path) {
  CString text;
  text.Format(pattern, path);
  ReportVarixMessage(text);
}

// Reads a file line by line, each without its "\n" and a "\r" before it.
class LineReader {
public:
  explicit LineReader(qm::BinaryFile &file) : m_file(file) {}

  bool Next(CString &line) {
    std::string bytes;
    bool any = false;
    while (true) {
      if (m_at == m_size) {
        m_size = m_file.Read(m_buffer, sizeof m_buffer);
        m_at = 0;
        if (m_size == 0)
          break;
      }
      const char c = m_buffer[m_at++];
      // Set before the test for '\n', so a blank line still counts as a line; only the end of the
      // file without further bytes answers false. A last line without '\n' is delivered too.
      any = true;
      if (c == '\n')
        break;
      bytes.push_back(c);
    }
    if (!any)
      return false;
    if (!bytes.empty() && bytes.back() == '\r')
      bytes.pop_back();
    line = AnsiToWide(bytes.c_str());
    return true;
  }

private:
  qm::BinaryFile &m_file;
  char m_buffer[8192];
  std::size_t m_at = 0;
  std::size_t m_size = 0;
};

} // namespace

bool VarixSaveCsv(const Varix &v, const CString &path) {
  qm::BinaryFile file;
  if (!file.Open(path, qm::BinaryFile::Mode::Write)) {
    ReportPath(u"error : Could not open csv file. %s.", path);
    return false;
  }
  // Guards the index into kTypeNames. The file is already open here, so a refused value leaves it
  // emptied.
  if (v.GetType() < 0 || v.GetType() > 3) {
    ReportPath(u"error : Could not save csv file(%s). not support datatype.", path);
    return false;
  }
  CString text;
  text.Format(u"%s,%s\r\n", kTypeNames[v.GetType()], VarixShapeText(v));
  for (int i = 0; i < v.GetCount(); ++i)
    text.AppendFormat(u"[%d],%s\r\n", i, v.GetValues(i));
  const std::string bytes = CStringToStdString(text);
  return file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

VarixCsvRead VarixReadCsv(const CString &path) {
  VarixCsvRead read;
  qm::BinaryFile file;
  if (!file.Open(path, qm::BinaryFile::Mode::Read)) {
    ReportPath(u"error : Could not open csv file. %s.", path);
    return read;
  }
  LineReader lines(file);
  CString header;
  if (!lines.Next(header))
    return read;
  // The search starts at 1, so a comma in first place does not count and an empty type name is
  // refused here.
  const int comma = header.Find(u',', 1);
  if (comma < 0) {
    ReportPath(u"error : Could not open csv file. Shape and datatype unknown %s.", path);
    return read;
  }
  CString typeName = header.Left(comma);
  typeName.Trim();
  int type = -1;
  for (int code = 0; code < 4; ++code)
    if (typeName == kTypeNames[code])
      type = code;
  if (type < 0) {
    ReportPath(u"error : Could not open csv file(%s). Unknown data type.", path);
    read.answersNothing = true;
    return read;
  }
  std::vector<int> shape;
  auto value = std::make_unique<Varix>();
  if (ParseArrayDimensions(header.Mid(comma + 1), shape) < 0 || !value->Create(type, shape)) {
    ReportPath(u"error : Could not open csv file. Shape unknown %s.", path);
    return read;
  }
  CString line;
  // The position of the line decides the element, not the number in its brackets. A line without a
  // usable comma still uses up its position and leaves that element 0.
  for (int j = 0; j < value->GetCount() && lines.Next(line); ++j) {
    const int at = line.Find(u',', 1);
    if (at < 0)
      continue;
    const CString element = line.Mid(at + 1);
    switch (type) {
    case 0:
      value->Set_flat(qm::ReadLong(element), j);
      break;
    case 1:
    case 2:
      value->Set_flat(qm::ReadDouble(element), j);
      break;
    default:
      // The comparison is exact: " true" with a leading space is stored as 0.
      value->Set_flat(element == u"TRUE" || element == u"true" || element == u"1" ? 1.0 : 0.0, j);
      break;
    }
  }
  read.value = std::move(value);
  return read;
}

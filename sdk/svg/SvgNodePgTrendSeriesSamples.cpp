// The samples of a trend series: the data and elevation texts, the bounded sample and pending
// lists, runtime sampling of the bound variable and the series' cache-database table.
#include "platform/Sqlite.h"
#include "platform/StringNumber.h"
#include "sdk/core/CacheDB.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Notice.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Reserving ahead is only a speed-up; a bound read from a file must not ask for more.
constexpr size_t kMaxReservedSamples = size_t(1) << 20;

// Leaves ten percent more room than the bound, since pending samples are moved in before the list
// is cut: 5000 gives 5500. A bound of 4294967295 stops at the cap of 1048576.
size_t ReserveFor(unsigned int maxSize) {
  return std::min(static_cast<size_t>(maxSize * 1.1), kMaxReservedSamples);
}

// Keeps the newest 90 % of the samples, in order: one block move to the front.
void KeepNewest(std::vector<POINTD> &samples, unsigned int maxSize) {
  // The product is truncated: a bound of 10 keeps 9, a bound of 1 keeps none. The min holds the
  // iterator arithmetic inside the list when it has fewer samples than that.
  const auto keep = std::min(static_cast<size_t>(maxSize * 0.9), samples.size());
  samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(keep));
}

template <typename T> double Load(const void *address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return static_cast<double>(value);
}

// The value of a number of the data-type code at the address; false for the other codes.
bool ReadNumber(const void *address, int code, double &value) {
  switch (code) {
  case DEF_INT:
  case DEF_CONST_INT:
  case DEF_UNSIGNED_INT:
  case DEF_LONG:
  case DEF_CONST_LONG:
  case DEF_UNSIGNED_LONG:
    value = Load<std::int32_t>(address);
    return true;
  case DEF_FLOAT:
  case DEF_CONST_FLOAT:
    value = Load<float>(address);
    return true;
  case DEF_DOUBLE:
  case DEF_CONST_DOUBLE:
    value = Load<double>(address);
    return true;
  case DEF_BOOL:
    value = Load<std::uint8_t>(address);
    return true;
  case DEF_SHORT:
  case DEF_CONST_SHORT:
  case DEF_UNSIGNED_SHORT:
    value = Load<std::int16_t>(address);
    return true;
  case DEF_LONG_LONG:
  case DEF_CONST_LONG_LONG:
  case DEF_UNSIGNED_LONG_LONG:
    value = Load<std::int64_t>(address);
    return true;
  default:
    return false;
  }
}

bool IsTextType(int code) {
  return code == DEF_STRING || code == DEF_CHAR || code == DEF_CONST_CHAR ||
         (code >= DEF_WCHAR_T && code <= DEF_UNSIGNED_WCHAR_T);
}

// The names of the series' tables: "Series_" and a whole number.
bool IsSeriesTableName(std::u16string_view name) {
  // Table names cannot be bound as statement parameters and are pasted into the SQL text, so only
  // digits may follow the prefix, which keeps quotes and spaces out. One to ten digits pass:
  // "Series_7" does, "Series_" and an eleven-digit number do not.
  constexpr std::u16string_view kPrefix = u"Series_";
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 10 ||
      name.substr(0, kPrefix.size()) != kPrefix)
    return false;
  const std::u16string_view digits = name.substr(kPrefix.size());
  return std::all_of(digits.begin(), digits.end(),
                     [](char16_t ch) { return ch >= u'0' && ch <= u'9'; });
}

// Quotes inside the name are not doubled, so callers must have passed the name through
// IsSeriesTableName first.
CString Quoted(std::u16string_view name) {
  return u"\"" + CString(name) + u"\"";
}

} // namespace

void CSvgNodePgTrendSeries::Set_Data(const char16_t *text, bool present) {
  // A copy first: the text may be this node's own buffer.
  m_strData = CString(text);
  m_bData = present;
  // This must come before the comparison: when the last parsed text was empty too, the early
  // return below would leave runtime samples in the list.
  if (m_strData.IsEmpty())
    m_samples.clear();
  if (m_strData == m_strParsedData)
    return;
  // Recorded before parsing, so a malformed text is reported once and not on every later call with
  // the same text.
  m_strParsedData = m_strData;
  m_samples.clear();
  ParseData();
  // The new samples start with zero elevations. Forgetting the parsed elevation text makes
  // ApplyElevation run again although that text did not change.
  m_strParsedElevation.Empty();
  ApplyElevation();
}

// A comma ends an x and a space ends a y; xPending tells which of the two is due. For "1,2 3,4"
// the comma stores x = 1, the space adds (1, 2), and the last pair is added after the loop because
// no space follows it.
void CSvgNodePgTrendSeries::ParseData() {
  const std::u16string_view text = m_strData.View();
  CString token;
  double x = 0;
  bool xPending = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch != u' ' && ch != u',') {
      token += ch;
      continue;
    }
    const bool space = ch == u' ';
    // An empty token or the wrong separator ends the parse. In "1,2,3" the second comma, at
    // position 3, arrives while a y is due and is reported.
    if (token.IsEmpty() || space != xPending) {
      CString message;
      message.Format(u"Trend Series(%s) data Wrong Format.(Position : %d)", Get_id(),
                     static_cast<int>(i));
      ReportToProject(GetSvgHandler(), message);
      break;
    }
    if (space)
      m_samples.push_back({x, qm::ReadDouble(token), 0, 0});
    else
      x = qm::ReadDouble(token);
    xPending = !space;
    token.Empty();
  }
  // Also reached after a break: in "1,2,3" the token "2" still completes (1, 2). An x left without
  // a y is dropped without a report.
  if (xPending && !token.IsEmpty())
    m_samples.push_back({x, qm::ReadDouble(token), 0, 0});
}

void CSvgNodePgTrendSeries::Set_elevation_data(const char16_t *text) {
  m_strElevationData = CString(text);
  ApplyElevation();
}

void CSvgNodePgTrendSeries::ApplyElevation() {
  if (m_strElevationData == m_strParsedElevation)
    return;
  if (m_strElevationData.IsEmpty()) {
    m_strParsedElevation.Empty();
    for (POINTD &sample : m_samples)
      sample.z1 = sample.z2 = 0;
    return;
  }
  m_strParsedElevation = m_strElevationData;
  size_t index = 0;
  auto apply = [&](CString token) {
    token.Trim();
    if (token.IsEmpty())
      return;
    if (index >= m_samples.size()) {
      CString message;
      message.Format(u"error : Trend elevation value over size. (%s)", Get_id());
      ReportToProject(GetSvgHandler(), message);
      return;
    }
    POINTD &sample = m_samples[index];
    const int comma = token.Find(u',', 1);
    if (comma > 0) {
      sample.z1 = qm::ReadDouble(token.Left(comma));
      sample.z2 = qm::ReadDouble(token.Mid(comma + 1));
    } else {
      sample.z1 = qm::ReadDouble(token);
    }
  };
  CString token;
  for (const char16_t ch : m_strElevationData.View()) {
    if (ch != u' ') {
      token += ch;
      continue;
    }
    apply(token);
    token.Empty();
    // Each space moves on one sample, even after an empty token: "5  7" gives 5 to sample 0, skips
    // sample 1 and gives 7 to sample 2.
    ++index;
  }
  apply(token);
}

void CSvgNodePgTrendSeries::Set_series_max_size(unsigned int size, bool present) {
  std::lock_guard lock(m_lock);
  m_nSeriesMaxSize = size;
  m_bSeriesMaxSize = present;
  // Cuts to exactly the new bound, not to 90 % of it: five samples with a bound of 3 keep the last
  // three. The pending list is left alone; the next FlowSeriesAddData cuts it.
  if (m_samples.size() > size)
    m_samples.erase(m_samples.begin(), m_samples.end() - size);
  if (m_samples.capacity() < ReserveFor(size))
    m_samples.reserve(ReserveFor(size));
}

bool CSvgNodePgTrendSeries::FlowSeriesAddData(double x, double y) {
  std::lock_guard lock(m_lock);
  Set_current_value(y);
  m_pending.push_back({x, y, 0, 0});
  // The cut comes on reaching the bound, not on passing it: with a bound of 10 the tenth sample
  // drops the oldest and leaves 9.
  if (m_pending.size() >= m_nSeriesMaxSize)
    KeepNewest(m_pending, m_nSeriesMaxSize);
  return true;
}

void CSvgNodePgTrendSeries::UpdateBufferData() {
  std::lock_guard lock(m_lock);
  m_samples.insert(m_samples.end(), m_pending.begin(), m_pending.end());
  m_pending.clear();
  // SeriesDataMaintain takes no lock itself. m_lock is held here and is not recursive, so it must
  // not be locked again in there.
  SeriesDataMaintain();
}

void CSvgNodePgTrendSeries::SeriesDataMaintain() {
  // A list of exactly the bound is left whole, unlike the pending list. Twelve samples with a
  // bound of 10 become the newest 9.
  if (m_samples.size() > m_nSeriesMaxSize)
    KeepNewest(m_samples, m_nSeriesMaxSize);
}

int CSvgNodePgTrendSeries::Get_DataCount() const {
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_samples.size());
}

int CSvgNodePgTrendSeries::GetPendingCount() {
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_pending.size());
}

void CSvgNodePgTrendSeries::SeriesDataChange(int index, int mode, const char16_t *text) {
  if (index < 0 || index >= static_cast<int>(m_samples.size()) || (mode != 0 && mode != 1))
    return;
  const double value = text != nullptr ? qm::ReadDouble(text) : 0.0;
  (mode == 1 ? m_samples[index].x : m_samples[index].y) = value;
}

void CSvgNodePgTrendSeries::Trendseries_reset() {
  // The sampling thread appends under the same lock, so a reset never races with it.
  std::lock_guard lock(m_lock);
  // The data text and its parsed copy stay, so a later Set_Data with the same text does not bring
  // the samples back.
  m_samples.clear();
  m_pending.clear();
}

void CSvgNodePgTrendSeries::DataClear() {
  Trendseries_reset();
}

void CSvgNodePgTrendSeries::UpdateInterface(double time) {
  const VariableStruct &variable = m_variable.Read();
  const void *address = variable.pValue;
  if (address == nullptr)
    return;
  int code = variable.type;
  if (IsPointerDataType(code) && code != DEF_VOID_PTR) {
    // The value the stored pointer points at; a null pointer reads as 0.
    void *target;
    // pValue is the address of the pointer variable, so the pointer is copied out first and its
    // target read second.
    std::memcpy(&target, address, sizeof target);
    double value = 0;
    if (target != nullptr)
      ReadNumber(target, PointerTargetDataType(code), value);
    FlowSeriesAddData(time, value);
    return;
  }
  double value;
  if (ReadNumber(address, code, value)) {
    FlowSeriesAddData(time, value);
  } else if (IsTextType(code)) {
    ReportToProject(GetSvgHandler(),
                    u"error : trend series variable, String data is not support trend interface.");
  } else if (code == -1) {
    ShowNotice(u"알수없는 인자의 업데이트 인터페이스 함수 호출입니다.");
  }
}

namespace {

// The project's cache database when the series' page has a project whose cache is open.
CCacheDB *CacheOf(CSvgNodeBase *series) {
  CSvgHandler *page = series->GetSvgHandler();
  CPageProjectServices *project = page != nullptr ? page->GetProjectClass() : nullptr;
  if (project == nullptr || !project->GetCacheDB().IsOpened())
    return nullptr;
  return &project->GetCacheDB();
}

// Runs the statements of a table operation; false when SQLite refuses one.
template <typename Run> bool RunOnCache(CCacheDB *cache, Run &&run) {
  if (cache == nullptr)
    return false;
  try {
    return run(*cache);
  } catch (const qm::SqliteException &) {
    return false;
  }
}

} // namespace

bool CSvgNodePgTrendSeries::CreateTable(const char16_t *name) {
  const std::u16string_view table = name != nullptr ? name : u"";
  if (!IsSeriesTableName(table))
    return false;
  return RunOnCache(CacheOf(this), [&](CCacheDB &cache) {
    // AUTOINCREMENT makes SQLite keep the last row number in sqlite_sequence, which ClearTable
    // resets. An existing table of that name makes the statement fail, which comes out as false.
    return cache.ExecuteSql(u"CREATE TABLE " + Quoted(table) +
                            u"(ID INTEGER PRIMARY KEY AUTOINCREMENT, x INTEGER, y INTEGER)");
  });
}

bool CSvgNodePgTrendSeries::DropTable(const char16_t *name) {
  const std::u16string_view table = name != nullptr ? name : u"";
  if (!IsSeriesTableName(table))
    return false;
  return RunOnCache(CacheOf(this), [&](CCacheDB &cache) {
    return cache.IsTableExist(CString(table)) && cache.ExecuteSql(u"DROP TABLE " + Quoted(table));
  });
}

bool CSvgNodePgTrendSeries::ClearTable(const char16_t *name) {
  const std::u16string_view table = name != nullptr ? name : u"";
  if (!IsSeriesTableName(table))
    return false;
  return RunOnCache(CacheOf(this), [&](CCacheDB &cache) {
    if (!cache.IsTableExist(CString(table)))
      return false;
    cache.ExecuteSql(u"DELETE FROM " + Quoted(table));
    // Deleting the rows alone would let the numbering go on from the old maximum, while ChangeData
    // counts on rows that start at 1. Here the table name is a value in a column, so it can be
    // bound.
    return cache.ExecuteSql(
        u"UPDATE sqlite_sequence SET seq = 0 WHERE name = ?",
        [&](qm::SqliteStatement &statement) { statement.Bind(1, CString(table)); });
  });
}

bool CSvgNodePgTrendSeries::InsertData(const POINTD &point) {
  if (!IsSeriesTableName(m_strSysID.View()))
    return false;
  return RunOnCache(CacheOf(this), [&](CCacheDB &cache) {
    return cache.ExecuteSql(u"INSERT INTO " + Quoted(m_strSysID.View()) + u"(x,y) VALUES(?,?)",
                            [&](qm::SqliteStatement &statement) {
                              statement.Bind(1, point.x);
                              statement.Bind(2, point.y);
                            });
  });
}

bool CSvgNodePgTrendSeries::ChangeData(int index, int mode, const char16_t *text) {
  if (!IsSeriesTableName(m_strSysID.View()))
    return false;
  const double value = text != nullptr ? qm::ReadDouble(text) : 0.0;
  // Only the lowest bit counts, so mode 3 means x, whereas SeriesDataChange ignores modes other
  // than 0 and 1. A column name cannot be bound, hence the two fixed texts.
  const CString column = (mode & 1) != 0 ? u"x" : u"y";
  return RunOnCache(CacheOf(this), [&](CCacheDB &cache) {
    return cache.ExecuteSql(u"UPDATE " + Quoted(m_strSysID.View()) + u" SET " + column +
                                u" = ? WHERE ID = ?",
                            [&](qm::SqliteStatement &statement) {
                              statement.Bind(1, value);
                              // Sample indexes start at 0, row numbers at 1. To SQLite an UPDATE
                              // that finds no such row is not an error.
                              statement.Bind(2, index + 1);
                            });
  });
}

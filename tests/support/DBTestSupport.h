#pragma once
// What the database tests share: a project that records the reports it is given and answers
// the project time from the process clock (a qm::ManualClock in the tests), and a connector
// opened on "data_table.db" in a temporary folder of its own, with a second connection for
// looking at the file as another program would.
#include "platform/Sqlite.h"
#include "platform/Time.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBProjectServices.h"
#include "tests/support/TempFolder.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace qm::test {

class DBTestProject : public CDBProjectServices {
public:
  void ReportMessage(const CString &message, const CString &) override {
    std::lock_guard lock(m_mutex);
    m_reports.push_back(message);
  }
  // The process clock, or the fixed time when one is set.
  std::uint64_t GetCurrentTime() override {
    const std::uint64_t fixed = m_fixedTime.load();
    return fixed != 0 ? fixed : static_cast<std::uint64_t>(FileTimeNow());
  }
  CString GetProjectName() const override { return m_projectName; }
  bool IsSystemTimeMode() override { return m_systemTime; }

  // The project name and time mode the database sees.
  CString m_projectName = u"P";
  bool m_systemTime = true;
  std::atomic<std::uint64_t> m_fixedTime{0};

  std::vector<CString> Reports() const {
    std::lock_guard lock(m_mutex);
    return m_reports;
  }
  void ClearReports() {
    std::lock_guard lock(m_mutex);
    m_reports.clear();
  }
  // Whether some report begins with the text.
  bool Reported(const CString &start) const {
    std::lock_guard lock(m_mutex);
    for (const CString &report : m_reports) {
      if (report.Left(start.GetLength()) == start)
        return true;
    }
    return false;
  }

private:
  mutable std::mutex m_mutex;
  std::vector<CString> m_reports;
};

class DBConnectorTestBase {
protected:
  DBConnectorTestBase()
      : m_folder("qm_db"), m_path(FromUtf8((m_folder.Path() / "data_table.db").string())),
        m_connector(m_project) {}

  // Opens the connector, and the second connection on the same file.
  void OpenBoth() {
    m_connector.Open(m_path);
    m_peer.Open(m_path);
  }
  // The first cell of a query on the second connection, as text.
  CString Cell(const CString &sql) {
    SqliteTable table = m_peer.GetTable(sql);
    return table.RowCount() > 0 ? table.GetText(0, 0) : CString();
  }
  // The first cell of a query on the second connection, as a number.
  int Number(const CString &sql) {
    SqliteStatement select = m_peer.Prepare(sql);
    return select.Step() ? select.GetInt(0) : 0;
  }
  bool TableExists(const CString &name) {
    SqliteStatement select =
        m_peer.Prepare(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    select.Bind(1, name);
    return select.Step();
  }
  std::vector<CString> Columns(const CString &table) {
    SqliteStatement select = m_peer.Prepare(u"SELECT name FROM pragma_table_info(?) ORDER BY cid");
    select.Bind(1, table);
    std::vector<CString> names;
    while (select.Step())
      names.push_back(select.GetText(0));
    return names;
  }

  ManualClock m_clock{SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  TempFolder m_folder;
  CString m_path;
  DBTestProject m_project;
  CDBConnector m_connector;
  SqliteDatabase m_peer;
};

} // namespace qm::test

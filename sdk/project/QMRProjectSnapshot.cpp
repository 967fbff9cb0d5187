// Snapshot and reset of initial conditions: the values of the page, global and symbol-instance
// variables written to an SQLite file of the project's "IC\" folder, and read back as the
// variables' initial values.
#include "sdk/project/QMRProject.h"

#include "platform/File.h"
#include "platform/Sqlite.h"
#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <string>
#include <vector>

namespace {

// The reset looks the columns up by these names, so renaming one here means renaming it in
// ResetInitialCondition too.
constexpr char16_t kCreateTable[] =
    u"CREATE TABLE VARIABLE_CONDITION (PAGENAME char not null, TYPE char, VARIABLE char, VALUE "
    u"char);";
constexpr char16_t kInsertRow[] =
    u"INSERT INTO VARIABLE_CONDITION (PAGENAME, TYPE, VARIABLE, VALUE) VALUES (?, ?, ?, ?);";
constexpr char16_t kSelectRows[] = u"SELECT * FROM VARIABLE_CONDITION;";
constexpr unsigned kNoticeFlags = qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;

// One variable on its way to or from the file. The type is the node's own type text, or the fixed
// word SET for an interface value, and the reset chooses its setter by that word.
struct ConditionRow {
  CString page;
  CString type;
  CString variable;
  CString value;
};

// A snapshot is a file of the "IC\" folder itself: a bare name, which no separator, "." or ".."
// can turn into a path elsewhere.
bool IsBareFileName(const CString &name) {
  if (name.IsEmpty() || name == u"." || name == u"..")
    return false;
  // A CString can hold a NUL inside its length, and a call that takes a plain character pointer
  // would then see a shorter name than the one checked here.
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] == u'\\' || name[i] == u'/' || name[i] == u'\0')
      return false;
  return true;
}

// Gives the code's name, its number and SQLite's message, for example "SQLITE_NOTADB[26]: file is
// not a database".
CString SqliteErrorText(const qm::SqliteException &error) {
  CString text;
  text.Format(u"%s[%d]: %s", qm::FromUtf8(qm::SqliteCodeName(error.Code())), error.Code(),
              error.Message().GetString());
  return text;
}

} // namespace

// Visits the global files first, then the picture pages that have a handler. The page handler's
// lock is held until the last visit returns, so a visitor should only collect and leave slow work
// for later. The page text, such as picture\Plant.svg, is stored in the rows and is the key by
// which a reset finds the page again.
void CQMRProject::ForEachVariablePage(
    const std::function<void(const CString &pageText, CSvgHandler &page, bool picture)> &visit) {
  qm::ScopedLock lock(m_pageHandler->GetLock());
  for (const auto &record : m_globalHandler->GetFileList())
    visit(u"global\\" + CString(record->svgHandler.GetPageName()) + u".svg", record->svgHandler,
          false);
  for (const auto &record : m_pageHandler->GetPageList())
    if (record->pSvgHandler)
      visit(u"picture\\" + CString(record->pSvgHandler->GetPageName()) + u".svg",
            *record->pSvgHandler, true);
}

namespace {

// The rows of one page: its plain variables, and for the symbol instances (use nodes whose
// type text is not "hmi") their pins and variables and their interface values.
void CollectRows(const CString &pageText, CSvgHandler &page, bool picture,
                 std::vector<ConditionRow> &rows) {
  // A struct variable gives no row of its own. An array keeps its dimension in the name: the
  // variable arr with three elements becomes arr[3] with the value 1,2,3.
  const auto variableRow = [&](CSvgNodeBase *node, const CString &prefix) {
    auto *variable = NodeAs<CSvgNodePgAttribute>(node);
    if (variable->GetVariableType() == DEF_STRUCT)
      return;
    rows.push_back({pageText, node->Get_type(),
                    prefix + variable->Get_variable() + variable->GetArrayDimension(),
                    variable->GetValues()});
  };
  for (const auto &[name, node] : *page.GetVariableMapList())
    if (!name.IsEmpty() && node->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE)
      variableRow(node, CString());
  // Global files end here; symbol instances are collected from picture pages only.
  if (!picture)
    return;
  for (const auto &[name, use] : *page.GetObjectMapList()) {
    if (name.IsEmpty() || use->Get_pg_type() != DEF_NODE_USE || CString(use->Get_type()) == u"hmi")
      continue;
    CSvgNodeBase *first = use->GetFirstChild();
    if (first == nullptr)
      continue;
    // The instance id keeps the instances of one symbol apart: pin p of instance V1 is stored as
    // V1.p.
    const CString prefix = CString(use->Get_id()) + u".";
    if (first->Get_pg_type() == DEF_NODE_SYMBOL) {
      const CSvgNodeMap &pins = *NodeAs<CSvgNodeSymbol>(first)->GetVariableMapList();
      // This continues the loop over the instances, so an instance whose symbol has no pins or
      // variables gives no SET rows either.
      if (pins.empty())
        continue;
      for (const auto &[pinName, node] : pins) {
        if (pinName.IsEmpty())
          continue;
        if (node->Get_pg_type() == DEF_NODE_PG_PIN) {
          auto *pin = NodeAs<CSvgNodePgPin>(node);
          if (pin->GetVariableType() != DEF_STRUCT)
            rows.push_back({pageText, node->Get_type(),
                            prefix + pin->Get_variable() + pin->GetArrayDimension(),
                            pin->GetValues()});
        } else if (node->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE) {
          variableRow(node, prefix);
        }
      }
    }
    // The walk starts at the first child itself, so interface values are found even where that
    // child is not a symbol. For V1 with #gain set to 2.5 the row is SET, V1.#gain, 2.5.
    for (CSvgNodeBase *child = first; child != nullptr; child = child->GetNextSibling()) {
      if (child->Get_pg_type() != DEF_NODE_PG_SET_ATTRIBUTE)
        continue;
      auto *set = NodeAs<CSvgNodePgSetAttribute>(child);
      if (set->GetVariableType() != DEF_STRUCT)
        rows.push_back({pageText, u"SET", prefix + set->Get_variable(), set->Get_value()});
    }
  }
}

} // namespace

// Returns true only once the rows stand under the final name. A refused name and a failed write go
// to the project's reports, while an existing file is told in a message box.
bool CQMRProject::SnapInitialCondition(const CString &fileName) {
  if (!IsBareFileName(fileName)) {
    CString message;
    message.Format(u"error : invalid ic file name (%s)", fileName.GetString());
    ReportMessage(message, CString());
    return false;
  }
  const CString folder = GetProjectPath() + u"IC\\";
  qm::MakeFolderPath(folder);
  const CString target = folder + fileName;
  // An existing snapshot is not overwritten; the check comes before the pages are walked or
  // anything is written.
  if (qm::PathExists(target)) {
    qm::MessageBox(u"Already has ic file.", CString(), kNoticeFlags);
    return false;
  }
  // The rows are copied to memory first, so the page lock is free again before the database work
  // begins.
  std::vector<ConditionRow> rows;
  ForEachVariablePage([&rows](const CString &pageText, CSvgHandler &page, bool picture) {
    CollectRows(pageText, page, picture, rows);
  });
  // Written whole under a temporary name, so that a failure leaves no snapshot behind.
  const CString partial = target + u"~";
  std::error_code ignored;
  // A leftover of an interrupted run would already hold the table, and creating it again would
  // fail. With the error code argument a missing file does not throw.
  std::filesystem::remove(qm::NativePath(partial), ignored);
  try {
    qm::SqliteDatabase db;
    db.Open(partial);
    db.Exec(kCreateTable);
    // Without an enclosing transaction SQLite would commit each insert on its own, which is slow
    // for many rows.
    qm::SqliteSavepoint transaction(db);
    qm::SqliteStatement insert = db.Prepare(kInsertRow);
    for (const ConditionRow &row : rows) {
      insert.Bind(1, row.page);
      insert.Bind(2, row.type);
      insert.Bind(3, row.variable);
      insert.Bind(4, row.value);
      insert.Execute();
      // A statement that has run must be reset before it runs again. SQLite keeps the old
      // bindings, but the next row overwrites all four.
      insert.Reset();
    }
    // Releasing the outermost savepoint commits the rows. The close must come before the file is
    // moved to its final name, because Windows commonly refuses to move an open file.
    transaction.Release();
    db.Close();
    std::string error;
    if (!qm::ReplaceFile(partial, target, error)) {
      std::filesystem::remove(qm::NativePath(partial), ignored);
      CString message;
      message.Format(u"error : could not write ic file (%s)", fileName.GetString());
      ReportMessage(message, CString());
      return false;
    }
  } catch (const qm::SqliteException &error) {
    // The database object belongs to the try block and is destroyed before this handler runs, so
    // no Close is needed before the partial file is removed.
    std::filesystem::remove(qm::NativePath(partial), ignored);
    ReportMessage(SqliteErrorText(error), CString());
    return false;
  }
  qm::MessageBox(u"Snap complete!", CString(), kNoticeFlags);
  return true;
}

// Works in a fixed order: check the name, read the whole file, reset the time state, then apply
// the rows. Once the file has been read the result is true, even if it had no rows.
bool CQMRProject::ResetInitialCondition(const CString &fileName) {
  const CString path = GetProjectPath() + u"IC\\" + fileName;
  // The path is built from the unchecked name, but the short circuit keeps it from being looked up
  // unless the name is bare.
  if (!IsBareFileName(fileName) || !qm::FileExists(path)) {
    CString message;
    message.Format(u"Could not find reset ic file. - %s", fileName.GetString());
    qm::MessageBox(message, CString(), kNoticeFlags);
    return false;
  }
  // Every row is read before anything changes: a file that fails to read changes nothing.
  std::vector<ConditionRow> rows;
  try {
    qm::SqliteDatabase db;
    db.Open(path);
    const qm::SqliteTable table = db.GetTable(kSelectRows);
    const int page = table.ColumnIndex(u"PAGENAME"), type = table.ColumnIndex(u"TYPE");
    const int variable = table.ColumnIndex(u"VARIABLE"), value = table.ColumnIndex(u"VALUE");
    // A column that the table lacks reads as empty text instead of failing the reset. Blanks
    // around a cell are dropped.
    const auto cell = [&table](int row, int column) {
      CString text = column >= 0 ? table.GetText(row, column) : CString();
      text.Trim();
      return text;
    };
    for (int row = 0; row < table.RowCount(); ++row)
      rows.push_back({cell(row, page), cell(row, type), cell(row, variable), cell(row, value)});
  } catch (const qm::SqliteException &error) {
    ReportMessage(SqliteErrorText(error), CString());
    return false;
  }
  // Only elapsed time starts again from 0, together with the history sync and the trends that run
  // along it. In another time mode all of these stay as they are.
  if (GetTimeMode() == ProjectTimeMode::Elapsed) {
    m_dbManager->ResetHistorySync();
    m_pageHandler->ResetTrend();
    m_externalPageHandler->ResetTrend();
    SetProjectTimeCounter(0);
  }
  // An empty table is no failure: the notice is shown, the loop below does nothing and the reset
  // still completes.
  if (rows.empty())
    qm::MessageBox(u"Reset Database data empty.", CString(), kNoticeFlags);
  // Picture pages are searched before global files, and a row whose page is found in neither is
  // passed over. The type matters for picture pages alone, where SET sends the value to the
  // instance's interface instead of the variable map.
  for (const ConditionRow &row : rows) {
    if (CSvgHandler *page = m_pageHandler->GetPageClass(row.page)) {
      if (row.type == u"SET")
        page->SetUseInitialInterface(row.variable, row.value);
      else
        page->SetVariableDefaultValueByMap(row.variable, row.value);
    } else if (CSvgHandler *global = m_globalHandler->GetGlobalClass(row.page)) {
      global->SetGlobalInitialValue(row.variable, row.value);
    }
  }
  qm::MessageBox(u"Reset complete!", CString(), kNoticeFlags);
  return true;
}

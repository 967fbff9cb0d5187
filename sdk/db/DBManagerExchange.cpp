// Copying tag definitions between projects through SQLite files holding a DATA_TABLE.
#include "sdk/db/DBManager.h"

#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/db/DBProjectServices.h"

#include <string_view>

namespace {

// There is no MODE column, and the export's insert writes HISTORY as 'false', so a tag that comes
// back through import has an empty mode and records no history.
constexpr const char16_t *kExportTable =
    u"CREATE TABLE DATA_TABLE (SYSID char not null, PAGENAME char, TYPE char(16) not null, TAGID "
    u"char(255) not null, VARIABLE char(255) not null, VALUE char, HISTORY char, DESCRIPTION "
    u"char(255));";

bool HasDataTable(qm::SqliteDatabase &db) {
  qm::SqliteStatement count = db.Prepare(
      u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'DATA_TABLE'");
  return count.Step() && count.GetInt(0) > 0;
}

bool HasColumn(qm::SqliteDatabase &db, const CString &column) {
  qm::SqliteStatement columns = db.Prepare(u"SELECT name FROM pragma_table_info('DATA_TABLE')");
  while (columns.Step()) {
    if (qm::SameIdentifier(columns.GetText(0), column))
      return true;
  }
  return false;
}

// Searches the counted text, so a NUL in the middle is found rather than taken as the end.
bool HoldsNul(const CString &text) {
  return text.View().find(u'\0') != std::u16string_view::npos;
}

// Why an imported row cannot be a tag, empty when it can: a NUL in a name (no table or
// statement could name the tag again), or more elements than a tag may hold.
CString ImportRefusal(const CString &sysId, const CString &variable) {
  if (HoldsNul(sysId) || HoldsNul(variable))
    return u"error : Import tag name holds a NUL character";
  const int bracket = variable.Find(u'[');
  // For "a[3]" the elements are counted from "[3]"; a name without a bracket, or with one in first
  // place, skips the check. A count of 0 is refused like one above the limit.
  if (bracket > 0) {
    const int count = CountArrayElements(variable.Mid(bracket));
    if (count == 0 || count > CDBManager::kMaxTagElements) {
      CString message;
      message.Format(u"error : Import tag has more than %d elements : %s",
                     CDBManager::kMaxTagElements, variable.GetString());
      return message;
    }
  }
  return CString();
}

} // namespace

// Gives the type words that AddVariable takes when the file is imported again; a type outside the
// list gives an empty text.
CString TagTypeName(int type) {
  switch (type) {
  case DEF_INT:
    return u"int";
  case DEF_FLOAT:
    return u"float";
  case DEF_DOUBLE:
    return u"double";
  case DEF_BOOL:
    return u"bool";
  case DEF_STRING:
    return u"string";
  case DEF_STRUCT:
    return u"struct";
  default:
    return CString();
  }
}

// Reads the whole source into memory before adding the first tag. An SQLite error midway thus adds
// nothing, and the source is closed by the time AddVariable runs. A refused row is reported and
// skipped, and the rest go on.
void CDBManager::ImportDataTable(const CString &path) {
  struct Row {
    CString variable, value, sysId, pageName, type, history, description, mode;
  };
  std::vector<Row> rows;
  try {
    qm::SqliteDatabase source;
    source.Open(path);
    if (!HasDataTable(source)) {
      qm::MessageBox(u"Import db does not db table (DATA_TABLE) ", CString(), qm::MB_OK);
      return;
    }
    // Files written by the export carry no MODE: their tags take the empty mode.
    const bool hasMode = HasColumn(source, u"MODE");
    // Columns are read by name, so their order in the file does not matter.
    qm::SqliteStatement select = source.Prepare(u"SELECT * FROM DATA_TABLE;");
    while (select.Step()) {
      Row row;
      row.variable = select.GetText(u"VARIABLE");
      row.value = select.GetText(u"VALUE");
      row.sysId = select.GetText(u"SYSID");
      row.pageName = select.GetText(u"PAGENAME");
      row.type = select.GetText(u"TYPE");
      row.history = select.GetText(u"HISTORY");
      row.description = select.GetText(u"DESCRIPTION");
      if (hasMode)
        row.mode = select.GetText(u"MODE");
      row.sysId.Replace(u" ", u"_");
      rows.push_back(std::move(row));
    }
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
    return;
  }
  for (const Row &row : rows) {
    if (const CString refusal = ImportRefusal(row.sysId, row.variable); !refusal.IsEmpty()) {
      m_project.ReportMessage(refusal, CString());
      continue;
    }
    AddVariable(row.sysId, row.pageName, row.type, row.variable, row.value, row.mode, row.history,
                row.description);
  }
}

// Writes the project's own tags into a new table; a file that already has a DATA_TABLE is refused
// and left as it is. Table and rows share one savepoint, released after the last row, so a failure
// partway does not leave a half-filled table.
bool CDBManager::ExportDataTable(const CString &path) {
  try {
    qm::SqliteDatabase target;
    target.Open(path);
    if (HasDataTable(target)) {
      m_project.ReportMessage(u"error : Export db already has a db table (DATA_TABLE) : " + path,
                              CString());
      return false;
    }
    qm::SqliteSavepoint savepoint(target);
    target.Exec(kExportTable);
    qm::SqliteStatement insert =
        target.Prepare(u"INSERT INTO DATA_TABLE (SYSID, PAGENAME, TYPE, TAGID, VARIABLE, VALUE, "
                       u"HISTORY, DESCRIPTION) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'false', ?7)");
    const CString project = m_project.GetProjectName();
    qm::ScopedLock lock(m_tagLock);
    for (const auto &[tagId, tag] : m_tags) {
      // Tags under another sysId, such as those of slave devices, stay out.
      if (tag->sysId != project)
        continue;
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      insert.Reset();
      insert.Bind(1, tag->sysId);
      insert.Bind(2, tag->pageName);
      insert.Bind(3, TagTypeName(tag->type));
      insert.Bind(4, tag->tagId);
      // With its dimensions, so that an array imports back as an array.
      insert.Bind(5, tag->variable + tag->dimension);
      insert.Bind(6, tag->value);
      insert.Bind(7, tag->description);
      insert.Execute();
    }
    savepoint.Release();
    return true;
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
    return false;
  }
}

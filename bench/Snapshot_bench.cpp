// A snapshot of initial conditions of 10 000 variables of a global definitions file, against
// SQLite's own insert of the same rows into the same table, in one transaction with one
// prepared statement (ratio_to_bulk_insert, goal at most 1.5).
#include "AnchorRatio.h"

#include "platform/File.h"
#include "platform/Sqlite.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kVariables = 10000;

// Both sides produce the same 10 000 rows: the snapshot takes them from a page that is written and
// loaded here, the anchor formats them itself. A change to names, values or types in the page text
// has to be repeated in the anchor.
void BM_Snapshot(benchmark::State &state) {
  qm::ScriptedAnswerer answers;
  qm::test::TempFolder folder("qm_snapbench");
  fs::create_directories(folder.Path() / "global");
  {
    // The inner block closes the stream, so the whole page is on disk before it is loaded.
    // Variable v7 gets 7.25; quarters are exact in a double.
    std::ofstream page(folder.Path() / "global" / "Big.svg");
    page << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"big\" quillmar-version=\"\">\n";
    for (int i = 0; i < kVariables; ++i)
      page << "<pg-attribute type=\"double\" variable=\"v" << i << "\" initial=\"" << i
           << ".25\"></pg-attribute>\n";
    page << "</svg>\n";
  }
  CQMRProject project;
  const CString root = qm::FromUtf8(folder.Path().string() + "/");
  project.SetProjectPath(root);
  project.GetGlobalHandler().SetFolder(root);
  // Without the loaded page there would be no 10 000 variables to snapshot, so the run ends with
  // an error instead of a meaningless ratio.
  if (project.GetGlobalHandler().LoadGlobalFile(u"global\\Big.svg") == nullptr) {
    state.SkipWithError("the global file did not load");
    return;
  }
  const CString icFolder = root + u"IC/";
  int run = 0;
  // Each call writes a new name, run0.ic, then run1.ic, and deletes it, as the anchor deletes its
  // own file.
  const auto snapshot = [&] {
    CString name;
    name.Format(u"run%d.ic", run++);
    project.SnapInitialCondition(name);
    fs::remove(qm::NativePath(icFolder + name));
  };
  // The anchor: the rows the snapshot writes, inserted by SQLite alone.
  const auto anchor = [&] {
    const CString file = root + u"anchor.ic";
    {
      // The block destroys the statement, the savepoint and the database, in that order, before
      // the file is removed.
      qm::SqliteDatabase db;
      db.Open(file);
      db.Exec(u"CREATE TABLE VARIABLE_CONDITION (PAGENAME char not null, TYPE char, VARIABLE "
              u"char, VALUE char);");
      qm::SqliteSavepoint transaction(db);
      qm::SqliteStatement insert = db.Prepare(
          u"INSERT INTO VARIABLE_CONDITION (PAGENAME, TYPE, VARIABLE, VALUE) VALUES (?, ?, ?, ?);");
      CString variable, value;
      for (int i = 0; i < kVariables; ++i) {
        variable.Format(u"v%d", i);
        value.Format(u"%d.25", i);
        insert.Bind(1, CString(u"global\\Big.svg"));
        insert.Bind(2, CString(u"double"));
        insert.Bind(3, variable);
        insert.Bind(4, value);
        insert.Execute();
        // SQLite accepts new bindings only on a statement that has been reset, so this must
        // precede the next round's Bind calls.
        insert.Reset();
      }
      transaction.Release();
    }
    fs::remove(qm::NativePath(file));
  };
  RunAgainstAnchor(state, "ratio_to_bulk_insert", snapshot, anchor);
}
// The count is fixed at 15, so the library does not search for an iteration count by repeating the
// costly setup.
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

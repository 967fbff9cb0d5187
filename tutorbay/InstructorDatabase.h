#pragma once
// The instructor database: "instructor.db" in the project's "db" folder, one connection while a
// project is open. Every statement binds its values and reads its rows whole, so no result
// outlives the call that made it. Failures are SqliteException; a closed connection fails with
// code 1000 "Database not open".
#include "platform/Sqlite.h"
#include "platform/String.h"

#include <functional>
#include <vector>

namespace tutorbay {

inline constexpr int kDatabaseNotOpen = 1000;

struct InstructorStatement {
  CString sql;
  std::vector<CString> values;
};

// Builds the path from the project folder and opens the file, creating it with its schema when
// it is missing. A project without a "db" folder leaves the connection closed.
void OpenInstructorDatabase();
// Creates the file and its schema; false without doing anything when the file exists. The
// connection stays open on it.
bool CreateInstructorDatabase(const CString &path);
// Opens the stored path; false, closed, when the file does not exist.
bool OpenDatabaseFile();
void CloseInstructorDatabase();
bool IsInstructorDatabaseOpen();
const CString &InstructorDatabasePath();

// Runs one statement with its values bound in order and returns all its rows.
qm::SqliteTable RunInstructorQuery(const CString &sql, const std::vector<CString> &values = {});
// Runs the statements in one savepoint: all take effect or none.
void RunInstructorStatements(const std::vector<InstructorStatement> &statements);

// "error : %s[%d]: %s": the code's name, the code and SQLite's message.
CString DatabaseErrorText(const qm::SqliteException &error);
// Runs work; a database failure is shown as an OK box and gives false.
bool WithInstructorDatabase(const std::function<void()> &work);

} // namespace tutorbay

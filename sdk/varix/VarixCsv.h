#pragma once
// One value in a CSV text file: a header line "type,shape" and one line "[index],text" per
// element in flat order, lines ending with CR LF ("\n" alone is read too). Numbers are written
// and read independently of the locale; names and labels are not stored.
#include "sdk/varix/Varix.h"

#include <memory>

// Writes v to the path (created or emptied); false after a reported failure ("error : Could
// not open csv file. %s." or "error : Could not save csv file(%s). not support datatype.").
bool VarixSaveCsv(const Varix &v, const CString &path);

// What reading gives a script: a value, the nil result, or (for an unknown type name) no
// value at all.
struct VarixCsvRead {
  std::unique_ptr<Varix> value;
  bool answersNothing = false;
};

// Reads the file; elements without a data line stay 0, lines beyond the count are ignored.
VarixCsvRead VarixReadCsv(const CString &path);

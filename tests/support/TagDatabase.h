#pragma once
// Test helper: a database manager without worker on a data database in a temporary folder of
// its own, started, for tests that drive the windows over its tags.
//
//   qm::test::TagDatabase db("qm_my_test");
//   db.manager.AddVariable(u"P", u"", u"int", u"n", u"3", u"", u"false", u"");
#include "platform/Utf.h"
#include "sdk/db/DBManager.h"
#include "tests/support/DBTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace qm::test {

struct TagDatabase {
  explicit TagDatabase(const char *folderName) : folder(folderName), manager(services, false) {
    EXPECT_TRUE(manager.OpenLocalDB(qm::FromUtf8((folder.Path() / "db").string()) + u"/"));
    manager.Start();
  }
  TempFolder folder;
  DBTestProject services;
  CDBManager manager;
};

} // namespace qm::test

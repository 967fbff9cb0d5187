// A login of a user id that is not registered, against the anchor of a registered user's login
// with a wrong password (ratio_to_wrong_password, goal near 1): a ratio far below 1 tells from
// the time of the answer alone which user ids exist.
#include "AnchorRatio.h"

#include "platform/File.h"
#include "sdk/db/DBConnector.h"
#include "tests/support/DBTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

// The data database's connector on a fresh file, with one registered user.
struct Store {
  qm::test::TempFolder folder{"qm_loginbench"};
  qm::test::DBTestProject project;
  CDBConnector connector{project};

  Store() {
    connector.Open(qm::FromUtf8((folder.Path() / "data_table.db").string()));
    connector.AddUser(u"kim", u"Kim", u"secret", u"user");
  }
  int Login(const char16_t *user, const char16_t *password) {
    UserLoginInfo info;
    return connector.LoginUser(user, password, info);
  }
};

void BM_LoginOfAnUnknownUser(benchmark::State &state) {
  Store store;
  if (store.Login(u"kim", u"wrong") != DB_WRONG_PASSWORD ||
      store.Login(u"nobody", u"wrong") != DB_USER_NOT_FOUND) {
    state.SkipWithError("the logins do not answer as expected");
    return;
  }
  RunAgainstAnchor(
      state, "ratio_to_wrong_password",
      [&] { benchmark::DoNotOptimize(store.Login(u"nobody", u"wrong")); },
      [&] { benchmark::DoNotOptimize(store.Login(u"kim", u"wrong")); });
}
BENCHMARK(BM_LoginOfAnUnknownUser)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

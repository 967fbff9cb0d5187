// The device link's intake from the wire: the first byte picks the reader, the rest is its
// input. 0: packets read one after another from the bytes as a stream; 1: a subscription
// request over a small tag table; 2: value data applied to a subscription of that table.
// Besides not failing, each result must keep the reader's promises.
#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/net/LinkValues.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/LinkTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qm::link;

void Check(bool condition) {
  if (!condition)
    std::abort();
}

qm::test::LinkTagTable &Table() {
  static qm::test::LinkTagTable *table = [] {
    auto *made = new qm::test::LinkTagTable;
    made->Add(u"D", u"i", DEF_INT, u"1");
    made->Add(u"D", u"f", DEF_FLOAT, u"1");
    made->Add(u"D", u"d", DEF_DOUBLE, u"1");
    made->Add(u"D", u"b", DEF_BOOL, u"1");
    made->Add(u"D", u"s", DEF_STRING, u"s");
    made->Add(u"P", u"local", DEF_INT, u"1");
    return made;
  }();
  return *table;
}

void Packets(std::string_view input) {
  std::size_t at = 0;
  const LinkReceive receive = [&](void *buffer, std::size_t size) -> std::size_t {
    // Pieces of up to 7 bytes, so that every field also arrives cut.
    const std::size_t take = std::min({size, input.size() - at, std::size_t(7)});
    std::memcpy(buffer, input.data() + at, take);
    at += take;
    return take;
  };
  LinkPacket packet;
  while (ReadPacket(receive, packet)) {
    Check(packet.Size() <= std::size_t(kMaxPayload));
    Check(!packet.payload.empty() && packet.payload.back() == 0);
  }
}

const LinkReport kQuiet = [](const CString &) {};

void Subscribe(std::string_view input) {
  const auto *text = reinterpret_cast<const unsigned char *>(input.data());
  const SubscriptionRequest request = ParseSubscription(text, input.size());
  const LinkSubscription subscription =
      MakeSubscription(&Table().Database(), u"P", request, kQuiet);
  Check(subscription.tagIds.size() == request.names.size());
  for (std::size_t k = 0; k < request.names.size(); ++k)
    Check(request.names[k].find(' ') == std::string::npos &&
          (subscription.tagIds[k].IsEmpty() || request.names[k].size() <= kMaxWord));
}

std::vector<CString> Values() {
  std::vector<CString> values;
  CDBManager &database = Table().Database();
  for (const char16_t *id : {u"@D.i", u"@D.f", u"@D.d", u"@D.b", u"@D.s"}) {
    CString text;
    int type = 0;
    database.Getvalue(id, text, type);
    values.push_back(text);
  }
  return values;
}

void Apply(std::string_view input) {
  LinkSubscription subscription;
  subscription.tagIds = {u"@D.i", u"@D.f", u"@D.d", u"@D.b", u"@D.s", CString(), u"@P.local"};
  const auto *payload = reinterpret_cast<const unsigned char *>(input.data());
  std::vector<ValueEntry> entries;
  // Only a packet of the subscription's page (0) is read, and it must be whole.
  const bool taken = input.size() < 4 || qm::link::GetInt32(payload) != 0 ||
                     ReadValueEntries(payload, input.size(), entries) == ValueDataCheck::Ok;
  const std::vector<CString> before = Values();
  const bool applied =
      ApplyValueData(&Table().Database(), {subscription}, "dev", payload, input.size(), kQuiet);
  Check(applied == taken);
  if (!applied)
    Check(Values() == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view input = qm::fuzz::AsText(data + 1, size - 1);
  switch (data[0] % 3) {
  case 0:
    Packets(input);
    break;
  case 1:
    Subscribe(input);
    break;
  default:
    Apply(input);
    break;
  }
  return 0;
}

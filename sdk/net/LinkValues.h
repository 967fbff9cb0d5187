#pragma once
// What the device link does with the project's tags: find the tag of a subscribed name, make
// a subscription from a request, push the values of a subscription and apply value data
// received from a device. Every tag access holds the database manager's tag lock.
#include "platform/String.h"
#include "sdk/net/LinkConnection.h"
#include "sdk/net/LinkPacket.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDBManager;
struct DBDataStruct;

namespace qm::link {

using LinkReport = std::function<void(const CString &message)>;

// The tag of a subscribed word: "@" + word, else "@" + project + "." + word; null for none or
// for a word longer than kMaxWord. The caller holds the tag lock.
DBDataStruct *FindLinkTag(CDBManager &database, const CString &project, std::string_view word);

// The subscription of a request: page and period (reported when missing), and the tag id of
// each name, an unknown name keeping its place empty (reported).
LinkSubscription MakeSubscription(CDBManager *database, const CString &project,
                                  const SubscriptionRequest &request, const LinkReport &report);

// Sends bytes to the peer; false when the send failed.
using LinkSend = std::function<bool(const unsigned char *data, std::size_t size)>;
// A subscription's packets gather until they hold this many bytes, so a pass costs few sends:
// most go out in one.
inline constexpr std::size_t kPushBatchBytes = 262144;

// One push pass of a subscription: its packets handed to send in pieces of at least
// kPushBatchBytes, the rest at its end; an entry that fits no empty packet is left out
// (reported). Each packet is made under the tag lock and sent after it, from the
// subscription's cache: the last pass's packets with the new values written over the old,
// rebuilt from the first packet whose layout a value's size changed. False when a send failed.
bool PushSubscription(CDBManager &database, LinkSubscription &subscription, const LinkSend &send,
                      const LinkReport &report);

// One push pass of every subscription, in order; false when a send failed, and the pass stops
// there.
bool PushSubscriptions(CDBManager &database, std::vector<LinkSubscription> &subscriptions,
                       const LinkSend &send, const LinkReport &report);

// Applies value data of a device: the subscription of the packet's page, then every entry
// whose index, name and type match its tag. A packet is checked whole before anything is
// written; false when it is malformed (reported), which breaks the connection.
bool ApplyValueData(CDBManager *database, const std::vector<LinkSubscription> &subscriptions,
                    const std::string &client, const unsigned char *payload, std::size_t size,
                    const LinkReport &report);

} // namespace qm::link

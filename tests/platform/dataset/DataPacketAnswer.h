#pragma once

// What a reading of a briefcase file gave, as text, so that two readings are compared whole:
// shared by the tests and the fuzz harness that hold the reader's two ways to one meaning.
#include "platform/dataset/DataPacket.h"

#include <functional>

namespace pavilo::data::packet {

// All a packet holds, as text: each field's definition, each row's state, change order and
// values (their kind and exact value, a null text apart from an empty one), the original
// values of modified rows and the deleted rows. Two readings mean the same exactly when
// their descriptions are equal.
QString describePacket(const DataPacket& packet);

// The packet `read` gives, described, or the message of its refusal (DataPacketError).
QString answerOf(const std::function<DataPacket()>& read);

} // namespace pavilo::data::packet

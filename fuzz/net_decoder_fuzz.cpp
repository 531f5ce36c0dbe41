// libFuzzer target for the room service's message decoder: any bytes either decode into a
// message that encodes and decodes to the same thing, or are refused; nothing crashes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/net/message_codec.h"

namespace {

template <typename Message, typename Decode>
void roundTrip(const Message& message, Decode decode) {
    village::Bytes again = village::encodeMessage(message);
    auto back = decode(again, nullptr);
    if (!back || village::encodeMessage(*back) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    village::DecodeError error;
    if (auto m = village::decodeClientMessage(bytes, &error))
        roundTrip(*m, [](auto b, auto e) { return village::decodeClientMessage(b, e); });
    if (auto m = village::decodeServerMessage(bytes, &error))
        roundTrip(*m, [](auto b, auto e) { return village::decodeServerMessage(b, e); });
    return 0;
}

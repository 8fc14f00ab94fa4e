// Feeds arbitrary bytes to the server-frame decoder. Rejecting bad input with
// a DecodeError is the expected outcome; any other exception, a crash, a leak
// or undefined behaviour is a finding. A frame that decodes must also encode
// and decode again to the very same text, so the encoders never write what
// the decoders cannot read.

#include "protocol/errors.h"
#include "protocol/server_messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using korvanta::protocol::DecodeError;
using korvanta::protocol::ServerToClientMessage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<ServerToClientMessage> message;
    try {
        message.emplace(ServerToClientMessage::fromJson(text));
    } catch (const DecodeError&) {
        return 0;
    }
    const std::string encoded = message->toJson();
    const std::string again = ServerToClientMessage::fromJson(encoded).toJson();
    if (again != encoded) {
        std::fprintf(stderr, "re-encoding changed the frame:\n%s\n%s\n", encoded.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}

// Feeds arbitrary bytes to the server-frame decoder. Rejecting bad input with
// a DecodeError is the expected outcome; any other exception, a crash, a leak
// or undefined behaviour is a finding. A frame that decodes must also encode
// and decode again to the very same text, so the encoders never write what
// the decoders cannot read.
//
// The client takes frames up to kMaxServerMessageBytes, far beyond what
// libFuzzer's inputs reach. An input that starts with one of the "grow"
// bytes below is therefore blown up from the rest of it: the rest repeated
// as the items of a list, nested inside that many brackets, or padded with
// white space, so the decoder meets frames as long and as deep as a server
// may send. A second byte of 0xFF grows it to the largest frame taken (the
// inputs of tests/fuzz/grown, run once each by scripts/fuzz); any other
// value halves that 4 to 15 times, small enough to keep the fuzzing fast.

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

namespace {

constexpr std::size_t kLimit = korvanta::protocol::kMaxServerMessageBytes;

enum Grow : std::uint8_t { kRepeat = 0x01, kNest = 0x02, kPad = 0x03 };

std::string grown(Grow how, std::size_t limit, std::string_view fragment) {
    const std::string head = R"({"type":"room_list","rooms":)";
    std::string out = head;
    switch (how) {
        case kRepeat: {
            out += '[';
            while (out.size() + fragment.size() + 3 <= limit) {
                out += fragment;
                out += ',';
            }
            out += fragment;
            out += "]}";
            break;
        }
        case kNest: {
            const std::size_t used = head.size() + fragment.size() + 1;
            const std::size_t room = limit > used ? limit - used : 0;
            const std::size_t depth = room / 2;
            out.append(depth, '[');
            out += fragment;
            out.append(depth, ']');
            out += '}';
            break;
        }
        case kPad:
            out.assign(fragment);
            out.append(limit > out.size() ? limit - out.size() : 0, ' ');
            break;
    }
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string big;
    if (size >= 2 && size <= 4096 && data[0] >= kRepeat && data[0] <= kPad) {
        const std::size_t limit = data[1] == 0xFF ? kLimit : kLimit >> (4 + data[1] % 12);
        big = grown(static_cast<Grow>(data[0]), limit, text.substr(2));
        text = big;
    }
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

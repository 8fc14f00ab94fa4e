// Every number a REST reply brings goes through the same table as the
// pushes, where the reply is decoded: each numeric leaf of each sample reply,
// set past every range, is left out or neutral in what the client hands on
// (or the reply is refused), never kept and never cast past an integer's
// range.

#include "../protocol/model_fixtures.h"
#include "fake_http_transport.h"
#include "protocol/json.h"
#include "run_task.h"
#include "services/api/heats_api.h"
#include "services/api/library_api.h"
#include "services/api/playlists_api.h"
#include "services/api/rounds_api.h"
#include "services/api/socials_api.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

RestContext context(FakeHttpTransport& http) {
    return RestContext{&http, "http://h:1", "ann", QString("tok")};
}

template <class T>
std::string encoded(const T& value) {
    return protocol::encodeJson(value);
}

template <class T>
std::string encodedList(const std::vector<T>& values) {
    std::string out = "[";
    for (const T& value : values) out += (out.size() > 1 ? "," : "") + encoded(value);
    return out + "]";
}

// Runs the call against the reply and gives what the client hands on, as
// JSON laid out as the reply was (below `prefix`); nothing when the call
// refused the reply.
using Decode = std::function<std::optional<std::string>(FakeHttpTransport&)>;

template <class T, class Encode>
std::optional<std::string> outcomeOf(QCoro::Task<T> task, Encode encode) {
    const auto outcome = finish(std::move(task));
    if (!outcome->value) return std::nullopt;
    return encode(*outcome->value);
}

struct Sample {
    const char* name;
    std::string reply;
    // Where the handed-on value sits in the reply ("/library").
    std::string prefix;
    Decode decode;
    int status = 200;
};

std::vector<Sample> samples() {
    using namespace fixtures;
    std::vector<Sample> out;
    out.push_back({"shared library",
                   R"({"library":)" + libraryJson(4, 2) + R"(,"access":{"kind":"all","write":true}})",
                   "/library", [](FakeHttpTransport& http) {
                       return outcomeOf(LibraryApi(context(http)).fetchSharedLibrary("bob", "r1"),
                                        [](const SharedLibraryFetch& f) { return encoded(f.library); });
                   }});
    out.push_back({"folder", folderFrame(0).text(), "",
                   [](FakeHttpTransport& http) {
                       return outcomeOf(LibraryApi(context(http)).createFolder("A", std::nullopt),
                                        [](const protocol::Folder& f) { return encoded(f); });
                   },
                   201});
    out.push_back({"track", trackJson("upload", 1), "", [](FakeHttpTransport& http) {
                       return outcomeOf(LibraryApi(context(http)).updateTrack("t1", {}),
                                        [](const protocol::Track& t) { return encoded(t); });
                   }});
    out.push_back(
        {"imported track", R"({"kind":"track","track":)" + trackJson("upload", 1) + "}", "/track",
         [](FakeHttpTransport& http) {
             return outcomeOf(
                 LibraryApi(context(http)).importFromUrl(ImportTargetLibrary{}, "https://x.example/t"),
                 [](const ImportResult& r) { return encoded(std::get<ImportedTrack>(r).track); });
         }});
    out.push_back({"playlist", playlistFrame().text(), "", [](FakeHttpTransport& http) {
                       return outcomeOf(PlaylistsApi(context(http)).createPlaylist("A"),
                                        [](const protocol::Playlist& p) { return encoded(p); });
                   }});
    out.push_back({"playlists", "[" + playlistFrame().text() + "]", "", [](FakeHttpTransport& http) {
                       return outcomeOf(
                           (PlaylistsApi(context(http)).fetchPlaylists()),
                           [](const std::vector<protocol::Playlist>& p) { return encodedList(p); });
                   }});
    out.push_back({"created round", roundTemplateFrame().text(), "", [](FakeHttpTransport& http) {
                       return outcomeOf(RoundsApi(context(http)).createRound("A"),
                                        [](const protocol::RoundTemplate& r) { return encoded(r); });
                   }});
    out.push_back({"created heat", heatTemplateFrame().text(), "", [](FakeHttpTransport& http) {
                       return outcomeOf(HeatsApi(context(http)).createHeat("A"),
                                        [](const protocol::HeatTemplate& h) { return encoded(h); });
                   }});
    out.push_back({"created social", socialTemplateFrame().text(), "", [](FakeHttpTransport& http) {
                       return outcomeOf(SocialsApi(context(http)).createSocial("A"),
                                        [](const protocol::SocialTemplate& s) { return encoded(s); });
                   }});
    out.push_back(
        {"playlist played in a room", R"({"appended":3,"skipped":1})", "", [](FakeHttpTransport& http) {
             return outcomeOf(PlaylistsApi(context(http)).playInRoom("p1", "r1"),
                              [](const PlayInRoomResult& r) {
                                  return R"({"appended":)" + std::to_string(r.appended) + R"(,"skipped":)" +
                                         std::to_string(r.skipped) + "}";
                              });
         }});
    out.push_back({"round played in a room", R"({"roundInstanceId":"i1","appended":3})", "",
                   [](FakeHttpTransport& http) {
                       return outcomeOf(RoundsApi(context(http)).playInRoom("p1", "r1"),
                                        [](const RoundMaterializeResult& r) {
                                            return R"({"appended":)" + std::to_string(r.appended) + "}";
                                        });
                   }});
    return out;
}

// Each numeric leaf of a JSON value, by its pointer.
void numericLeaves(const rapidjson::Value& value, const std::string& pointer, std::vector<std::string>& out) {
    if (value.IsNumber()) {
        out.push_back(pointer);
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject())
            numericLeaves(member.value, pointer + "/" + member.name.GetString(), out);
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            numericLeaves(value[i], pointer + "/" + std::to_string(i), out);
    }
}

std::string with(const std::string& json, const std::string& pointer, const rapidjson::Value& value) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    rapidjson::Value copy(value, document.GetAllocator());
    rapidjson::Pointer(pointer.c_str()).Set(document, copy);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// True when the handed-on value still holds `value` where the reply had it.
bool kept(const std::string& handedOn, const std::string& pointer, const rapidjson::Value& value) {
    rapidjson::Document after;
    after.Parse(handedOn.c_str());
    const rapidjson::Value* now = rapidjson::Pointer(pointer.c_str()).Get(after);
    if (now == nullptr || !now->IsNumber()) return false;
    if (value.IsInt64() && now->IsInt64()) return now->GetInt64() == value.GetInt64();
    return now->GetDouble() == value.GetDouble();
}

TEST(RestNumbers, EveryNumberOfEveryReplyIsLeftOutOrNeutralPastItsRange) {
    // Past the top of every row (a count, a tempo, a time), below the bottom
    // of every row, and past any integer.
    const rapidjson::Value pastEveryRange[] = {
        rapidjson::Value(std::numeric_limits<std::int64_t>::max()),
        rapidjson::Value(std::int64_t{-1'000'000'000'000'000'000}),
        rapidjson::Value(1e300),
    };
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        {
            FakeHttpTransport http;
            http.reply(sample.status, QByteArray::fromStdString(sample.reply));
            ASSERT_TRUE(sample.decode(http).has_value()) << "the sample itself is refused";
        }
        rapidjson::Document document;
        document.Parse(sample.reply.c_str());
        ASSERT_FALSE(document.HasParseError());
        std::vector<std::string> leaves;
        numericLeaves(document, "", leaves);
        ASSERT_FALSE(leaves.empty());
        for (const std::string& pointer : leaves) {
            if (pointer.rfind(sample.prefix, 0) != 0) continue;
            SCOPED_TRACE(pointer);
            for (const rapidjson::Value& value : pastEveryRange) {
                FakeHttpTransport http;
                http.reply(sample.status, QByteArray::fromStdString(with(sample.reply, pointer, value)));
                const std::optional<std::string> handedOn = sample.decode(http);
                if (!handedOn) continue;  // refused as a whole: nothing of it is used
                EXPECT_FALSE(kept(*handedOn, pointer.substr(sample.prefix.size()), value))
                    << (value.IsDouble() ? std::to_string(value.GetDouble())
                                         : std::to_string(value.GetInt64()));
            }
        }
    }
}

}  // namespace
}  // namespace korvanta::testing

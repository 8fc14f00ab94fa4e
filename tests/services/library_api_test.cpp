#include "services/api/library_api.h"
#include "fake_http_transport.h"
#include "protocol/api_errors.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace korvanta::testing {
namespace {

const QByteArray kTrack =
    R"({"id":"t1","source":"upload","userId":"ann","title":"A","sortOrder":0.0,"createdAt":1,)"
    R"("blobSha":"b"})";

using Call = std::function<QCoro::Task<>(LibraryApi)>;

struct GoldenCase {
    const char* name;
    bool withOwner;
    Call call;
    QByteArray method;
    QByteArray url;
    std::optional<QByteArray> body;  // absent: no body and the auth header alone
};

QCoro::Task<> run(auto task) {
    co_await std::move(task);
}

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

class LibraryGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(LibraryGoldenTest, SendsExactlyThisRequest) {
    FakeHttpTransport http;
    const auto& c = GetParam();
    LibraryApi api(RestContext{&http, "http://h:1", "ann", QString("tok")},
                   c.withOwner ? std::optional(LibraryOwnerContext{"bob", "r1"}) : std::nullopt);
    start(c.call(api));
    ASSERT_EQ(http.requests().size(), 1u);
    const auto& request = http.last();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.url.toEncoded(), c.url);
    if (c.body) {
        EXPECT_EQ(request.headers, (HeaderList{{"Content-Type", "application/json; charset=utf-8"},
                                               {"Authorization", "Bearer tok"}}));
        EXPECT_EQ(request.body, *c.body);
    } else {
        EXPECT_EQ(request.headers, (HeaderList{{"Authorization", "Bearer tok"}}));
        EXPECT_FALSE(request.body);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LibraryGoldenTest,
    ::testing::Values(
        GoldenCase{"CreateFolderAtRoot", false,
                   [](LibraryApi a) { return run(a.createFolder("Waltz", std::nullopt)); }, "POST",
                   "http://h:1/api/folders", R"({"parentId":null,"name":"Waltz"})"},
        GoldenCase{"CreateFolderShared", true,
                   [](LibraryApi a) { return run(a.createFolder("W", QString("p"))); }, "POST",
                   "http://h:1/api/folders?ownerId=bob&roomId=r1", R"({"parentId":"p","name":"W"})"},
        GoldenCase{"UpdateFolderAll", true,
                   [](LibraryApi a) {
                       return run(a.updateFolder("f1", {QString("N"), std::optional<QString>(), 2.0, 120.0}));
                   },
                   "PATCH", "http://h:1/api/folders/f1?ownerId=bob&roomId=r1",
                   R"({"name":"N","parentId":null,"sortOrder":2.0,"targetBpm":120.0})"},
        GoldenCase{"UpdateTrackNothing", false, [](LibraryApi a) { return run(a.updateTrack("t1", {})); },
                   "PATCH", "http://h:1/api/tracks/t1", "{}"},
        GoldenCase{"UpdateTrackToRoot", false,
                   [](LibraryApi a) {
                       TrackUpdate u;
                       u.folderId = std::optional<QString>();
                       u.manualBpm = std::optional<double>();
                       return run(a.updateTrack("t1", u));
                   },
                   "PATCH", "http://h:1/api/tracks/t1", R"({"folderId":null,"manualBpm":null})"},
        GoldenCase{"DeleteTrackShared", true, [](LibraryApi a) { return run(a.deleteTrack("t/1")); },
                   "DELETE", "http://h:1/api/tracks/t%2F1?ownerId=bob&roomId=r1", std::nullopt},
        GoldenCase{"ReanalyzeTrack", true, [](LibraryApi a) { return run(a.reanalyzeTrackBpm("t1")); },
                   "POST", "http://h:1/api/tracks/t1/reanalyze-bpm?ownerId=bob&roomId=r1", std::nullopt},
        GoldenCase{"ReanalyzeLibraryNoOwner", true, [](LibraryApi a) { return run(a.reanalyzeBpm()); },
                   "POST", "http://h:1/api/library/reanalyze-bpm", std::nullopt},
        GoldenCase{"SyncFolderEmptyJson", true, [](LibraryApi a) { return run(a.syncFolder("f1")); }, "POST",
                   "http://h:1/api/folders/f1/sync", ""},
        GoldenCase{"SharedLibrary", true, [](LibraryApi a) { return run(a.fetchSharedLibrary("bob", "r1")); },
                   "GET", "http://h:1/api/library/shared/bob?roomId=r1", std::nullopt},
        GoldenCase{
            "Copy", true,
            [](LibraryApi a) {
                return run(a.copyItems({{"t1", "track"}, {"f1", "folder"}}, "bob", "ann", std::nullopt,
                                       QString("r1")));
            },
            "POST", "http://h:1/api/library/copy",
            R"({"items":[{"kind":"track","id":"t1"},{"kind":"folder","id":"f1"}],"sourceOwnerId":"bob",)"
            R"("destOwnerId":"ann","roomId":"r1"})"},
        GoldenCase{"Erase", true, [](LibraryApi a) { return run(a.eraseLibrary()); }, "DELETE",
                   "http://h:1/api/library", std::nullopt},
        GoldenCase{"ImportToRoot", true,
                   [](LibraryApi a) { return run(a.importFromUrl(ImportTargetLibrary{}, "https://x/y")); },
                   "POST", "http://h:1/api/import-url",
                   R"({"url":"https://x/y","target":"library","folderId":null})"},
        GoldenCase{"ImportToQueueLocked", false,
                   [](LibraryApi a) { return run(a.importFromUrl(ImportTargetQueue{"r1"}, "u", true)); },
                   "POST", "http://h:1/api/import-url",
                   R"({"url":"u","target":"queue","roomId":"r1","lockToSource":true})"},
        GoldenCase{"PlatformLink", true, [](LibraryApi a) { return run(a.startPlatformLink()); }, "POST",
                   "http://h:1/api/auth/spotify/start", std::nullopt},
        GoldenCase{"Unlink", true, [](LibraryApi a) { return run(a.unlinkPlatform("appleMusic")); }, "DELETE",
                   "http://h:1/api/auth/appleMusic", std::nullopt}),
    [](const auto& info) { return info.param.name; });

class LibraryReplyTest : public ::testing::Test {
protected:
    FakeHttpTransport http;
    LibraryApi api{RestContext{&http, "http://h", "ann", std::nullopt}};
};

TEST_F(LibraryReplyTest, UploadStatusesAndMultipartForm) {
    http.reply(200, kTrack);
    http.reply(201, kTrack);
    http.reply(413, "too large");
    auto dup = start(api.uploadFile({"/music/a.mp3", {}}, "a.mp3", std::nullopt, 3));
    auto added = start(api.uploadFile({{}, "xyz"}, "b.mp3", QString("f1"), std::nullopt));
    auto big = start(api.uploadFile({{}, "xyz"}, "c.mp3", std::nullopt, std::nullopt));
    EXPECT_TRUE(dup->value->duplicate);
    EXPECT_FALSE(added->value->duplicate);
    ASSERT_TRUE(big->failedWith<ApiException>());
    EXPECT_EQ(big->errorText(), "POST /api/upload failed: 413 — too large");

    const auto& first = http.requests()[0];
    EXPECT_EQ(first.headers, (HeaderList{{"X-Dev-User-Id", "ann"}}));
    EXPECT_EQ(first.multipart->fields,
              (QList<QPair<QByteArray, QByteArray>>{{"folderId", ""}, {"sortOrder", "3"}}));
    EXPECT_EQ(first.multipart->file.path, "/music/a.mp3") << "streamed from disk";
    EXPECT_EQ(http.requests()[1].multipart->fields,
              (QList<QPair<QByteArray, QByteArray>>{{"folderId", "f1"}}));
    EXPECT_EQ(http.requests()[2].multipart->fields, (QList<QPair<QByteArray, QByteArray>>{{"folderId", ""}}))
        << "the root, and no key";
}

// Dropped files get keys between their neighbours; a truncated key would
// put 1.5 and 1.75 both at 1, beside the track already there.
TEST_F(LibraryReplyTest, UploadSortKeysKeepTheirFraction) {
    const std::pair<double, QByteArray> cases[] = {
        {1.5, "1.5"},   {1.75, "1.75"}, {2.0, "2"},
        {-0.5, "-0.5"}, {0.1, "0.1"},   {1e21, "1000000000000000000000"},
    };
    for (const auto& [key, text] : cases) {
        http.reply(201, kTrack);
        auto upload = start(api.uploadFile({{}, "x"}, "a.mp3", std::nullopt, key));
        ASSERT_TRUE(upload->value) << text.constData();
        EXPECT_EQ(http.requests().back().multipart->fields,
                  (QList<QPair<QByteArray, QByteArray>>{{"folderId", ""}, {"sortOrder", text}}))
            << text.constData();
    }
}

TEST_F(LibraryReplyTest, TypedOutcomes) {
    struct Case {
        int status;
        QByteArray body;
        std::string error;
    };
    const Case imports[] = {
        {422, "plain words", "plain words"},
        {422, "{}", "Import rejected."},
        {409, R"({"platform":"Spotify","message":"link first"})", "Spotify not linked: link first"},
        {409, "{}", " not linked: Platform not linked."},
        {503, "{}", " not configured: Platform not configured."},
        {200, R"({"kind":"album"})", "POST /api/import-url failed: 200 — Unknown import result kind: album"},
        {500, "boom", "POST /api/import-url failed: 500 — boom"},
    };
    for (const auto& c : imports) {
        http.reply(c.status, c.body);
        auto result = start(api.importFromUrl(ImportTargetLibrary{}, "u"));
        EXPECT_EQ(result->errorText(), c.error) << c.status << " " << c.body.toStdString();
    }

    http.reply(403, "anything");
    EXPECT_TRUE(start(api.fetchSharedLibrary("bob", "r"))->failedWith<SharedLibraryNoAccessException>());
    http.reply(409, "");
    EXPECT_EQ(start(api.reanalyzeTrackBpm("t"))->value, false);
    http.reply(409, "");
    auto folder = start(api.reanalyzeFolderBpm("f"));
    ASSERT_TRUE(folder->value);
    EXPECT_FALSE(*folder->value);
    http.reply(202, "{}");
    EXPECT_EQ(start(api.reanalyzeBpm())->value, std::optional<std::int64_t>(0));
    http.reply(200, "{}");
    auto copied = start(api.copyItems({}, "a", "b", std::nullopt, std::nullopt));
    EXPECT_EQ(copied->value->tracks, 0);
    http.reply(200, R"({"state":null,"changed":true})");
    EXPECT_EQ(start(api.syncFolder("f"))->value->state, "ok");
    http.reply(200, R"({"state":"unavailable","changed":false})");
    EXPECT_EQ(start(api.syncFolder("f"))->value->state, "unavailable");
    http.reply(200, R"x({"url":"javascript:alert(1)"})x");
    EXPECT_TRUE(start(api.startPlatformLink())->failedWith<UserFacingError>());
    http.reply(503, "x");
    EXPECT_EQ(start(api.startPlatformLink())->errorText(),
              "POST /api/auth/spotify/start (not configured) failed: 503 — x");
    http.reply(200, "{}");
    EXPECT_EQ(start(api.deleteFolder("f"))->errorText(), "DELETE /api/folders/f failed: 200 — {}");
}

// The exception a task failed with, where it is an E.
template <class E, class T>
std::optional<E> failure(const TaskOutcome<T>& outcome) {
    try {
        if (outcome.error) std::rethrow_exception(outcome.error);
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// What the library screen tells apart after an import: the result's kind,
// target, skipped songs and folder, and each refusal as its own exception
// with the platform it names.
TEST_F(LibraryReplyTest, ImportRepliesAsTheScreenReadsThem) {
    http.reply(200, R"({"kind":"playlist","target":"library","tracks":[],"skipped":0})");
    http.reply(200, R"({"kind":"playlist","target":"queue","tracks":[],"skipped":2})");
    http.reply(200, R"({"kind":"playlist","target":"library","tracks":[],"skipped":0,)"
                    R"("folder":{"id":"f9","userId":"ann","name":"Mix","sortOrder":1,"createdAt":1}})");
    std::vector<ImportedPlaylist> playlists;
    for (int i = 0; i < 3; ++i) {
        auto result = start(api.importFromUrl(ImportTargetLibrary{}, "u"));
        ASSERT_TRUE(result->value);
        ASSERT_TRUE(std::holds_alternative<ImportedPlaylist>(*result->value));
        playlists.push_back(std::get<ImportedPlaylist>(*result->value));
    }
    EXPECT_FALSE(playlists[0].toQueue);
    EXPECT_FALSE(playlists[0].folder) << "the root";
    EXPECT_TRUE(playlists[1].toQueue);
    EXPECT_EQ(playlists[1].skipped, 2);
    ASSERT_TRUE(playlists[2].folder);
    EXPECT_EQ(playlists[2].folder->name, "Mix");

    http.reply(409, R"({"platform":"spotify","message":"Link your Spotify account first."})");
    EXPECT_TRUE(
        start(api.importFromUrl(ImportTargetLibrary{}, "u"))->failedWith<UnlinkedPlatformException>());
    http.reply(503, R"({"platform":"Spotify","message":"Spotify is not set up on this server."})");
    const auto missing =
        failure<PlatformNotConfiguredException>(*start(api.importFromUrl(ImportTargetLibrary{}, "u")));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->platform, "Spotify");
    http.reply(422, R"({"message":"That link can't be imported."})");
    const auto refused =
        failure<ImportRejectedException>(*start(api.importFromUrl(ImportTargetLibrary{}, "u")));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "That link can't be imported.");
    http.reply(500, "database on fire");
    EXPECT_TRUE(start(api.importFromUrl(ImportTargetLibrary{}, "u"))->failedWith<ApiException>());
}

// An import started by a caller that awaits nothing, from a client that is
// gone before the reply: the call owns all it needs, so the late reply is
// decoded into the call's own result and nothing freed is touched.
TEST(LibraryImportLifetime, AFireAndForgetImportOutlivesItsClient) {
    FakeHttpTransport http;
    http.holdNext();
    auto outcome = std::make_shared<std::optional<std::string>>();
    {
        auto forget = [](LibraryApi api, std::shared_ptr<std::optional<std::string>> out) -> QCoro::Task<> {
            // Named, not a temporary inside the co_await: GCC 12 frees such a
            // temporary twice when the frame outlives the full expression.
            const ImportTarget target = ImportTargetQueue{"r1"};
            auto import = api.importFromUrl(target, "https://x/y");
            const ImportResult result = co_await import;
            *out = std::get<ImportedTrack>(result).track->id;
        };
        LibraryApi api{RestContext{&http, "http://h", "ann", std::nullopt}};
        forget(api, outcome);  // the task is dropped at once
    }
    ASSERT_EQ(http.requests().size(), 1u);
    http.release(200, R"({"kind":"track","target":"queue","track":)" + kTrack + "}");
    EXPECT_EQ(*outcome, std::optional<std::string>("t1"));
}

TEST_F(LibraryReplyTest, SharedLibraryWritePermission) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"kind":"all","write":true})", true},
        {R"({"kind":"all"})", false},
        {R"({"kind":"specific"})", false},
        {R"({"kind":"specific","write":false,"grants":[{"write":false},{"write":true}]})", true},
        {R"({"kind":"none","write":true})", false},
    };
    for (const auto& [access, canWrite] : cases) {
        http.reply(200, QByteArray(R"({"access":)") + access +
                            R"(,"library":{"userId":"bob","folders":[],"tracks":[]}})");
        auto result = start(api.fetchSharedLibrary("bob", "r"));
        ASSERT_TRUE(result->value) << result->errorText();
        EXPECT_EQ(result->value->canWrite, canWrite) << access;
    }
}

}  // namespace
}  // namespace korvanta::testing

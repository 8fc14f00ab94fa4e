#include "services/library/library_commands.h"
#include "fake_http_transport.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::testing {
namespace {

const QByteArray kTrack =
    R"({"id":"t1","source":"upload","userId":"bob","title":"A","sortOrder":0.0,"createdAt":1,)"
    R"("blobSha":"b"})";
const QByteArray kFolder =
    R"({"id":"f1","userId":"bob","name":"W","parentId":null,"sortOrder":1.0,"createdAt":1})";

QCoro::Task<> done(auto task) {
    co_await std::move(task);
}

// The library's verbs as the server gets them: each names the library it
// was given (a member's with its room, one's own with no owner at all),
// whatever the app's client says when it runs; the whole library's verbs
// name none. Nothing goes out while signed out.
TEST(LibraryCommandsTest, EachVerbSendsItsRequestForTheLibraryItNames) {
    const LibraryOwner bob = LibraryOwnerContext{"bob", "r1"};
    const LibraryOwner own;
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(LibraryCommands&)> verb;
        QByteArray reply;
        QByteArray method;
        QByteArray url;
        std::optional<QByteArray> body;
    };
    const Case cases[] = {
        {"create folder in Bob's", [&](auto& c) { return done(c.createFolder(bob, "Rumba", QString("p"))); },
         kFolder, "POST", "http://h:1/api/folders?ownerId=bob&roomId=r1",
         R"({"parentId":"p","name":"Rumba"})"},
        {"create folder in one's own",
         [&](auto& c) { return done(c.createFolder(own, "Rumba", std::nullopt)); }, kFolder, "POST",
         "http://h:1/api/folders", R"({"parentId":null,"name":"Rumba"})"},
        {"rename folder",
         [&](auto& c) {
             FolderUpdate u;
             u.name = QString("N");
             return c.updateFolder(bob, "f1", u);
         },
         kFolder, "PATCH", "http://h:1/api/folders/f1?ownerId=bob&roomId=r1", R"({"name":"N"})"},
        {"delete folder", [&](auto& c) { return c.deleteFolder(bob, "f1"); }, "", "DELETE",
         "http://h:1/api/folders/f1?ownerId=bob&roomId=r1", std::nullopt},
        {"move track to the root",
         [&](auto& c) {
             TrackUpdate u;
             u.folderId = std::optional<QString>();
             return c.updateTrack(bob, "t1", u);
         },
         kTrack, "PATCH", "http://h:1/api/tracks/t1?ownerId=bob&roomId=r1", R"({"folderId":null})"},
        {"reorder a track in one's own",
         [&](auto& c) {
             TrackUpdate u;
             u.sortOrder = 4.0;
             return c.updateTrack(own, "t1", u);
         },
         kTrack, "PATCH", "http://h:1/api/tracks/t1", R"({"sortOrder":4.0})"},
        {"move a folder to one's root",
         [&](auto& c) {
             FolderUpdate u;
             u.parentId = std::optional<QString>();
             return c.updateFolder(own, "f1", u);
         },
         kFolder, "PATCH", "http://h:1/api/folders/f1", R"({"parentId":null})"},
        {"delete track in one's own", [&](auto& c) { return c.deleteTrack(own, "t1"); }, "", "DELETE",
         "http://h:1/api/tracks/t1", std::nullopt},
        {"reanalyze track", [&](auto& c) { return done(c.reanalyzeTrackBpm(bob, "t1")); }, "{}", "POST",
         "http://h:1/api/tracks/t1/reanalyze-bpm?ownerId=bob&roomId=r1", std::nullopt},
        {"reanalyze folder", [&](auto& c) { return done(c.reanalyzeFolderBpm(bob, "f1")); }, "{}", "POST",
         "http://h:1/api/folders/f1/reanalyze-bpm?ownerId=bob&roomId=r1", std::nullopt},
        {"reanalyze one's library", [&](auto& c) { return done(c.reanalyzeOwnLibraryBpm()); }, "{}", "POST",
         "http://h:1/api/library/reanalyze-bpm", std::nullopt},
        {"erase one's library", [&](auto& c) { return done(c.eraseOwnLibrary()); },
         R"({"folders":1,"tracks":2})", "DELETE", "http://h:1/api/library", std::nullopt},
        {"sync one's folder", [&](auto& c) { return done(c.syncOwnFolder("f1")); }, R"({"state":"ok"})",
         "POST", "http://h:1/api/folders/f1/sync", QByteArray()},
        {"import into one's folder",
         [&](auto& c) {
             return done(c.importFromUrl(ImportTargetLibrary{QString("f1")}, "https://x/y", true));
         },
         "{}", "POST", "http://h:1/api/import-url",
         R"({"url":"https://x/y","target":"library","folderId":"f1","lockToSource":true})"},
        {"import into the room's queue",
         [&](auto& c) { return done(c.importFromUrl(ImportTargetQueue{"r1"}, "https://x/y", false)); }, "{}",
         "POST", "http://h:1/api/import-url", R"({"url":"https://x/y","target":"queue","roomId":"r1"})"},
        {"read Bob's shared library",
         [&](auto& c) {
             return done(c.fetchMemberLibrary(LibraryOwnerContext{"bob", "r1"}));
         },
         "{}", "GET", "http://h:1/api/library/shared/bob?roomId=r1", std::nullopt},
        {"copy from Bob's into one's own",
         [&](auto& c) {
             return done(c.copyItems({CopyItem{"t1", "track"}}, "bob", "ann", QString("f2"), QString("r1")));
         },
         R"({"tracks":1,"folders":0})", "POST", "http://h:1/api/library/copy",
         R"({"items":[{"kind":"track","id":"t1"}],"sourceOwnerId":"bob","destOwnerId":"ann",)"
         R"("destFolderId":"f2","roomId":"r1"})"},
        {"copy within one's own library",
         [&](auto& c) {
             return done(c.copyItems({CopyItem{"f1", "folder"}}, "ann", "ann", QString("f2"), std::nullopt));
         },
         R"({"tracks":1,"folders":1})", "POST", "http://h:1/api/library/copy",
         R"({"items":[{"kind":"folder","id":"f1"}],"sourceOwnerId":"ann","destOwnerId":"ann","destFolderId":"f2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpTransport http;
        // The app's client speaks for someone else's library: the verb's
        // owner wins.
        ApiLibraryCommands verbs([&http]() -> std::optional<LibraryApi> {
            return LibraryApi(RestContext{&http, "http://h:1", "ann", QString("tok")},
                              LibraryOwnerContext{"carl", "r9"});
        });
        http.reply(200, c.reply);
        auto task = start(c.verb(verbs));
        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_EQ(http.last().method, c.method);
        EXPECT_EQ(http.last().url.toEncoded(), c.url);
        if (c.body) {
            EXPECT_EQ(http.last().body, *c.body);
        } else {
            EXPECT_FALSE(http.last().body);
        }
    }

    FakeHttpTransport http;
    ApiLibraryCommands signedOut([]() -> std::optional<LibraryApi> { return std::nullopt; });
    EXPECT_FALSE(signedOut.available());
    auto refused = start(signedOut.deleteTrack(own, "t1"));
    EXPECT_TRUE(refused->done && refused->error);
    EXPECT_TRUE(http.requests().empty());
}

// A folder's grant as the server gets it: always one's own profile, the
// level as the body's "write", "off" as a removal. Nothing goes out while
// signed out.
TEST(LibraryCommandsTest, TheSharingVerbsSendOnesOwnProfilesRequests) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(LibraryCommands&)> verb;
        int status;
        QByteArray reply;
        QByteArray method;
        std::optional<QByteArray> body;
        QByteArray url = "http://h:1/api/library/share-settings/folders/salsa";
    };
    const Case cases[] = {
        {"read the profile", [](auto& c) { return done(c.fetchShareProfile()); }, 200,
         R"({"default":{"scope":"all","writeDefault":false},"folderGrants":[]})", "GET", std::nullopt,
         "http://h:1/api/library/share-settings"},
        {"share to read", [](auto& c) { return done(c.shareOwnFolder("salsa", false)); }, 200, "", "PUT",
         R"({"write":false})"},
        {"share to write", [](auto& c) { return done(c.shareOwnFolder("salsa", true)); }, 200, "", "PUT",
         R"({"write":true})"},
        {"no longer shared", [](auto& c) { return done(c.unshareOwnFolder("salsa")); }, 204, "", "DELETE",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpTransport http;
        ApiLibraryCommands verbs(
            []() -> std::optional<LibraryApi> { return std::nullopt; }, nullptr, nullptr, nullptr,
            [&http]() -> std::optional<SharingApi> {
                return SharingApi(RestContext{&http, "http://h:1", "ann", QString("tok")});
            });
        http.reply(c.status, c.reply);
        auto task = start(c.verb(verbs));
        EXPECT_TRUE(task->done && !task->error) << task->errorText();
        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_EQ(http.last().method, c.method);
        EXPECT_EQ(http.last().url.toEncoded(), c.url);
        if (c.body) {
            EXPECT_EQ(http.last().body, *c.body);
        } else {
            EXPECT_FALSE(http.last().body);
        }
    }

    ApiLibraryCommands signedOut([]() -> std::optional<LibraryApi> { return std::nullopt; });
    auto refused = start(signedOut.shareOwnFolder("salsa", true));
    EXPECT_TRUE(refused->done && refused->error);
}

}  // namespace
}  // namespace korvanta::testing

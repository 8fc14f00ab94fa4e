#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wait_until.h"

#include <QCryptographicHash>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

struct Fetched {
    bool done = false;
    NetReply reply;
};

QCoro::Task<> fetch(HttpTransport* http, NetRequest request, Fetched* out) {
    auto send = http->send(std::move(request));
    out->reply = co_await send;
    out->done = true;
}

// The blob route as a media player uses it: whole files, single ranges and
// their refusals, without any credentials.
TEST(BlobRoute, ServesWholeBlobsAndSingleRanges) {
    TestServer server;
    ASSERT_TRUE(server.start());
    TestServerRest rest(server);
    const QByteArray uploaded = "uploaded-bytes-0123456789";
    TestServerBlobs blobs(server, [&] { return uploadedBytes(rest); });
    const QString sha = blobs.addBlob("0123456789");
    QtHttpTransport http;
    NetRequest upload;
    upload.method = "POST";
    upload.url = QUrl(server.httpUrl().toString() + QStringLiteral("/api/upload"));
    upload.headers.append(qMakePair(QByteArray("X-Dev-User-Id"), QByteArray("ann")));
    NetMultipart form;
    form.fields.append(qMakePair(QByteArray("folderId"), QByteArray()));
    form.file.fileName = QStringLiteral("a.wav");
    form.file.bytes = uploaded;
    upload.multipart = form;
    Fetched uploadedReply;
    fetch(&http, upload, &uploadedReply);
    ASSERT_TRUE(waitUntil([&] { return uploadedReply.done; }, 5000));
    ASSERT_EQ(uploadedReply.reply.status, 201) << uploadedReply.reply.text();
    const QString uploadSha =
        QString::fromLatin1(QCryptographicHash::hash(uploaded, QCryptographicHash::Sha256).toHex());

    struct Case {
        const char* name;
        QString sha;
        QByteArray range;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"whole", sha, {}, 200, "0123456789"},
        {"an upload by its hash", uploadSha, {}, 200, uploaded},
        {"from an offset", sha, "bytes=4-", 206, "456789"},
        {"a closed range", sha, "bytes=2-4", 206, "234"},
        {"a suffix", sha, "bytes=-3", 206, "789"},
        {"an end past the size is cut", sha, "bytes=8-99", 206, "89"},
        {"past the end", sha, "bytes=10-", 416, {}},
        {"unknown", QStringLiteral("nosuchblob"), {}, 404, R"({"message":"Blob not found."})"},
    };
    for (const auto& c : cases) {
        NetRequest request;
        request.method = "GET";
        request.url = QUrl(server.httpUrl().toString() + QStringLiteral("/api/blobs/") + c.sha);
        if (!c.range.isEmpty()) request.headers.append(qMakePair(QByteArray("Range"), c.range));
        Fetched fetched;
        fetch(&http, request, &fetched);
        ASSERT_TRUE(waitUntil([&] { return fetched.done; }, 5000)) << c.name;
        EXPECT_EQ(fetched.reply.status, c.status) << c.name;
        EXPECT_EQ(fetched.reply.body, c.body) << c.name;
    }
    EXPECT_EQ(blobs.ranges().size(), static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(blobs.ranges()[2], "bytes=4-");
    EXPECT_EQ(blobs.maxOpenRequests(), 1);
}

}  // namespace
}  // namespace korvanta::testing

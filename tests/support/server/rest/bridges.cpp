// The two remote players' relays, each behind a virtual page per user, the
// pages a web view loads (the video player page, the Apple Music stub, a
// watch page and an account page of the video site) and the Apple Music
// set-up switch.

#include "rest/rest_support.h"
#include "routes.h"
#include "virtual_bridges.h"

#include <QtEndian>

namespace korvanta::testing::rest::bridges {

namespace {

QByteArray html(const QString& title, const QString& body, const QString& script = {}) {
    return QStringLiteral(
               "<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;background:#fafafa;color:#202124;margin:0;padding:32px}"
               "h1{font-size:28px;margin:0 0 16px}p{font-size:16px}</style></head>"
               "<body>%2<script>%3</script></body></html>")
        .arg(title, body, script)
        .toUtf8();
}

// One second of silent 8 kHz mono PCM per `seconds`, as a WAV file: enough
// media for a <video> element to load, play and report its time.
QByteArray silentWav(int seconds) {
    const quint32 rate = 8000;
    const quint32 dataBytes = rate * 2 * static_cast<quint32>(seconds);
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(dataBytes);
    out.append(QByteArray(static_cast<qsizetype>(dataBytes), '\0'));
    return out;
}

void installRelay(Router& router, World& world, const QString& player) {
    router.route(
        "POST", QStringLiteral("/api/%1/playback/:command").arg(player),
        authed(world, [&world, player](const QString& user, const HttpRequest& request) {
            const auto body = objectBody(request);
            if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
            const QString fault =
                world.bridges->relay(player, user, request.params.value(QStringLiteral("command")), *body);
            if (!fault.isEmpty()) return HttpReply::message(400, fault);
            const VirtualBridge& b =
                player == u"apple" ? world.bridges->apple(user) : world.bridges->youtube(user);
            if (b.online) return noContent();
            if (player == u"apple")
                return HttpReply::message(409, QStringLiteral("No Apple Music player page is connected."));
            return coded(409, QStringLiteral("bridge_offline"),
                         QStringLiteral("No YouTube player page is connected."));
        }));
    // What the page does when it loads: the bridge comes online for the user
    // named in its address.
    router.route("POST", QStringLiteral("/test/%1/page-online").arg(player),
                 [&world, player](const HttpRequest& request) {
                     const QString user =
                         request.query.queryItemValue(QStringLiteral("userId"), QUrl::FullyDecoded);
                     if (user.isEmpty()) return HttpReply::message(400, QStringLiteral("Expected a userId."));
                     world.bridges->setOnline(player, user, true);
                     return noContent();
                 });
}

}  // namespace

void install(Router& router, World& world) {
    installRelay(router, world, QStringLiteral("youtube"));
    installRelay(router, world, QStringLiteral("apple"));

    // Switched by TestServerRest::setPlatformConfigured("appleMusic", …).
    router.route("GET", "/api/apple/config", authed(world, [&world](const QString&, const HttpRequest&) {
                     QCborMap reply;
                     reply.insert(QStringLiteral("configured"),
                                  world.imports.configuredPlatforms.contains(QStringLiteral("appleMusic")));
                     return HttpReply::json(200, reply);
                 }));

    const QString pageOnline = QStringLiteral(
        "var q=new URLSearchParams(location.search);"
        "fetch('/test/%1/page-online?userId='+encodeURIComponent(q.get('userId')||''),{method:'POST'})"
        ".catch(function(){});");
    router.route("GET", "/youtube-player.html", [&world, pageOnline](const HttpRequest& request) {
        world.bridges->playerPageQueries.append(request.query);
        return HttpReply::raw(200,
                              html(QStringLiteral("Player"), QStringLiteral("<h1>Player</h1>"),
                                   pageOnline.arg(QStringLiteral("youtube"))),
                              "text/html; charset=utf-8");
    });
    router.route("GET", "/apple-music-player.html", [pageOnline](const HttpRequest&) {
        return HttpReply::raw(
            200,
            html(QStringLiteral("Apple Music"), QStringLiteral("<h1>Apple Music player</h1>"),
                 pageOnline.arg(QStringLiteral("apple"))),
            "text/html; charset=utf-8");
    });
    router.route("GET", "/watch", [&world](const HttpRequest& request) {
        const QString video =
            request.query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded).toHtmlEscaped();
        const QString script =
            QStringLiteral(
                "setTimeout(function(){var v=document.createElement('video');v.muted=true;"
                "v.src='/test/silence.wav';v.id='late-video';"
                // Each seek of the video is told to the server, so a test sees it
                // whatever the machine's speed.
                "v.addEventListener('seeking',function(){"
                "fetch('/test/watch-seeking',{method:'POST'}).catch(function(){});});"
                "document.body.appendChild(v);},%1);"
                // A page script reaching for the app's channel: it must not get there.
                "try{qt.webChannelTransport.send(JSON.stringify({type:6,object:'ytWatchState',method:'report'"
                ","
                "args:[{positionMs:999999,durationMs:1,paused:false,ended:false}]}));}catch(e){}")
                .arg(world.bridges->watchVideoDelayMs);
        return HttpReply::raw(200,
                              html(QStringLiteral("Watch"),
                                   QStringLiteral("<h1>Watch</h1><p id=\"video\">%1</p>").arg(video), script),
                              "text/html; charset=utf-8");
    });
    router.route("GET", "/test/silence.wav", [](const HttpRequest&) {
        static const QByteArray wav = silentWav(30);
        return HttpReply::raw(200, wav, "audio/wav");
    });
    router.route("GET", "/account", [](const HttpRequest&) {
        return HttpReply::raw(200,
                              html(QStringLiteral("Sign in"),
                                   QStringLiteral("<h1>Sign in</h1><p>Use your account to continue.</p>"
                                                  "<p><input placeholder=\"Email or phone\" "
                                                  "style=\"font-size:16px;padding:8px;width:320px\"></p>")),
                              "text/html; charset=utf-8");
    });
}

}  // namespace korvanta::testing::rest::bridges

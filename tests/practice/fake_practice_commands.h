#pragma once

// The practice area's seam for tests: real clients on a recording transport
// (absent while "signed out") and the snacks shown, in order.

#include "fake_http_transport.h"
#include "qstring_print.h"
#include "screens/practice/practice_commands.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace korvanta::testing {

class FakePracticeCommands final : public practice::PracticeCommands {
public:
    FakeHttpTransport http;
    bool signedIn = true;
    QStringList snacks;  // "<tone>: <message>"
    int socialStops = 0;

    std::optional<RoundsApi> roundsApi() const override {
        return signedIn ? std::optional<RoundsApi>(RoundsApi(ctx())) : std::nullopt;
    }
    std::optional<HeatsApi> heatsApi() const override {
        return signedIn ? std::optional<HeatsApi>(HeatsApi(ctx())) : std::nullopt;
    }
    std::optional<SocialsApi> socialsApi() const override {
        return signedIn ? std::optional<SocialsApi>(SocialsApi(ctx())) : std::nullopt;
    }
    void showSnack(const QString& message, AppToast tone) override {
        snacks.push_back(appToastName(tone) + ": " + message);
    }
    void stopSocial() override { ++socialStops; }
    // Shown as an error snack ending in " [Stop]"; the action is kept.
    void offerStopSocial(const QString& message) override {
        snacks.push_back("error: " + message + " [Stop]");
        stopAction = [this] { stopSocial(); };
    }
    std::function<void()> stopAction;

    // "METHOD path body" of every request, in order.
    QStringList sent() const {
        QStringList out;
        for (const auto& r : http.requests()) {
            out.push_back(QString::fromLatin1(r.method) + " " + r.url.path() +
                          (r.body ? " " + QString::fromUtf8(*r.body) : QString()));
        }
        return out;
    }

private:
    RestContext ctx() const {
        return RestContext{const_cast<FakeHttpTransport*>(&http), "http://h", "ann", QString("tok")};
    }
};

// A minimal template reply of each kind, with the given id.
inline QByteArray roundReply(const QString& id, const QString& name = "R") {
    return QStringLiteral(R"({"id":"%1","userId":"ann","name":"%2","sortOrder":0.0,"slots":[],"createdAt":1,)"
                          R"("updatedAt":2})")
        .arg(id, name)
        .toUtf8();
}
inline QByteArray heatReply(const QString& id) {
    return QStringLiteral(R"({"id":"%1","userId":"ann","name":"H","sortOrder":0.0,"rounds":[],"createdAt":1,)"
                          R"("updatedAt":2})")
        .arg(id)
        .toUtf8();
}
inline QByteArray socialReply(const QString& id) {
    return QStringLiteral(R"({"id":"%1","userId":"ann","name":"S","sortOrder":0.0,"slots":[],"createdAt":1,)"
                          R"("updatedAt":2})")
        .arg(id)
        .toUtf8();
}

// The seam on clients of a real server (the in-process test server), with
// the snacks shown, in order.
class ServerCommands final : public practice::PracticeCommands {
public:
    explicit ServerCommands(RestContext context) : context_(std::move(context)) {}
    std::optional<RoundsApi> roundsApi() const override { return RoundsApi(context_); }
    std::optional<HeatsApi> heatsApi() const override { return HeatsApi(context_); }
    std::optional<SocialsApi> socialsApi() const override { return SocialsApi(context_); }
    void showSnack(const QString& message, AppToast) override { snacks.push_back(message); }
    void stopSocial() override {}
    void offerStopSocial(const QString& message) override { snacks.push_back(message); }
    QStringList snacks;

private:
    RestContext context_;
};

}  // namespace korvanta::testing

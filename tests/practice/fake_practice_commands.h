#pragma once

// The practice area's seams for tests.
// - RecordingPracticeCommands records the verbs (with their patches) and
//   answers each from a queue the test fills: what view models decide.
// - FakePracticeCommands runs the real verbs over the real clients on a
//   recording transport: what goes over the wire.
// - ServerCommands runs them against the in-process test server.
// Each keeps the snacks shown, in order.

#include "fake_http_transport.h"
#include "patch_bodies.h"
#include "qstring_print.h"
#include "screens/practice/practice_commands.h"
#include "verb_recorder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace korvanta::testing {

// The fields a patch or a source carries, as its request would write them.
inline QString fields(const RoundSlotPatch& p) {
    return QString::fromUtf8(bodyOf(p));
}
inline QString fields(const RoundPatch& p) {
    return QString::fromUtf8(bodyOf(p));
}
inline QString fields(const SocialPatch& p) {
    return QString::fromUtf8(bodyOf(p));
}
inline QString fields(const SocialSlotPatch& p) {
    return QString::fromUtf8(bodyOf(p));
}
inline QString fields(const BreakSettingsPatch& p) {
    protocol::JsonWriter w;
    w.beginObject();
    p.write(w);
    w.endObject();
    return QString::fromStdString(w.take());
}
inline QString fields(const protocol::RoundSlotSource& source) {
    protocol::JsonWriter w;
    source.writeJson(w);
    return QString::fromStdString(w.take());
}

class RecordingPracticeCommands final : public practice::PracticeCommands, public VerbRecorder {
public:
    bool loggedIn = true;
    QStringList snacks;  // "<tone>: <message>"
    int socialStops = 0;
    std::function<void()> stopAction;

    bool signedIn() const override { return loggedIn; }

    QCoro::Task<QString> createRound(QString name) override {
        return recorded<QString>("createRound", QStringList{name});
    }
    QCoro::Task<> updateRound(QString roundId, RoundPatch patch) override {
        return recorded<void>("updateRound", QStringList{roundId}, patch, fields(patch));
    }
    QCoro::Task<> deleteRound(QString roundId) override {
        return recorded<void>("deleteRound", QStringList{roundId});
    }
    QCoro::Task<> addSlot(QString roundId, QString label, protocol::RoundSlotSource source,
                          std::optional<double> targetBpm) override {
        return recorded<void>("addSlot",
                              targetBpm ? QStringList{roundId, label, QString::number(*targetBpm)}
                                        : QStringList{roundId, label},
                              source, fields(source));
    }
    QCoro::Task<> updateSlot(QString roundId, QString slotId, RoundSlotPatch patch) override {
        return recorded<void>("updateSlot", QStringList{roundId, slotId}, patch, fields(patch));
    }
    QCoro::Task<> removeSlot(QString roundId, QString slotId) override {
        return recorded<void>("removeSlot", QStringList{roundId, slotId});
    }
    QCoro::Task<RoundMaterializeResult> playRound(QString roundId, QString roomId) override {
        return recorded<RoundMaterializeResult>("playRound", QStringList{roundId, roomId});
    }
    QCoro::Task<QString> createHeat(QString name) override {
        return recorded<QString>("createHeat", QStringList{name});
    }
    QCoro::Task<> renameHeat(QString heatId, QString name) override {
        return recorded<void>("renameHeat", QStringList{heatId, name});
    }
    QCoro::Task<> deleteHeat(QString heatId) override {
        return recorded<void>("deleteHeat", QStringList{heatId});
    }
    QCoro::Task<> addHeatRound(QString heatId, QString roundId) override {
        return recorded<void>("addHeatRound", QStringList{heatId, roundId});
    }
    QCoro::Task<> moveHeatRound(QString heatId, QString refId, double position) override {
        return recorded<void>("moveHeatRound", QStringList{heatId, refId, QString::number(position)});
    }
    QCoro::Task<> removeHeatRound(QString heatId, QString refId) override {
        return recorded<void>("removeHeatRound", QStringList{heatId, refId});
    }
    QCoro::Task<> updateHeatRound(QString heatId, QString refId, BreakSettingsPatch patch) override {
        return recorded<void>("updateHeatRound", QStringList{heatId, refId}, patch, fields(patch));
    }
    QCoro::Task<HeatMaterializeResult> playHeat(QString heatId, QString roomId) override {
        return recorded<HeatMaterializeResult>("playHeat", QStringList{heatId, roomId});
    }
    QCoro::Task<QString> createSocial(QString name) override {
        return recorded<QString>("createSocial", QStringList{name});
    }
    QCoro::Task<> updateSocial(QString socialId, SocialPatch patch) override {
        return recorded<void>("updateSocial", QStringList{socialId}, patch, fields(patch));
    }
    QCoro::Task<> deleteSocial(QString socialId) override {
        return recorded<void>("deleteSocial", QStringList{socialId});
    }
    QCoro::Task<> addSocialSlot(QString socialId, QString label, protocol::RoundSlotSource source) override {
        return recorded<void>("addSocialSlot", QStringList{socialId, label}, source, fields(source));
    }
    QCoro::Task<> updateSocialSlot(QString socialId, QString slotId, SocialSlotPatch patch) override {
        return recorded<void>("updateSocialSlot", QStringList{socialId, slotId}, patch, fields(patch));
    }
    QCoro::Task<> removeSocialSlot(QString socialId, QString slotId) override {
        return recorded<void>("removeSocialSlot", QStringList{socialId, slotId});
    }
    QCoro::Task<SocialStartResult> playSocial(QString socialId, QString roomId) override {
        return recorded<SocialStartResult>("playSocial", QStringList{socialId, roomId});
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
};

class FakePracticeCommands final : public practice::ClientPracticeCommands {
public:
    FakeHttpTransport http;
    bool loggedIn = true;
    QStringList snacks;  // "<tone>: <message>"
    int socialStops = 0;

    bool signedIn() const override { return loggedIn; }
    std::optional<RoundsApi> roundsApi() const override {
        return loggedIn ? std::optional<RoundsApi>(RoundsApi(ctx())) : std::nullopt;
    }
    std::optional<HeatsApi> heatsApi() const override {
        return loggedIn ? std::optional<HeatsApi>(HeatsApi(ctx())) : std::nullopt;
    }
    std::optional<SocialsApi> socialsApi() const override {
        return loggedIn ? std::optional<SocialsApi>(SocialsApi(ctx())) : std::nullopt;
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
class ServerCommands final : public practice::ClientPracticeCommands {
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

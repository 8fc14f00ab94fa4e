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
        record("createRound", QStringList{name});
        co_await held();
        co_return take<QString>("createRound");
    }
    QCoro::Task<> updateRound(QString roundId, RoundPatch patch) override {
        record("updateRound", QStringList{roundId}, patch, fields(patch));
        co_await held();
        co_return take<void>("updateRound");
    }
    QCoro::Task<> deleteRound(QString roundId) override {
        record("deleteRound", QStringList{roundId});
        co_await held();
        co_return take<void>("deleteRound");
    }
    QCoro::Task<> addSlot(QString roundId, QString label, protocol::RoundSlotSource source,
                          std::optional<double> targetBpm) override {
        record("addSlot",
               targetBpm ? QStringList{roundId, label, QString::number(*targetBpm)}
                         : QStringList{roundId, label},
               source, fields(source));
        co_await held();
        co_return take<void>("addSlot");
    }
    QCoro::Task<> updateSlot(QString roundId, QString slotId, RoundSlotPatch patch) override {
        record("updateSlot", QStringList{roundId, slotId}, patch, fields(patch));
        co_await held();
        co_return take<void>("updateSlot");
    }
    QCoro::Task<> removeSlot(QString roundId, QString slotId) override {
        record("removeSlot", QStringList{roundId, slotId});
        co_await held();
        co_return take<void>("removeSlot");
    }
    QCoro::Task<RoundMaterializeResult> playRound(QString roundId, QString roomId) override {
        record("playRound", QStringList{roundId, roomId});
        co_await held();
        co_return take<RoundMaterializeResult>("playRound");
    }
    QCoro::Task<QString> createHeat(QString name) override {
        record("createHeat", QStringList{name});
        co_await held();
        co_return take<QString>("createHeat");
    }
    QCoro::Task<> renameHeat(QString heatId, QString name) override {
        record("renameHeat", QStringList{heatId, name});
        co_await held();
        co_return take<void>("renameHeat");
    }
    QCoro::Task<> deleteHeat(QString heatId) override {
        record("deleteHeat", QStringList{heatId});
        co_await held();
        co_return take<void>("deleteHeat");
    }
    QCoro::Task<> addHeatRound(QString heatId, QString roundId) override {
        record("addHeatRound", QStringList{heatId, roundId});
        co_await held();
        co_return take<void>("addHeatRound");
    }
    QCoro::Task<> moveHeatRound(QString heatId, QString refId, double position) override {
        record("moveHeatRound", QStringList{heatId, refId, QString::number(position)});
        co_await held();
        co_return take<void>("moveHeatRound");
    }
    QCoro::Task<> removeHeatRound(QString heatId, QString refId) override {
        record("removeHeatRound", QStringList{heatId, refId});
        co_await held();
        co_return take<void>("removeHeatRound");
    }
    QCoro::Task<> updateHeatRound(QString heatId, QString refId, BreakSettingsPatch patch) override {
        record("updateHeatRound", QStringList{heatId, refId}, patch, fields(patch));
        co_await held();
        co_return take<void>("updateHeatRound");
    }
    QCoro::Task<HeatMaterializeResult> playHeat(QString heatId, QString roomId) override {
        record("playHeat", QStringList{heatId, roomId});
        co_await held();
        co_return take<HeatMaterializeResult>("playHeat");
    }
    QCoro::Task<QString> createSocial(QString name) override {
        record("createSocial", QStringList{name});
        co_await held();
        co_return take<QString>("createSocial");
    }
    QCoro::Task<> updateSocial(QString socialId, SocialPatch patch) override {
        record("updateSocial", QStringList{socialId}, patch, fields(patch));
        co_await held();
        co_return take<void>("updateSocial");
    }
    QCoro::Task<> deleteSocial(QString socialId) override {
        record("deleteSocial", QStringList{socialId});
        co_await held();
        co_return take<void>("deleteSocial");
    }
    QCoro::Task<> addSocialSlot(QString socialId, QString label, protocol::RoundSlotSource source) override {
        record("addSocialSlot", QStringList{socialId, label}, source, fields(source));
        co_await held();
        co_return take<void>("addSocialSlot");
    }
    QCoro::Task<> updateSocialSlot(QString socialId, QString slotId, SocialSlotPatch patch) override {
        record("updateSocialSlot", QStringList{socialId, slotId}, patch, fields(patch));
        co_await held();
        co_return take<void>("updateSocialSlot");
    }
    QCoro::Task<> removeSocialSlot(QString socialId, QString slotId) override {
        record("removeSocialSlot", QStringList{socialId, slotId});
        co_await held();
        co_return take<void>("removeSocialSlot");
    }
    QCoro::Task<SocialStartResult> playSocial(QString socialId, QString roomId) override {
        record("playSocial", QStringList{socialId, roomId});
        co_await held();
        co_return take<SocialStartResult>("playSocial");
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

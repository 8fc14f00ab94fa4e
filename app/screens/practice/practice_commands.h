#pragma once

// What the practice area asks of the rest of the app, as verbs: the template
// changes and starts, the feedback bar and the room's social. Edits answer
// nothing (the next push shows the change); a create answers the new id, a
// play what the server put in the queue. The verbs are implemented once over
// the template clients (ClientPracticeCommands); view-model tests record them.

#include "services/api/heats_api.h"
#include "services/api/rounds_api.h"
#include "services/api/socials_api.h"
#include "ui/request_answer.h"
#include "ui/snack_bar_controller.h"
#include "ws/room_commands.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

namespace korvanta {
class ApiProviders;
}

namespace korvanta::practice {

class PracticeCommands : public AnswerSayer {
public:
    virtual ~PracticeCommands() = default;

    // Whether the verbs have somewhere to go (false while signed out).
    virtual bool signedIn() const = 0;

    virtual QCoro::Task<QString> createRound(QString name) = 0;
    virtual QCoro::Task<> updateRound(QString roundId, RoundPatch patch) = 0;
    virtual QCoro::Task<> deleteRound(QString roundId) = 0;
    virtual QCoro::Task<> addSlot(QString roundId, QString label, protocol::RoundSlotSource source,
                                  std::optional<double> targetBpm) = 0;
    virtual QCoro::Task<> updateSlot(QString roundId, QString slotId, RoundSlotPatch patch) = 0;
    virtual QCoro::Task<> removeSlot(QString roundId, QString slotId) = 0;
    virtual QCoro::Task<RoundMaterializeResult> playRound(QString roundId, QString roomId) = 0;

    virtual QCoro::Task<QString> createHeat(QString name) = 0;
    virtual QCoro::Task<> renameHeat(QString heatId, QString name) = 0;
    virtual QCoro::Task<> deleteHeat(QString heatId) = 0;
    virtual QCoro::Task<> addHeatRound(QString heatId, QString roundId) = 0;
    virtual QCoro::Task<> moveHeatRound(QString heatId, QString refId, double position) = 0;
    virtual QCoro::Task<> removeHeatRound(QString heatId, QString refId) = 0;
    virtual QCoro::Task<> updateHeatRound(QString heatId, QString refId, BreakSettingsPatch patch) = 0;
    virtual QCoro::Task<HeatMaterializeResult> playHeat(QString heatId, QString roomId) = 0;

    virtual QCoro::Task<QString> createSocial(QString name) = 0;
    virtual QCoro::Task<> updateSocial(QString socialId, SocialPatch patch) = 0;
    virtual QCoro::Task<> deleteSocial(QString socialId) = 0;
    virtual QCoro::Task<> addSocialSlot(QString socialId, QString label,
                                        protocol::RoundSlotSource source) = 0;
    virtual QCoro::Task<> updateSocialSlot(QString socialId, QString slotId, SocialSlotPatch patch) = 0;
    virtual QCoro::Task<> removeSocialSlot(QString socialId, QString slotId) = 0;
    virtual QCoro::Task<SocialStartResult> playSocial(QString socialId, QString roomId) = 0;

    virtual void showSnack(const QString& message, AppToast tone) = 0;
    // Ends the room's social; the songs it already queued stay.
    virtual void stopSocial() = 0;
    // An error that another social is running, with "Stop" to end it.
    virtual void offerStopSocial(const QString& message) = 0;
};

// The verbs over the template clients as they stand when a verb starts
// (none while signed out: the verb then fails before any request).
class ClientPracticeCommands : public PracticeCommands {
public:
    bool signedIn() const override { return roundsApi().has_value(); }

    QCoro::Task<QString> createRound(QString name) override;
    QCoro::Task<> updateRound(QString roundId, RoundPatch patch) override;
    QCoro::Task<> deleteRound(QString roundId) override;
    QCoro::Task<> addSlot(QString roundId, QString label, protocol::RoundSlotSource source,
                          std::optional<double> targetBpm) override;
    QCoro::Task<> updateSlot(QString roundId, QString slotId, RoundSlotPatch patch) override;
    QCoro::Task<> removeSlot(QString roundId, QString slotId) override;
    QCoro::Task<RoundMaterializeResult> playRound(QString roundId, QString roomId) override;

    QCoro::Task<QString> createHeat(QString name) override;
    QCoro::Task<> renameHeat(QString heatId, QString name) override;
    QCoro::Task<> deleteHeat(QString heatId) override;
    QCoro::Task<> addHeatRound(QString heatId, QString roundId) override;
    QCoro::Task<> moveHeatRound(QString heatId, QString refId, double position) override;
    QCoro::Task<> removeHeatRound(QString heatId, QString refId) override;
    QCoro::Task<> updateHeatRound(QString heatId, QString refId, BreakSettingsPatch patch) override;
    QCoro::Task<HeatMaterializeResult> playHeat(QString heatId, QString roomId) override;

    QCoro::Task<QString> createSocial(QString name) override;
    QCoro::Task<> updateSocial(QString socialId, SocialPatch patch) override;
    QCoro::Task<> deleteSocial(QString socialId) override;
    QCoro::Task<> addSocialSlot(QString socialId, QString label, protocol::RoundSlotSource source) override;
    QCoro::Task<> updateSocialSlot(QString socialId, QString slotId, SocialSlotPatch patch) override;
    QCoro::Task<> removeSocialSlot(QString socialId, QString slotId) override;
    QCoro::Task<SocialStartResult> playSocial(QString socialId, QString roomId) override;

protected:
    virtual std::optional<RoundsApi> roundsApi() const = 0;
    virtual std::optional<HeatsApi> heatsApi() const = 0;
    virtual std::optional<SocialsApi> socialsApi() const = 0;

private:
    RoundsApi rounds() const;
    HeatsApi heats() const;
    SocialsApi socials() const;
};

class AppPracticeCommands final : public ClientPracticeCommands {
public:
    // Without a snack bar the messages only go to the log; without room
    // commands a stop goes nowhere.
    AppPracticeCommands(ApiProviders& apis, SnackBarController* snacks, RoomCommands* room = nullptr)
        : apis_(apis), snacks_(snacks), room_(room) {}

    void showSnack(const QString& message, AppToast tone) override;
    void stopSocial() override;
    void offerStopSocial(const QString& message) override;

protected:
    std::optional<RoundsApi> roundsApi() const override;
    std::optional<HeatsApi> heatsApi() const override;
    std::optional<SocialsApi> socialsApi() const override;

private:
    ApiProviders& apis_;
    QPointer<SnackBarController> snacks_;
    RoomCommands* room_ = nullptr;
};

// The sentence a failure message puts after its prefix. The clients' own
// error texts name the request, the status and the reply; a user sees none
// of that.
QString failureText(const std::exception_ptr& error);

}  // namespace korvanta::practice

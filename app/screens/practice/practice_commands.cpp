#include "practice_commands.h"

#include "core/logging.h"
#include "protocol/errors.h"
#include "protocol/humanize_error.h"
#include "services/api/api_providers.h"

namespace korvanta::practice {

namespace {

[[noreturn]] void signedOut() {
    throw UserFacingError("Not signed in — sign in to change your templates.");
}

}  // namespace

// Each verb takes its client when it starts and keeps it in its own frame
// for as long as the request runs.

RoundsApi ClientPracticeCommands::rounds() const {
    auto api = roundsApi();
    if (!api) signedOut();
    return *api;
}

HeatsApi ClientPracticeCommands::heats() const {
    auto api = heatsApi();
    if (!api) signedOut();
    return *api;
}

SocialsApi ClientPracticeCommands::socials() const {
    auto api = socialsApi();
    if (!api) signedOut();
    return *api;
}

QCoro::Task<QString> ClientPracticeCommands::createRound(QString name) {
    const RoundsApi api = rounds();
    co_return QString::fromStdString((co_await api.createRound(name)).id);
}

QCoro::Task<> ClientPracticeCommands::updateRound(QString roundId, RoundPatch patch) {
    const RoundsApi api = rounds();
    co_await api.updateRound(roundId, std::move(patch));
}

QCoro::Task<> ClientPracticeCommands::deleteRound(QString roundId) {
    const RoundsApi api = rounds();
    co_await api.deleteRound(roundId);
}

QCoro::Task<> ClientPracticeCommands::addSlot(QString roundId, QString label,
                                              protocol::RoundSlotSource source,
                                              std::optional<double> targetBpm) {
    const RoundsApi api = rounds();
    co_await api.addSlot(roundId, label, std::move(source), targetBpm);
}

QCoro::Task<> ClientPracticeCommands::updateSlot(QString roundId, QString slotId, RoundSlotPatch patch) {
    const RoundsApi api = rounds();
    co_await api.updateSlot(roundId, slotId, std::move(patch));
}

QCoro::Task<> ClientPracticeCommands::removeSlot(QString roundId, QString slotId) {
    const RoundsApi api = rounds();
    co_await api.removeSlot(roundId, slotId);
}

QCoro::Task<RoundMaterializeResult> ClientPracticeCommands::playRound(QString roundId, QString roomId) {
    const RoundsApi api = rounds();
    co_return co_await api.playInRoom(roundId, roomId);
}

QCoro::Task<QString> ClientPracticeCommands::createHeat(QString name) {
    const HeatsApi api = heats();
    co_return QString::fromStdString((co_await api.createHeat(name)).id);
}

QCoro::Task<> ClientPracticeCommands::renameHeat(QString heatId, QString name) {
    const HeatsApi api = heats();
    co_await api.renameHeat(heatId, name);
}

QCoro::Task<> ClientPracticeCommands::deleteHeat(QString heatId) {
    const HeatsApi api = heats();
    co_await api.deleteHeat(heatId);
}

QCoro::Task<> ClientPracticeCommands::addHeatRound(QString heatId, QString roundId) {
    const HeatsApi api = heats();
    co_await api.addRound(heatId, roundId);
}

QCoro::Task<> ClientPracticeCommands::moveHeatRound(QString heatId, QString refId, double position) {
    const HeatsApi api = heats();
    co_await api.reorderRound(heatId, refId, position);
}

QCoro::Task<> ClientPracticeCommands::removeHeatRound(QString heatId, QString refId) {
    const HeatsApi api = heats();
    co_await api.removeRound(heatId, refId);
}

QCoro::Task<> ClientPracticeCommands::updateHeatRound(QString heatId, QString refId,
                                                      BreakSettingsPatch patch) {
    const HeatsApi api = heats();
    co_await api.updateRefSettings(heatId, refId, std::move(patch));
}

QCoro::Task<HeatMaterializeResult> ClientPracticeCommands::playHeat(QString heatId, QString roomId) {
    const HeatsApi api = heats();
    co_return co_await api.playInRoom(heatId, roomId);
}

QCoro::Task<QString> ClientPracticeCommands::createSocial(QString name) {
    const SocialsApi api = socials();
    co_return QString::fromStdString((co_await api.createSocial(name)).id);
}

QCoro::Task<> ClientPracticeCommands::updateSocial(QString socialId, SocialPatch patch) {
    const SocialsApi api = socials();
    co_await api.updateSocial(socialId, std::move(patch));
}

QCoro::Task<> ClientPracticeCommands::deleteSocial(QString socialId) {
    const SocialsApi api = socials();
    co_await api.deleteSocial(socialId);
}

QCoro::Task<> ClientPracticeCommands::addSocialSlot(QString socialId, QString label,
                                                    protocol::RoundSlotSource source) {
    const SocialsApi api = socials();
    co_await api.addSlot(socialId, label, std::move(source));
}

QCoro::Task<> ClientPracticeCommands::updateSocialSlot(QString socialId, QString slotId,
                                                       SocialSlotPatch patch) {
    const SocialsApi api = socials();
    co_await api.updateSlot(socialId, slotId, std::move(patch));
}

QCoro::Task<> ClientPracticeCommands::removeSocialSlot(QString socialId, QString slotId) {
    const SocialsApi api = socials();
    co_await api.removeSlot(socialId, slotId);
}

QCoro::Task<SocialStartResult> ClientPracticeCommands::playSocial(QString socialId, QString roomId) {
    const SocialsApi api = socials();
    co_return co_await api.playInRoom(socialId, roomId);
}

std::optional<RoundsApi> AppPracticeCommands::roundsApi() const {
    return apis_.rounds.value();
}

std::optional<HeatsApi> AppPracticeCommands::heatsApi() const {
    return apis_.heats.value();
}

std::optional<SocialsApi> AppPracticeCommands::socialsApi() const {
    return apis_.socials.value();
}

void AppPracticeCommands::stopSocial() {
    if (room_) room_->stopSocial(false);
}

void AppPracticeCommands::offerStopSocial(const QString& message) {
    if (!snacks_) {
        showSnack(message, AppToast::error);
        return;
    }
    RoomCommands* room = room_;
    snacks_->show(message, AppToast::error, QStringLiteral("Stop"), [room] {
        if (room) room->stopSocial(false);
    });
}

void AppPracticeCommands::showSnack(const QString& message, AppToast tone) {
    if (snacks_) {
        snacks_->show(message, tone);
    } else {
        qCDebug(lcApp).noquote() << QStringLiteral("[snackbar/%1] %2").arg(appToastName(tone), message);
    }
}

QString failureText(const std::exception_ptr& error) {
    return QString::fromStdString(protocol::humanizeError(error));
}

}  // namespace korvanta::practice

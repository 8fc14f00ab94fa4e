#include "practice_commands.h"

#include "core/logging.h"
#include "protocol/humanize_error.h"
#include "services/api/api_providers.h"

namespace korvanta::practice {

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

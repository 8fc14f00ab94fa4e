#pragma once

// What the practice area asks of the rest of the app: the template clients
// as they stand when an action starts (none while signed out), and the
// feedback bar. The app's implementation reads the container's providers;
// tests hand in clients on a recording transport.

#include "services/api/heats_api.h"
#include "services/api/rounds_api.h"
#include "services/api/socials_api.h"
#include "ui/snack_bar_controller.h"
#include "ws/room_commands.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

namespace korvanta {
class ApiProviders;
}

namespace korvanta::practice {

class PracticeCommands {
public:
    virtual ~PracticeCommands() = default;

    virtual std::optional<RoundsApi> roundsApi() const = 0;
    virtual std::optional<HeatsApi> heatsApi() const = 0;
    virtual std::optional<SocialsApi> socialsApi() const = 0;
    virtual void showSnack(const QString& message, AppToast tone) = 0;
    // Ends the room's social; the songs it already queued stay.
    virtual void stopSocial() = 0;
    // An error that another social is running, with "Stop" to end it.
    virtual void offerStopSocial(const QString& message) = 0;
};

class AppPracticeCommands final : public PracticeCommands {
public:
    // Without a snack bar the messages only go to the log; without room
    // commands a stop goes nowhere.
    AppPracticeCommands(ApiProviders& apis, SnackBarController* snacks, RoomCommands* room = nullptr)
        : apis_(apis), snacks_(snacks), room_(room) {}

    std::optional<RoundsApi> roundsApi() const override;
    std::optional<HeatsApi> heatsApi() const override;
    std::optional<SocialsApi> socialsApi() const override;
    void showSnack(const QString& message, AppToast tone) override;
    void stopSocial() override;
    void offerStopSocial(const QString& message) override;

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

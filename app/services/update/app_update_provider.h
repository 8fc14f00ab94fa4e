#pragma once

#include "services/update/app_update.h"

#include <memory>

namespace korvanta {

class ServerUrlNotifier;

// Holds the update controller of the current server. A change of server
// builds a new controller (fresh state, new timer, a check at once), so an
// offer of the old server never shows for the new one. Where no updates
// are published (anything but Windows) the controller never checks, and so
// never offers anything.
class AppUpdateProvider final : public Notifier {
    Q_OBJECT
public:
    AppUpdateProvider(ServerUrlNotifier& serverUrl, AppUpdateController::Dependencies deps, bool checks,
                      QObject* parent = nullptr);
    ~AppUpdateProvider() override;

    AppUpdateController& controller() const { return *controller_; }

    // Checks begin here, not at construction: start-up calls this once the
    // stored server URL is in place, so the first check asks that server.
    void start();

private:
    void rebuild();

    ServerUrlNotifier& serverUrl_;
    AppUpdateController::Dependencies deps_;
    bool checks_;
    bool started_ = false;
    std::unique_ptr<AppUpdateController> controller_;
};

}  // namespace korvanta

#include "services/update/app_update_provider.h"

#include "services/http/rest_conventions.h"
#include "state/server_url_notifier.h"

namespace korvanta {

AppUpdateProvider::AppUpdateProvider(ServerUrlNotifier& serverUrl, AppUpdateController::Dependencies deps,
                                     bool checks, QObject* parent)
    : Notifier(parent), serverUrl_(serverUrl), deps_(std::move(deps)), checks_(checks) {
    rebuild();
    connect(&serverUrl_, &Notifier::changed, this, &AppUpdateProvider::rebuild);
}

AppUpdateProvider::~AppUpdateProvider() = default;

void AppUpdateProvider::rebuild() {
    controller_ = std::make_unique<AppUpdateController>(wsUrlToHttpBase(serverUrl_.value()), deps_);
    connect(controller_.get(), &Notifier::changed, this, &Notifier::changed);
    if (checks_ && started_) controller_->start();
    Q_EMIT changed();
}

void AppUpdateProvider::start() {
    if (started_) return;
    started_ = true;
    if (checks_) controller_->start();
}

}  // namespace korvanta

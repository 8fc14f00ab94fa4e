#include "confirmation_model.h"

#include "profile_view_model.h"

namespace korvanta::account {

ConfirmationModel::ConfirmationModel(RoomConfirmation texts, bool destructive, std::function<void()> action,
                                     DialogRoute* closeAfterYes, RouteStack* routes, QObject* dialog)
    : DialogRoute(routes, QStringLiteral("confirmation"), dialog),
      texts_(std::move(texts)),
      destructive_(destructive),
      action_(std::move(action)),
      closeAfterYes_(closeAfterYes) {}

void ConfirmationModel::confirm() {
    if (action_) action_();
    if (closeAfterYes_) closeAfterYes_->close();
}

namespace {

ConfirmationModel* closingWithTheRoom(ConfirmationModel* model, const Watched<bool>& roomGone) {
    if (roomGone.changes) {
        QObject::connect(roomGone.changes, &Notifier::changed, model, [model, roomGone] {
            if (roomGone()) model->close();
        });
    }
    return model;
}

}  // namespace

ConfirmationModel* makeConfirmation(const QString& kind, QObject* asker, AccountCommands& commands,
                                    RouteStack* routes, QObject* dialog, Watched<bool> roomGone) {
    auto* askingDialog = qobject_cast<DialogRoute*>(asker);
    if (kind == QLatin1String("close-room")) {
        return closingWithTheRoom(
            new ConfirmationModel(
                closeRoomConfirmation(), true, [&commands] { commands.closeRoom(); }, askingDialog, routes,
                dialog),
            roomGone);
    }
    if (kind == QLatin1String("disconnect-others")) {
        return closingWithTheRoom(
            new ConfirmationModel(
                disconnectOthersConfirmation(), true, [&commands] { commands.disconnectOthers(); },
                askingDialog, routes, dialog),
            roomGone);
    }
    if (kind == QLatin1String("sign-out-everywhere")) {
        QPointer<ProfileViewModel> profile = qobject_cast<ProfileViewModel*>(asker);
        // The sheet stays open while the request runs; its view model
        // closes it after a sign-out that went through.
        return new ConfirmationModel(
            signOutEverywhereConfirmation(), false,
            [profile] {
                if (profile) profile->signOutEverywhere();
            },
            nullptr, routes, dialog);
    }
    return nullptr;
}

}  // namespace korvanta::account

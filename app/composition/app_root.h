#pragma once

#include "composition/artwork_adapters.h"
#include "composition/unfinished_work.h"
#include "composition/view_model_factory.h"
#include "screens/queue/queue_panel_factory.h"
#include "ui/app_shell.h"
#include "ui/artwork_services.h"
#include "ui/dialog_host.h"
#include "ui/route_stack.h"
#include "ui/snack_bar_controller.h"
#include "ui/webhosts/youtube_hosts_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>

namespace korvanta {

class AppContainer;
class FullScreenController;

// The one object QML is handed: start-up gives it to Main.qml as an initial
// property, and the root view passes each page what it shows as a required
// property, and the kit's cover, tint and peaks views their artwork. Its
// properties are constant, so a binding to one never has to follow a swap;
// what changes lives inside the objects they hold.
class AppRoot final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app root is built by start-up")
    Q_PROPERTY(korvanta::AppShell* shell READ shell CONSTANT)
    Q_PROPERTY(korvanta::SnackBarController* snackBars READ snackBars CONSTANT)
    Q_PROPERTY(korvanta::RouteStack* routes READ routes CONSTANT)
    Q_PROPERTY(korvanta::DialogHost* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(korvanta::ViewModelFactory* viewModels READ viewModels CONSTANT)
    Q_PROPERTY(korvanta::queue::QueuePanelFactory* queuePanels READ queuePanels CONSTANT)
    Q_PROPERTY(korvanta::YouTubeHostsModel* youtubeHosts READ youtubeHosts CONSTANT)
    Q_PROPERTY(korvanta::ArtworkServices* artwork READ artwork CONSTANT)
    // Asks for the library page when a shared link waits to be imported.
    Q_PROPERTY(QObject* shareIntent READ shareIntent CONSTANT)
    // Asks before the window closes over uploads and imports under way.
    Q_PROPERTY(korvanta::UnfinishedWork* unfinishedWork READ unfinishedWork CONSTANT)

public:
    // The GUI-side objects start-up makes before the root: they belong to the
    // window, not to the state container.
    struct Window {
        FullScreenController* fullScreen = nullptr;
        double textScale = 1.0;
        // Null opens addresses with the desktop's default browser.
        std::function<bool(const QUrl&)> openBrowser{};
        // Null records with the default microphone.
        std::function<std::shared_ptr<VoiceRecorder>()> makeRecorder{};
    };

    AppRoot(AppContainer& container, Window window, QObject* parent = nullptr);
    ~AppRoot() override;

    AppShell* shell() const { return shell_; }
    SnackBarController* snackBars() const { return snackBars_; }
    RouteStack* routes() const { return routes_; }
    DialogHost* dialogs() const { return dialogs_; }
    ViewModelFactory* viewModels() const { return viewModels_; }
    queue::QueuePanelFactory* queuePanels() const { return queuePanels_; }
    YouTubeHostsModel* youtubeHosts() const { return youtubeHosts_; }
    ArtworkServices* artwork() const { return artwork_; }
    QObject* shareIntent() const { return shareIntent_; }
    UnfinishedWork* unfinishedWork() const { return unfinishedWork_; }

private:
    AppShell* shell_;
    SnackBarController* snackBars_;
    RouteStack* routes_;
    // Every dialog, sheet and menu of the window opens through it.
    DialogHost* dialogs_;
    // Covers, tints and waveform peaks, shared by every view of the window;
    // the scrub rows' peaks and the console cards' tints come from the same
    // caches.
    ArtworkServices* artwork_;
    std::unique_ptr<ServicePeaksSource> peaks_;
    ViewModelFactory* viewModels_;
    queue::QueuePanelFactory* queuePanels_;
    UnfinishedWork* unfinishedWork_;
    YouTubeHostsModel* youtubeHosts_;
    QObject* shareIntent_;
};

}  // namespace korvanta

import QtQuick
import QtWebEngine
import Korvanta.WebHosts

// The server's player page, hidden on the master: a 1 × 1 view in the
// corner that takes no input or focus. It stays visible, since a hidden
// view's page is throttled. It exists while the model says so and opens the
// page of the moment it was made.
Item {
    id: host

    required property YouTubeHostsModel hosts

    Loader {
        active: host.hosts.playerViewActive
        sourceComponent: Item {
            WebEngineView {
                objectName: "yt-player-webview"
                x: 0
                y: 0
                width: 1
                height: 1
                enabled: false
                activeFocusOnPress: false
                profile: host.hosts.profiles.player
                backgroundColor: "transparent"
                settings.javascriptEnabled: true
                settings.javascriptCanOpenWindows: false
                settings.localStorageEnabled: true
                // Autoplay is per view here: the engine's flags are per process.
                settings.playbackRequiresUserGesture: false
                onJavaScriptConsoleMessage: function (level, message, lineNumber, sourceId) {
                    host.hosts.playerConsoleMessage(message);
                }
                // New windows are not opened.
                onNewWindowRequested: function (request) {}
                Component.onCompleted: url = host.hosts.playerPageUrl
            }
        }
    }
}

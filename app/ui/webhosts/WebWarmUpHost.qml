import QtQuick
import QtWebEngine
import Korvanta.WebHosts

// A blank page in each of the two profiles, 1 × 1 in the window's corner
// like the player page, taking no input or focus. It exists while the
// model says so: until both have loaded.
Item {
    id: host

    required property YouTubeHostsModel hosts

    component BlankPage: WebEngineView {
        id: page
        required property bool watchProfile
        x: 0
        y: 0
        width: 1
        height: 1
        enabled: false
        activeFocusOnPress: false
        backgroundColor: "transparent"
        settings.javascriptEnabled: false
        onNewWindowRequested: function (request) {}
        onLoadingChanged: function (request) {
            if (request.status !== WebEngineView.LoadStartedStatus)
                host.hosts.warmUpPageLoaded(page.watchProfile);
        }
        onRenderProcessTerminated: function (status, exitCode) {
            host.hosts.warmUpPageLoaded(page.watchProfile);
        }
        Component.onCompleted: url = "about:blank"
    }

    BlankPage {
        objectName: "web-warm-up-player"
        watchProfile: false
        profile: host.hosts.profiles.player
    }
    BlankPage {
        objectName: "web-warm-up-watch"
        watchProfile: true
        profile: host.hosts.profiles.watch
    }
}

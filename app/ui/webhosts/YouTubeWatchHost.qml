import QtQuick
import QtQuick.Controls
import QtWebChannel
import QtWebEngine
import Korvanta.WebHosts
import Korvanta.Ui

// The video site's watch page for videos that refuse embedding, and the
// same view as a sign-in overlay on the site's account page. Where it lies
// and whether it exists comes from the model; closing is only through "Done".
Item {
    id: host

    required property YouTubeHostsModel hosts

    Binding {
        target: host.hosts
        property: "windowSize"
        value: Qt.size(host.width, host.height)
    }

    // Dims the app and swallows taps: it does not close the overlay.
    Rectangle {
        objectName: "signInBarrier"
        anchors.fill: parent
        visible: host.hosts.overlayShown
        color: "#99000000"
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: function (wheel) { wheel.accepted = true; }
        }
    }

    Loader {
        id: viewLoader
        active: host.hosts.watchViewActive
        x: host.hosts.watchViewRect.x
        y: host.hosts.watchViewRect.y
        width: host.hosts.watchViewRect.width
        height: host.hosts.watchViewRect.height
        sourceComponent: Item {
            readonly property Item page: view
            WebChannel {
                id: channel
            }
            WebEngineView {
                id: view
                objectName: "yt-watch-webview"
                anchors.fill: parent
                enabled: host.hosts.overlayShown
                activeFocusOnPress: host.hosts.overlayShown
                // The keyboard goes into the page while it is the sign-in
                // overlay: typing fills its form, not the app under the barrier.
                onEnabledChanged: if (enabled) forceActiveFocus()
                profile: host.hosts.profiles.watch
                webChannel: channel
                webChannelWorld: host.hosts.scriptWorld
                backgroundColor: "transparent"
                settings.javascriptEnabled: true
                settings.javascriptCanOpenWindows: false
                settings.localStorageEnabled: true
                settings.playbackRequiresUserGesture: false

                WebWatchController {
                    id: controller
                    hosts: host.hosts
                    onScriptRequested: function (script) { view.runJavaScript(script, host.hosts.scriptWorld); }
                    onLoadRequested: function (address) { view.go(address); }
                }

                // A page asked for while the blank page still loads would
                // be dropped when the blank one lands (a watch page asked
                // for just after the view was made, or just after the last
                // video's page was let go): it waits for the blank one. A
                // blank page asked for over a blank one loads nothing, so
                // nothing waits for it.
                property bool blankLoading: false
                property url waitingUrl
                function go(address) {
                    if (blankLoading && loading) {
                        waitingUrl = address
                        return
                    }
                    blankLoading = address.toString() === "about:blank"
                    url = address
                }
                onLoadingChanged: function (info) {
                    if (info.status === WebEngineView.LoadSucceededStatus)
                        host.hosts.watchPageLoaded(info.url);
                    if (!blankLoading || info.status === WebEngineView.LoadStartedStatus)
                        return
                    blankLoading = false
                    const next = waitingUrl
                    waitingUrl = ""
                    if (next.toString() !== "")
                        go(next)
                }
                onNewWindowRequested: function (request) {}

                Component.onCompleted: {
                    channel.registerObject("ytWatchState", controller.stateReceiver);
                    userScripts.collection = [{
                        name: "qwebchannel",
                        sourceUrl: "qrc:///qtwebchannel/qwebchannel.js",
                        injectionPoint: WebEngineScript.DocumentCreation,
                        worldId: host.hosts.scriptWorld
                    }];
                    go("about:blank");
                    controller.viewCreated(view.profile, host.hosts.videoSiteOrigin);
                    if (enabled) forceActiveFocus()
                }
            }
        }
    }

    function backIntoPage(event, reason) {
        const page = viewLoader.item ? viewLoader.item.page : null
        if (!page) return
        event.accepted = true
        page.forceActiveFocus(reason)
    }

    Rectangle {
        objectName: "signInHeader"
        visible: host.hosts.overlayShown
        x: host.hosts.headerRect.x
        y: host.hosts.headerRect.y
        width: host.hosts.headerRect.width
        height: host.hosts.headerRect.height
        radius: 12
        color: Theme.surfaceContainerHigh

        Column {
            anchors.left: parent.left
            anchors.right: doneButton.left
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            AppText {
                objectName: "signInTitle"
                width: parent.width
                text: "Sign in to YouTube"
                color: Theme.onSurface
                font.pixelSize: Theme.titleMedium
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            AppText {
                width: parent.width
                text: "Log in once to use your Premium (removes ads). The session stays on this device."
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.bodySmall
                elide: Text.ElideRight
            }
        }
        AppButton {
            id: doneButton
            objectName: "signInDone"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            kind: "filled"
            text: "Done"
            onClicked: host.hosts.closeSignIn()
            // The keyboard stays in the overlay: past "Done" it goes back into
            // the page, never to the app under the barrier.
            Keys.onTabPressed: (event) => host.backIntoPage(event, Qt.TabFocusReason)
            Keys.onBacktabPressed: (event) => host.backIntoPage(event, Qt.BacktabFocusReason)
        }
    }
}

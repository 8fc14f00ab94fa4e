import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvanta.Ui
import Korvanta.WebHosts
import Korvanta

// The root view: title, theme and the layers around every page. The pages
// lie at the bottom; the playback web-view hosts lie above every page and
// every dialog. Everything it shows comes from `appRoot`; each page gets
// what it shows from there as a required property.
ApplicationWindow {
    id: window

    required property AppRoot appRoot
    SharedToolTipLook {}

    objectName: "lumoraApp"
    title: "Korvanta"
    width: 1280
    height: 800
    visible: true
    color: Theme.surface
    locale: Qt.locale("en_US")

    // The palette is the engine's; its seed is the session's.
    Binding {
        target: Theme
        property: "seed"
        value: window.appRoot.shell.themeSeed
    }

    // Every cover, tint and waveform of the window fetches through the
    // root's artwork and shares its caches.
    Binding {
        target: Artwork
        property: "services"
        value: window.appRoot.artwork
    }

    // Colour changes of the seed fade over the theme's animation time. One
    // Behavior per object: Qt 6.4 crashes on loading an object with two.
    QtObject {
        id: animated
        property color primary: Theme.primary
        Behavior on primary {
            ColorAnimation {
                duration: Theme.colorAnimationMs
                easing.type: Easing.InOutCubic
            }
        }
    }

    QtObject {
        id: animatedAccent
        property color accent: Theme.accent
        Behavior on accent {
            ColorAnimation {
                duration: Theme.colorAnimationMs
                easing.type: Easing.InOutCubic
            }
        }
    }

    Material.theme: Material.Dark
    Material.primary: animated.primary
    // The style draws its accent on the dark surfaces (slider values, focus
    // lines, checked boxes): the light tone of the seed, not the seed.
    Material.accent: animatedAccent.accent
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    font.family: Theme.fontFamily
    font.pixelSize: Math.round(14 * window.appRoot.shell.textScale)

    // Uploads or imports under way: the window asks before it closes, and
    // closes once a Quit has left its note.
    onClosing: (close) => { close.accepted = window.appRoot.unfinishedWork.mayClose(window.contentItem) }
    Connections {
        target: window.appRoot.unfinishedWork
        function onQuitConfirmed() { window.close() }
    }

    WindowsTouchKeyboardSync {
        anchors.fill: parent

        PlaybackShortcuts {
            anchors.fill: parent

            StackView {
                id: pages
                objectName: "pages"
                anchors.fill: parent
                // The keyboard starts in the pages, so Tab walks them from
                // the first control on.
                focus: true
                initialItem: homeComponent
            }
        }
    }

    // Above every page, below dialogs: one bar at a time. Made when the
    // first bar shows.
    Loader {
        anchors.fill: parent
        active: window.appRoot.snackBars.shown || item !== null
        sourceComponent: SnackBarHost {
            controller: window.appRoot.snackBars
        }
    }

    Component {
        id: homeComponent

        ShareIntentBootstrapper {
            bootstrap: window.appRoot.shareIntent
            pageStack: pages
            viewModels: window.appRoot.viewModels

            DeepLinkBootstrapper {
                anchors.fill: parent

                // Loaded by address, so a page that fails to build leaves
                // the rest of the window working.
                GuardedLoader {
                    anchors.fill: parent
                    shell: window.appRoot.shell
                    source: Qt.resolvedUrl("Home/HomeScreen.qml")
                    initialProperties: ({ shell: window.appRoot.shell, viewModels: window.appRoot.viewModels,
                                          pageStack: pages })
                }
            }
        }
    }

    // The blank pages that warm the web engine up, the player page host,
    // then the watch page host: in the overlay above pages and popups. Each
    // is loaded by address when its web view is first wanted, so the web
    // engine's QML is not compiled at start.
    // A host joins the overlay only while its page is wanted: any item
    // there, shown or not, has Qt match every turn of the wheel against
    // every item of the window. Its page is made once it is in the window.
    // While there, neither holds a point itself (the loader nor the host
    // it fills with), only its views and scrim do: a modal popup's overlay
    // drops a wheel whose topmost item under the pointer lies outside the
    // popup, and a host filling the window would be that item over every
    // dialog, so no dialog's list would scroll by the wheel.
    readonly property Item overlayLayer: contentItem.Overlay.overlay
    QtObject {
        id: holdsNoPoint
        function contains(point: point): bool { return false }
    }
    Loader {
        objectName: "youTubePlayerHost"
        readonly property bool wanted: window.appRoot.youtubeHosts.playerViewActive
        parent: wanted ? window.overlayLayer : null
        anchors.fill: parent
        containmentMask: holdsNoPoint
        onLoaded: item.containmentMask = holdsNoPoint
        z: 1000
        active: wanted && parent !== null
        Component.onCompleted: setSource(Qt.resolvedUrl("WebHosts/YouTubePlayerHost.qml"),
                                         { hosts: window.appRoot.youtubeHosts })
    }
    Loader {
        objectName: "webWarmUpHost"
        readonly property bool wanted: window.appRoot.youtubeHosts.warmUpViewsActive
        parent: wanted ? window.overlayLayer : null
        anchors.fill: parent
        containmentMask: holdsNoPoint
        onLoaded: item.containmentMask = holdsNoPoint
        z: 999
        active: wanted && parent !== null
        Component.onCompleted: setSource(Qt.resolvedUrl("WebHosts/WebWarmUpHost.qml"),
                                         { hosts: window.appRoot.youtubeHosts })
    }
    Loader {
        id: watchHostLoader
        objectName: "youTubeWatchHost"
        readonly property bool wanted: window.appRoot.youtubeHosts.watchViewActive
                                       || window.appRoot.youtubeHosts.overlayShown
        parent: wanted ? window.overlayLayer : null
        anchors.fill: parent
        containmentMask: holdsNoPoint
        onLoaded: item.containmentMask = holdsNoPoint
        z: 1001
        active: wanted && parent !== null
        Component.onCompleted: setSource(Qt.resolvedUrl("WebHosts/YouTubeWatchHost.qml"),
                                         { hosts: window.appRoot.youtubeHosts })
    }
    // The keyboard's place in the app while the video site's sign-in overlay
    // is closed, so that closing it hands the keyboard back there.
    QtObject {
        id: signInKeyboard
        property Item place: null
        readonly property Item focused: window.activeFocusItem
        // A place in the overlay's own host is no place in the app, nor is
        // the window itself: the keyboard falls there when the closing
        // overlay's page goes.
        onFocusedChanged: {
            if (!focused || focused === window.contentItem.parent || window.appRoot.youtubeHosts.overlayShown) return
            for (let up = focused; up; up = up.parent) if (up === watchHostLoader) return
            place = focused
        }
        readonly property Connections closing: Connections {
            target: window.appRoot.youtubeHosts
            function onOverlayShownChanged() {
                const place = signInKeyboard.place
                if (!window.appRoot.youtubeHosts.overlayShown && place && place.visible) place.forceActiveFocus()
            }
        }
    }
}

import QtQuick
import Korvanta.Ui

// Loads a view from `source`, handing it `initialProperties` (a page's
// required properties); when it cannot be compiled or created, the failure
// is reported through the shell and the fallback takes the view's place,
// while the rest of the window keeps working.
Item {
    id: root

    required property AppShell shell
    property url source
    property var initialProperties: ({})
    readonly property alias failed: state.failed
    readonly property alias item: state.item

    QtObject {
        id: state
        property bool failed: false
        property Item item: null
        property bool completed: false
    }

    function reload() {
        if (state.item) {
            state.item.destroy()
            state.item = null
        }
        state.failed = false
        if (root.source.toString() === "")
            return
        const component = Qt.createComponent(root.source, Component.PreferSynchronous, root)
        if (component.status === Component.Loading)
            component.statusChanged.connect(() => finish(component))
        else
            finish(component)
    }

    function finish(component) {
        if (component.status === Component.Error) {
            fail(component.errorString())
            return
        }
        if (component.status !== Component.Ready)
            return
        const created = component.createObject(root, root.initialProperties)
        if (!created) {
            fail("the view could not be created")
            return
        }
        created.anchors.fill = root
        state.item = created
    }

    function fail(message) {
        root.shell.reportViewFailure(root.source.toString(), message.trim())
        state.failed = true
    }

    onSourceChanged: if (state.completed) reload()
    Component.onCompleted: {
        state.completed = true
        reload()
    }

    // Made only for a view that failed: a page that builds never lays out
    // its texts.
    Loader {
        anchors.fill: parent
        active: state.failed
        sourceComponent: CrashFallback {}
    }
}

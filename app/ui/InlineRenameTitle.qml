import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvanta.Ui

// A title that becomes a text field in place when tapped, or when Enter is
// pressed on it from the keyboard. It never changes its own text: the owner
// passes the name and updates it after `renamed`.
Item {
    id: title

    property string text: ""
    // Without it the title is plain text that ignores taps.
    property bool renamable: false
    property int pixelSize: Theme.titleMedium
    property int fontWeight: Font.DemiBold
    readonly property bool editing: edit.editing

    signal renamed(string name)
    // The text as it is typed; "" once committed or cancelled. The owner
    // keeps it, so a page that goes under the typing (its room ended) can
    // offer it again.
    signal drafted(string text)

    implicitWidth: resting.implicitWidth
    implicitHeight: Math.max(resting.implicitHeight, field.implicitHeight)

    QtObject {
        id: edit
        property bool editing: false
        // Begun from the keyboard: the keyboard comes back to the title after.
        property bool byKeys: false
        // The name as the edit began: a rename elsewhere meanwhile changes
        // the title, not what the user's text is weighed against.
        property string seed: ""
    }

    function begin(byKeys) {
        if (!renamable) return
        field.text = title.text
        edit.seed = title.text
        edit.byKeys = byKeys === true
        edit.editing = true
        // The field is shown from the next frame on.
        Qt.callLater(() => {
            if (!edit.editing) return
            field.forceActiveFocus()
            field.selectAll()
        })
    }
    function commit() {
        if (!edit.editing) return
        const name = InlineRename.committedName(edit.seed, field.text)
        leave()
        if (name !== "") title.renamed(name)
    }
    function cancel() {
        leave()
    }
    // The hidden field must not keep the keyboard, or Esc would stay its.
    function leave() {
        edit.editing = false
        title.drafted("")
        if (field.activeFocus) key.forceActiveFocus(edit.byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    // The title's stop in the Tab order, ringed while the keyboard is on it.
    Control {
        id: key
        objectName: "renameKey"
        x: resting.x
        width: resting.width
        height: resting.height
        focusPolicy: title.renamable && !edit.editing ? Qt.TabFocus : Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: title.text
        Keys.onReturnPressed: title.begin(true)
        Keys.onEnterPressed: title.begin(true)
        Keys.onSpacePressed: title.begin(true)
        FocusRing {
            objectName: "renameFocusRing"
            visible: key.visualFocus
            controlRadius: 4
        }
    }

    Row {
        id: resting
        objectName: "renameResting"
        visible: !edit.editing
        width: Math.min(implicitWidth, title.width)
        spacing: 8

        AppText {
            objectName: "renameText"
            width: Math.min(implicitWidth, title.width - (pencil.visible ? pencil.width + 8 : 0))
            text: title.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: title.pixelSize
            font.weight: title.fontWeight
            color: Theme.onSurface
        }
        Icon {
            id: pencil
            objectName: "renamePencil"
            visible: title.renamable
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue3c9" // edit
            size: 16
            color: Theme.onSurfaceVariant
            opacity: hover.hovered ? 0.9 : 0.35
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }

    HoverHandler {
        id: hover
        enabled: title.renamable && !edit.editing
        cursorShape: Qt.IBeamCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        enabled: title.renamable && !edit.editing
        onTapped: title.begin()
    }

    AppTextField {
        id: field
        objectName: "renameField"
        // Esc cancels the rename; the window's full-screen key leaves it be.
        property bool consumesEscape: true
        visible: edit.editing
        width: title.width
        topPadding: 0
        bottomPadding: 2
        leftPadding: 0
        rightPadding: 0
        font.family: Theme.fontFamily
        font.pixelSize: title.pixelSize
        font.weight: title.fontWeight
        color: Theme.onSurface
        background: Rectangle {
            y: parent.height - height
            width: parent.width
            height: field.activeFocus ? 1.6 : 1
            radius: 0
            color: field.activeFocus ? Theme.accent : Theme.outline
        }
        onAccepted: title.commit()
        onTextEdited: if (edit.editing) title.drafted(field.text)
        Keys.onEscapePressed: (event) => {
            event.accepted = true
            title.cancel()
        }
        onActiveFocusChanged: if (!activeFocus && edit.editing) title.commit()
    }
}

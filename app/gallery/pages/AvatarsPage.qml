import QtQuick
import QtQuick.Controls
import Korvanta.Ui

// Member library avatars: one's own, read and write shares, selected, and
// names of one word and with accents.
Rectangle {
    color: Theme.surface

    readonly property var members: [
        {name: "You", share: "write", self: true, selected: true},
        {name: "Ana Rossi", share: "write", self: false, selected: false},
        {name: "Björn Ek", share: "read", self: false, selected: false},
        {name: "Chen", share: "none", self: false, selected: true},
        {name: "Mia", share: "read", self: false, selected: false},
        {name: "Élodie Marchand", share: "write", self: false, selected: false}
    ]

    AppText {
        x: 24; y: 20
        text: "Library avatars"
        font.pixelSize: Theme.titleLarge
        color: Theme.onSurface
    }

    Row {
        x: 24; y: 80
        spacing: 20
        Repeater {
            model: parent.parent.members
            AvatarDropZone {
                required property var modelData
                width: avatar.width
                height: avatar.implicitHeight
                registry: gallery.avatarRegistry
                userId: modelData.name
                shareLevel: modelData.share
                isSelf: modelData.self
                LibraryAvatar {
                    id: avatar
                    label: modelData.self ? "You" : modelData.name.split(" ")[0]
                    name: modelData.name
                    shareLevel: modelData.share
                    isSelf: modelData.self
                    selected: modelData.selected
                }
            }
        }
    }

    AppText {
        x: 24; y: 200
        width: parent.width - 48
        wrapMode: Text.Wrap
        text: "Write shares carry a badge; the selected avatars have a ring. Each avatar is also a drop zone "
              + "that the library's drags hit-test through the registry."
        font.pixelSize: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
}

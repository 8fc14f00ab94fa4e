import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Practice

// The template list's confirmation and row menus, by kind. The
// window's dialog host makes each one from here, never in the list's own
// context, and hands it its model: the template list that asked.
QtObject {
    property Component deleteConfirmation: Component {
        AppDialog {
            id: confirm
            required property TemplateListController model
            required property string templateId
            required property string message
            objectName: "deleteConfirmation"
            modal: true
            width: Math.min(parent ? parent.width - 32 : 400, 440)
            contentItem: AppText { text: confirm.message; wrapMode: Text.Wrap }
            Connections {
                target: confirm.model
                function onTemplateGone(id, name) {
                    if (!confirm.opened || id !== confirm.templateId) return
                    confirm.model.sayDeletedElsewhere(name)
                    confirm.close()
                }
            }
            buttons: [
                AppButton { text: "Cancel"; kind: "text"; onClicked: confirm.close() },
                AppButton {
                    objectName: "confirmDelete"
                    text: "Delete"
                    kind: "tonal"
                    destructive: true
                    onClicked: {
                        confirm.close()
                        if (confirm.model) confirm.model.confirmDelete(confirm.templateId)
                    }
                }
            ]
        }
    }

    // A row's actions, under its button.
    property Component templateActions: Component {
        AppMenu {
            id: rowMenu
            required property TemplateListController model
            required property string templateId
            required property point anchorPoint
            objectName: "templateActions"
            x: anchorPoint.x
            y: anchorPoint.y
            AppMenuItem {
                objectName: "renameTemplate"
                iconGlyph: "\ue3c9"
                text: "Rename"
                onTriggered: rowMenu.model.requestRename(rowMenu.templateId)
            }
            AppMenuItem {
                objectName: "deleteTemplate"
                iconGlyph: "\ue872"
                text: "Delete"
                destructive: true
                onTriggered: rowMenu.model.requestDelete(rowMenu.templateId)
            }
        }
    }
}

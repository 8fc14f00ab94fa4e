import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
import Korvanta.Library

// Shows each dialog the library screen opens on its host, newest on top.
// A dialog closes once its model is answered; any other close (Cancel, Esc,
// the scrim) answers nothing.
Item {
    id: layer

    // None: the screen's dialogs are answered elsewhere.
    required property LibraryDialogHost host
    property var shown: []

    Connections {
        target: layer.host
        function onDialogChanged() { layer.showNewest() }
    }

    function showNewest() {
        const model = layer.host ? layer.host.dialog : null
        if (!model || shown.indexOf(model) >= 0) return
        // Every kind the window's dialog host would make, from the same catalogue.
        const component = popups[model.kind]
        if (!component) return
        const view = component.createObject(layer, Object.assign({ model: model }, model.popupArgs))
        if (!view) return
        shown = shown.concat([model])
        layer.host.adopt(model, view)
        view.closed.connect(() => {
            // Closed by the layer's own teardown: the model goes with the view.
            if (!layer)
                return
            layer.shown = layer.shown.filter(m => m !== model)
            model.dismiss()
            view.destroy()
        })
        view.open()
    }

    // The dialogs themselves, as the window's dialog host makes them too.
    LibraryPopups { id: popups }
}

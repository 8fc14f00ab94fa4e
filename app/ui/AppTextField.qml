import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvanta.Ui

// The kit's one text field: the style's underlined field, its hint in the
// quiet text colour and its underline in the outline colour (the style's own
// grey reads too faintly on the dark surfaces), and, where given, a leading
// icon saying what the field holds.
TextField {
    id: field

    property string leadingGlyph: ""

    placeholderTextColor: Theme.placeholder
    leftPadding: leadingGlyph !== "" ? 32 : padding

    Icon {
        visible: field.leadingGlyph !== ""
        glyph: field.leadingGlyph
        size: 20
        color: field.activeFocus ? Theme.accent : Theme.onSurfaceVariant
        x: 2
        y: field.topPadding + (field.height - field.topPadding - field.bottomPadding - height) / 2
    }

    // Drawn blended, as every line of the kit (see Hairline).
    background: Hairline {
        y: field.height - height - field.bottomPadding + 8
        implicitWidth: 120
        height: field.activeFocus || (field.enabled && field.hovered) ? 2 : 1
        color: field.activeFocus ? field.Material.accentColor
             : field.enabled && field.hovered ? Theme.onSurface : Theme.outline
    }
}

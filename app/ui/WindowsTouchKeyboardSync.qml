import QtQuick

// A stand-in for hiding the Windows touch keyboard when focus leaves a text field.
Item {
    id: root
}

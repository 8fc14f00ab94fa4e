import QtQuick

// Performs a pending room join when the session is ready for it. The desktop
// receives no operating-system links, so only another part of the app sets
// a pending join.
Item {
    id: root
}

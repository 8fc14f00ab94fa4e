import QtQuick
import QtQuick.Controls
import Korvanta.Ui
import Korvanta.Library

// Around the home: when a shared link waits to be imported, someone is
// signed in and no library is on screen, the library opens as a page of its
// own; that page takes the link once it is shown.
Item {
    id: root

    // The container's share-intent bootstrap; its openLibraryRequested
    // pushes the page.
    property QtObject bootstrap: null
    property StackView pageStack: null
    property var viewModels: null

    Connections {
        target: root.bootstrap
        function onOpenLibraryRequested() {
            if (root.pageStack && root.viewModels)
                root.pageStack.push(libraryPage)
        }
    }

    Component {
        id: libraryPage

        AppPage {
            id: page
            objectName: "sharedLinkLibraryPage"
            readonly property LibraryScreenController controller: root.viewModels.libraryScreen(page)
            title: "Library"
            onBack: {
                if (StackView.view)
                    StackView.view.pop()
            }

            // Loaded by address, so the start does not compile the
            // library's screens and editors for a page seldom opened.
            Loader {
                anchors.fill: parent
                Component.onCompleted: setSource(Qt.resolvedUrl("Library/LibraryScreen.qml"),
                                                 { embedded: false, controller: page.controller })
            }
        }
    }
}

import QtQuick
import Korvanta.Account
import Korvanta.Home

// The full pages the home screen pushes: library sharing and linked
// accounts. The window's dialog host loads this catalogue by address the
// first time one opens, so the sign-in form compiles neither page (nor the
// controls only they use); each page is handed the home screen's dialog
// opener that pushes and pops it (`screen`) as it is made.
QtObject {
    property Component sharing: Component {
        LibraryShareSettingsPage {
            id: sharing
            required property RoomDialogs screen
            objectName: "librarySharingPage"
            vm: screen.viewModels.shareSettings(sharing)
            onBack: screen.closePage()
        }
    }
    property Component linkedAccounts: Component {
        LinkedAccountsPage {
            id: linked
            required property RoomDialogs screen
            accounts: screen.viewModels.linkedAccounts(linked)
            onBack: screen.closePage()
        }
    }
}

import QtQuick
import Korvanta.Account
import Korvanta.Home

// The full pages the home screen pushes: library sharing and linked
// accounts. Loaded by address the first time one opens, so the sign-in form
// compiles neither page (nor the controls only they use).
QtObject {
    // The dialogs' opener that pushes and pops them.
    required property RoomDialogs host

    property Component sharing: Component {
        LibraryShareSettingsPage {
            id: sharing
            objectName: "librarySharingPage"
            vm: host.viewModels.shareSettings(sharing)
            onBack: host.closePage()
        }
    }
    property Component linkedAccounts: Component {
        LinkedAccountsPage {
            id: linked
            accounts: host.viewModels.linkedAccounts(linked)
            onBack: host.closePage()
        }
    }
}

#pragma once

// What the library screen shows in place of everything while the library to
// show has not come: the skeleton while it loads, the panel that says why a
// member's library could not be loaded (with the way back to one's own), or
// the note to sign in.

#include "core/async_value.h"
#include "core/watched.h"
#include "library_view_commands.h"
#include "services/library/viewed_library.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <QString>

#include <optional>

namespace korvanta::library {

enum class ViewedPlaceholder { none, loading, failed, signedOut };

// A failed fetch again of the library already shown (a member's, fetched
// anew on every room push): it stays on screen, and a banner says so. Only
// a refused share ends it. `wantedOwner`: whose library the user chose.
bool keepsShownLibrary(const AsyncValue<std::optional<ViewedLibraryState>>& viewed,
                       const QString& wantedOwner);

ViewedPlaceholder viewedPlaceholder(const AsyncValue<std::optional<ViewedLibraryState>>& viewed,
                                    bool signedIn, const QString& wantedOwner = {});

// The empty state's title: inside a folder "This folder is empty"; at the
// root one's own library (`ownerName` none) is "Your library is empty", a
// member's is named after them, so an empty shared library is not taken for
// one's own.
QString emptyLibraryTitle(bool inFolder, const std::optional<QString>& ownerName);
// The text under that title: the ways to fill it the screen offers (a link
// import only in one's own library), or without write access that there is
// nothing to play yet.
QString emptyLibraryMessage(bool canWrite = true, bool own = true);
// The buttons under that text: the same ways to fill it the text names.
struct EmptyLibraryOffers {
    bool upload = false;
    bool importLink = false;
    bool operator==(const EmptyLibraryOffers&) const = default;
};
EmptyLibraryOffers emptyLibraryOffers(bool canWrite, bool own);

class LibraryViewedStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The status belongs to its screen's controller")
    // A ViewedPlaceholder; none: the screen shows the library.
    Q_PROPERTY(int placeholder READ placeholderIndex NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    LibraryViewedStatus(Watched<AsyncValue<std::optional<ViewedLibraryState>>> viewed,
                        Watched<QString> userId, Watched<std::optional<QString>> owner,
                        LibraryViewCommands* view, QObject* parent = nullptr);

    ViewedPlaceholder placeholder() const;
    int placeholderIndex() const { return static_cast<int>(placeholder()); }
    QString message() const;
    // The panel's button: one's own library, fetched again.
    Q_INVOKABLE void backToMyLibrary();

Q_SIGNALS:
    void changed();

private:
    Watched<AsyncValue<std::optional<ViewedLibraryState>>> viewed_;
    Watched<QString> userId_;
    // Whose library was asked for; unread: the one shown.
    Watched<std::optional<QString>> owner_;
    LibraryViewCommands* view_;
};

}  // namespace korvanta::library

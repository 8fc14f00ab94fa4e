#pragma once

// Where the library screen is: the open folder and its breadcrumb, and the
// search over the whole library (its text, whether its results show, and
// whether the narrow layout's folded field is open).

#include "protocol/library.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvanta::library {

struct LibraryNavigationHooks {
    // The library shown, as the view cache adopted it.
    std::function<std::shared_ptr<const protocol::Library>()> library;
    // Whether tracks are being selected: the search steps aside then.
    std::function<bool()> selecting;
    // Below 720 px the field folds away behind a toggle.
    std::function<bool()> narrow;
    // The body's rows follow the folder and the search; they are laid out
    // again before anyone hears of the change.
    std::function<void()> refreshBody;
    // Whether the narrow search is open may have changed.
    std::function<void()> searchStateChanged;
    // A folder was opened by the user (a synced one may sync then).
    std::function<void(const std::string&)> opened;
};

class LibraryNavigation final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A library screen's navigation is its controller's")
    Q_PROPERTY(QString currentFolderId READ currentFolderIdText NOTIFY folderChanged)
    Q_PROPERTY(QStringList crumbNames READ crumbNames NOTIFY folderChanged)
    Q_PROPERTY(QStringList crumbIds READ crumbIds NOTIFY folderChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    // The search's results show in place of the folder.
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
    // Below 720 px the field folds away behind a toggle: shown while opened
    // by it or while it holds text.
    Q_PROPERTY(bool searchFieldShown READ searchFieldShown NOTIFY searchChanged)

public:
    explicit LibraryNavigation(LibraryNavigationHooks hooks, QObject* parent = nullptr);

    const std::optional<std::string>& currentFolderId() const { return folder_; }
    QString currentFolderIdText() const { return folder_ ? QString::fromStdString(*folder_) : QString(); }
    QStringList crumbNames() const;
    QStringList crumbIds() const;
    Q_INVOKABLE void openFolder(const QString& folderId);
    Q_INVOKABLE void openRoot();
    // Back to the root without a word: whoever calls announces the change.
    void resetFolder() { folder_.reset(); }

    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    bool searching() const;
    bool searchFieldShown() const;
    // The narrow search is open: the app's now-playing bar makes room.
    bool searchActive() const;
    Q_INVOKABLE void clearSearch();
    // The narrow layout's toggle: opens the field, or clears and folds it.
    Q_INVOKABLE void toggleSearch();
    // The field lost the focus: left empty, the narrow field folds away.
    Q_INVOKABLE void searchFocusLost();
    // Opens the field and asks for the keyboard in it.
    void focusSearch();
    // A folder found: the search ends and the folder opens.
    Q_INVOKABLE void openFoundFolder(const QString& folderId);

Q_SIGNALS:
    void folderChanged();
    void searchChanged();
    void searchFocusRequested();
    // A folder (or the root) was opened: the body shows it from its top.
    void viewStarted();

private:
    void searchStateChanged();
    LibraryNavigationHooks hooks_;
    std::optional<std::string> folder_;
    QString searchText_;
    bool searchOpen_ = false;
};

}  // namespace korvanta::library

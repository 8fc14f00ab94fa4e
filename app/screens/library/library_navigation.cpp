#include "library_navigation.h"

#include "folder_view.h"
#include "library_text.h"

namespace korvanta::library {

LibraryNavigation::LibraryNavigation(LibraryNavigationHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {}

QStringList LibraryNavigation::crumbNames() const {
    QStringList names;
    const auto lib = hooks_.library();
    if (!lib) return names;
    for (const auto* f : crumbPath(*lib, folder_)) names << qs(f->name);
    return names;
}

QStringList LibraryNavigation::crumbIds() const {
    QStringList ids;
    const auto lib = hooks_.library();
    if (!lib) return ids;
    for (const auto* f : crumbPath(*lib, folder_)) ids << qs(f->id);
    return ids;
}

void LibraryNavigation::openFolder(const QString& folderId) {
    folder_ = folderId.toStdString();
    hooks_.refreshBody();
    Q_EMIT folderChanged();
    Q_EMIT viewStarted();
    if (hooks_.opened) hooks_.opened(*folder_);
}

void LibraryNavigation::openRoot() {
    folder_.reset();
    hooks_.refreshBody();
    Q_EMIT folderChanged();
    Q_EMIT viewStarted();
}

bool LibraryNavigation::searching() const {
    return !hooks_.selecting() && !searchText_.trimmed().isEmpty();
}

void LibraryNavigation::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    hooks_.refreshBody();
    searchStateChanged();
}

void LibraryNavigation::searchStateChanged() {
    if (hooks_.searchStateChanged) hooks_.searchStateChanged();
    Q_EMIT searchChanged();
}

void LibraryNavigation::clearSearch() {
    const bool wasOpen = searchOpen_;
    searchOpen_ = false;
    if (!searchText_.isEmpty()) {
        setSearchText(QString());
        return;
    }
    if (wasOpen) searchStateChanged();
}

void LibraryNavigation::toggleSearch() {
    if (searchOpen_ || !searchText_.trimmed().isEmpty()) {
        clearSearch();
        return;
    }
    searchOpen_ = true;
    searchStateChanged();
    Q_EMIT searchFocusRequested();
}

void LibraryNavigation::focusSearch() {
    searchOpen_ = true;
    searchStateChanged();
    Q_EMIT searchFocusRequested();
}

void LibraryNavigation::searchFocusLost() {
    if (!searchOpen_ || !searchText_.trimmed().isEmpty()) return;
    searchOpen_ = false;
    searchStateChanged();
}

bool LibraryNavigation::searchFieldShown() const {
    if (hooks_.selecting()) return false;
    return !hooks_.narrow() || searchOpen_ || !searchText_.trimmed().isEmpty();
}

bool LibraryNavigation::searchActive() const {
    return hooks_.narrow() && !hooks_.selecting() && (searchOpen_ || !searchText_.trimmed().isEmpty());
}

void LibraryNavigation::openFoundFolder(const QString& folderId) {
    clearSearch();
    openFolder(folderId);
}

}  // namespace korvanta::library

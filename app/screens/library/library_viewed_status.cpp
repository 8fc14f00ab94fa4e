#include "library_viewed_status.h"

#include "core/embedded_name.h"
#include "library_tabs.h"
#include "protocol/api_errors.h"

namespace korvanta::library {

bool keepsShownLibrary(const AsyncValue<std::optional<ViewedLibraryState>>& viewed,
                       const QString& wantedOwner) {
    if (!viewed.failed() || !viewed.value || !*viewed.value) return false;
    if ((*viewed.value)->ownerId != wantedOwner) return false;
    try {
        if (viewed.error) std::rethrow_exception(viewed.error);
    } catch (const SharedLibraryNoAccessException&) {
        return false;
    } catch (...) {
    }
    return true;
}

ViewedPlaceholder viewedPlaceholder(const AsyncValue<std::optional<ViewedLibraryState>>& viewed,
                                    bool signedIn, const QString& wantedOwner) {
    if (viewed.failed() && !keepsShownLibrary(viewed, wantedOwner)) return ViewedPlaceholder::failed;
    if (viewed.value && *viewed.value) {
        // A fetch again keeps the library it had on screen; while another
        // owner's comes, the last one would stand under the new owner's name.
        const bool anotherComing =
            viewed.pending() && !wantedOwner.isEmpty() && (*viewed.value)->ownerId != wantedOwner;
        return anotherComing ? ViewedPlaceholder::loading : ViewedPlaceholder::none;
    }
    if (viewed.pending() || signedIn) return ViewedPlaceholder::loading;
    return ViewedPlaceholder::signedOut;
}

QString emptyLibraryTitle(bool inFolder, const std::optional<QString>& ownerName) {
    if (inFolder) return QStringLiteral("This folder is empty");
    if (!ownerName) return QStringLiteral("Your library is empty");
    if (ownerName->trimmed().isEmpty()) return QStringLiteral("This library is empty");
    return QStringLiteral("%1's library is empty").arg(embeddedName(ownerName->trimmed()));
}

QString emptyLibraryMessage(bool canWrite, bool own) {
    if (!canWrite) return QStringLiteral("Nothing has been added here yet.");
    if (!own) return QStringLiteral("Upload audio from disk, or drag files anywhere on this screen.");
    return QStringLiteral(
        "Upload audio from disk, paste a Spotify, YouTube, or Apple Music link, or drag files anywhere on "
        "this screen.");
}

EmptyLibraryOffers emptyLibraryOffers(bool canWrite, bool own) {
    return {canWrite, canWrite && own};
}

LibraryViewedStatus::LibraryViewedStatus(Watched<AsyncValue<std::optional<ViewedLibraryState>>> viewed,
                                         Watched<QString> userId, Watched<std::optional<QString>> owner,
                                         LibraryViewCommands* view, QObject* parent)
    : QObject(parent),
      viewed_(std::move(viewed)),
      userId_(std::move(userId)),
      owner_(std::move(owner)),
      view_(view) {
    for (Notifier* source : {viewed_.changes, userId_.changes}) {
        if (source) connect(source, &Notifier::changed, this, &LibraryViewedStatus::changed);
    }
}

ViewedPlaceholder LibraryViewedStatus::placeholder() const {
    if (!viewed_.read) return ViewedPlaceholder::none;
    const QString user = userId_();
    const QString wanted = owner_().value_or(user);
    return viewedPlaceholder(viewed_(), !user.isEmpty(), wanted);
}

QString LibraryViewedStatus::message() const {
    switch (placeholder()) {
        case ViewedPlaceholder::failed:
            return viewedLibraryErrorMessage(viewed_().error);
        case ViewedPlaceholder::signedOut:
            return QStringLiteral("Sign in to view your library.");
        case ViewedPlaceholder::none:
        case ViewedPlaceholder::loading:
            break;
    }
    return {};
}

void LibraryViewedStatus::backToMyLibrary() {
    // Set even when it is already one's own: every setting fetches again.
    if (view_) view_->showLibraryOf(std::nullopt);
}

}  // namespace korvanta::library

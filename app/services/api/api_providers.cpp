#include "services/api/api_providers.h"

namespace korvanta {

std::optional<LibraryOwnerContext> libraryOwnerContext(const ApiInputs& inputs) {
    if (!inputs.viewedOwner || !inputs.roomId || inputs.viewedOwner == inputs.userId) return std::nullopt;
    return LibraryOwnerContext{*inputs.viewedOwner, *inputs.roomId};
}

ApiProviders::ApiProviders(HttpTransport& transport, QObject* parent)
    : QObject(parent), transport_(transport) {}

void ApiProviders::update(const ApiInputs& inputs) {
    const bool first = !current_;
    const bool sessionChanged = first || current_->serverUrl != inputs.serverUrl ||
                                current_->userId != inputs.userId ||
                                current_->bearerToken != inputs.bearerToken;
    const bool ownerChanged = first || libraryOwnerContext(*current_) != libraryOwnerContext(inputs);
    current_ = inputs;
    if (!inputs.userId) {
        if (!sessionChanged) return;
        library.set(std::nullopt);
        playlists.set(std::nullopt);
        sharing.set(std::nullopt);
        account.set(std::nullopt);
        voice.set(std::nullopt);
        rounds.set(std::nullopt);
        heats.set(std::nullopt);
        socials.set(std::nullopt);
        return;
    }
    const RestContext context{&transport_, wsUrlToHttpBase(inputs.serverUrl), *inputs.userId,
                              inputs.bearerToken};
    if (sessionChanged || ownerChanged) library.set(LibraryApi(context, libraryOwnerContext(inputs)));
    if (!sessionChanged) return;
    playlists.set(PlaylistsApi(context));
    sharing.set(SharingApi(context));
    account.set(AccountApi(context));
    voice.set(VoiceApi(context));
    rounds.set(RoundsApi(context));
    heats.set(HeatsApi(context));
    socials.set(SocialsApi(context));
}

}  // namespace korvanta

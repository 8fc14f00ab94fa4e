#include "services/api_providers.h"

namespace korvanta {

std::optional<LibraryOwnerContext> libraryOwnerContext(const ApiInputs& inputs) {
    if (!inputs.viewedOwner || !inputs.roomId || inputs.viewedOwner == inputs.userId) return std::nullopt;
    return LibraryOwnerContext{*inputs.viewedOwner, *inputs.roomId};
}

ApiProviders::ApiProviders(HttpTransport& transport, QObject* parent)
    : QObject(parent), transport_(transport) {}

void ApiProviders::update(const ApiInputs& inputs) {
    if (!inputs.userId) {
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
    library.set(LibraryApi(context, libraryOwnerContext(inputs)));
    playlists.set(PlaylistsApi(context));
    sharing.set(SharingApi(context));
    account.set(AccountApi(context));
    voice.set(VoiceApi(context));
    rounds.set(RoundsApi(context));
    heats.set(HeatsApi(context));
    socials.set(SocialsApi(context));
}

}  // namespace korvanta

#pragma once

#include "core/notifier.h"
#include "services/api/account_api.h"
#include "services/api/heats_api.h"
#include "services/api/library_api.h"
#include "services/api/playlists_api.h"
#include "services/api/rounds_api.h"
#include "services/api/sharing_api.h"
#include "services/api/socials_api.h"
#include "services/api/voice_api.h"

#include <optional>

namespace korvanta {

// What the client providers watch: the server URL, the signed-in user and
// token, and (for the library client) the viewed owner and the room.
struct ApiInputs {
    QString serverUrl;
    std::optional<QString> userId;  // absent: nobody is signed in
    std::optional<QString> bearerToken;
    std::optional<QString> viewedOwner;
    std::optional<QString> roomId;

    bool operator==(const ApiInputs&) const = default;
};

// A member's library is acted on only inside a room; one's own library, or
// a member viewed outside a room, has no owner context.
std::optional<LibraryOwnerContext> libraryOwnerContext(const ApiInputs& inputs);

// Holds each REST client while a user is signed in, nothing otherwise.
// A client is replaced (and announced) only when what it is built from
// changes: the server URL, the user or the token for every client, and the
// owner context for the library client. Watchers that fetch on a new
// client (the streaming playlists) would otherwise fetch on every room push.
// Calls already running keep the context they started with.
class ApiProviders final : public QObject {
    Q_OBJECT
public:
    explicit ApiProviders(HttpTransport& transport, QObject* parent = nullptr);

    void update(const ApiInputs& inputs);

    ValueNotifier<std::optional<LibraryApi>> library;
    ValueNotifier<std::optional<PlaylistsApi>> playlists;
    ValueNotifier<std::optional<SharingApi>> sharing;
    ValueNotifier<std::optional<AccountApi>> account;
    ValueNotifier<std::optional<VoiceApi>> voice;
    ValueNotifier<std::optional<RoundsApi>> rounds;
    ValueNotifier<std::optional<HeatsApi>> heats;
    ValueNotifier<std::optional<SocialsApi>> socials;

private:
    HttpTransport& transport_;
    std::optional<ApiInputs> current_;
};

}  // namespace korvanta

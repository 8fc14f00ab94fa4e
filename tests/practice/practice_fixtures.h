#pragma once

// Small templates, libraries and playlists for the practice tests.

#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/templates.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::testing::practice_fixtures {

inline protocol::RoundSlot slot(std::string id, std::optional<std::int64_t> durationMs = std::nullopt,
                                std::int64_t breakAfterMs = 0,
                                protocol::RoundSlotSource source = protocol::RoundSlotSourceFolder{}) {
    return protocol::RoundSlot{
        id, "r1", 0.0, id, durationMs, breakAfterMs, std::nullopt, std::nullopt, std::move(source), 0};
}

inline protocol::RoundTemplate roundWith(std::vector<protocol::RoundSlot> slots,
                                         std::optional<std::int64_t> fadeStartAtMs = std::nullopt,
                                         std::optional<std::int64_t> defaultBreakMs = std::nullopt,
                                         std::optional<std::int64_t> fadeDurationMs = std::nullopt) {
    protocol::RoundTemplate r;
    r.id = "r1";
    r.userId = "ann";
    r.name = "Round";
    r.fadeStartAtMs = fadeStartAtMs;
    r.defaultBreakMs = defaultBreakMs;
    r.fadeDurationMs = fadeDurationMs;
    r.slots = std::move(slots);
    return r;
}

// A round as the editor hands it to its cards: shared, and without its slots.
inline std::shared_ptr<const protocol::RoundTemplate> shared(protocol::RoundTemplate round) {
    round.slots.clear();
    return std::make_shared<const protocol::RoundTemplate>(std::move(round));
}

inline protocol::SocialSlot dance(std::string id) {
    return protocol::SocialSlot{id,
                                "s1",
                                0.0,
                                id,
                                std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                protocol::RoundSlotSourceFolder{},
                                0};
}

// A heat whose one round ("x") plays the round template `roundId`.
inline protocol::HeatTemplate heatOf(std::string id, std::string name, std::string roundId = "r1") {
    protocol::HeatRoundRef ref;
    ref.id = "x";
    ref.heatId = id;
    ref.roundTemplateId = std::move(roundId);
    protocol::HeatTemplate heat;
    heat.id = std::move(id);
    heat.name = std::move(name);
    heat.rounds = {ref};
    return heat;
}

inline protocol::SocialTemplate socialOf(std::string id, std::string name) {
    protocol::SocialTemplate social;
    social.id = std::move(id);
    social.name = std::move(name);
    social.slots = {dance("d1")};
    return social;
}

inline protocol::Folder folder(std::string id, std::optional<std::string> parentId, std::string name = {}) {
    protocol::Folder f;
    f.id = id;
    f.userId = "ann";
    f.parentId = std::move(parentId);
    f.name = name.empty() ? id : std::move(name);
    return f;
}

inline protocol::Track upload(std::string id, std::optional<std::string> folderId, std::string title = {},
                              std::optional<std::string> artist = std::nullopt) {
    protocol::UploadTrack t;
    t.id = id;
    t.userId = "ann";
    t.folderId = std::move(folderId);
    t.title = title.empty() ? id : std::move(title);
    t.artist = std::move(artist);
    t.blobSha = "sha-" + id;
    return t;
}

inline protocol::Track streaming(std::string id, std::optional<std::string> folderId, std::string title = {},
                                 std::optional<std::string> artist = std::nullopt) {
    protocol::SpotifyTrack t;
    t.id = id;
    t.userId = "ann";
    t.folderId = std::move(folderId);
    t.title = title.empty() ? id : std::move(title);
    t.artist = std::move(artist);
    t.spotifyUri = "spotify:track:" + id;
    return t;
}

inline protocol::Playlist playlist(std::string id, std::string name, int items) {
    protocol::Playlist p;
    p.id = id;
    p.userId = "ann";
    p.name = std::move(name);
    for (int i = 0; i < items; ++i) {
        p.items.push_back(protocol::PlaylistItem{id + "-i" + std::to_string(i), id, static_cast<double>(i),
                                                 upload("pt" + std::to_string(i), std::nullopt), 0});
    }
    return p;
}

}  // namespace korvanta::testing::practice_fixtures

#pragma once

// The texts of the playlist views, as plain functions.

#include "protocol/playlist.h"

#include <QString>

#include <cstdint>

namespace korvanta::playlists {

// The library's form: cut to whole seconds, "h:mm:ss" from one hour up,
// else "mm:ss".
QString formatLibraryDuration(std::int64_t ms);

// "No songs yet — add from your library", "1 song", "<n> songs".
QString playlistSubtitle(int songs);
// "1 song", "<n> songs".
QString songCount(int songs);
// The second line of a playlist row: artist, duration and tempo joined by
// " · ", each only when known; empty when none is.
QString itemSubtitle(const protocol::Track& track);

// The Apple Music header's subtitle: "Empty playlist", "1 song · Apple
// Music", "<n> songs · Apple Music" and, with more than one song, the
// tracks the server left out.
QString appleMusicSubtitle(int songs, std::int64_t skipped);
// The second line of an Apple Music row; empty without an artist.
QString appleMusicTrackLine(const QString& artist, std::int64_t durationMs);

// What a play request put into the queue; `skippedReason` says why songs
// were left out.
QString playResultText(std::int64_t appended, std::int64_t skipped, const QString& skippedReason);

}  // namespace korvanta::playlists

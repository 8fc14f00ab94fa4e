#pragma once

// Small libraries written out in a test: folders and tracks with only the
// fields a case cares about.

#include "protocol/library.h"

#include "qstring_print.h"

#include <QString>

#include <optional>
#include <ostream>
#include <string>


namespace korvanta::library::testing {

inline protocol::Folder folder(std::string id, std::string name,
                               std::optional<std::string> parent = std::nullopt, double sortOrder = 0,
                               std::optional<double> targetBpm = std::nullopt) {
    protocol::Folder f;
    f.id = std::move(id);
    f.userId = "u1";
    f.name = std::move(name);
    f.parentId = std::move(parent);
    f.sortOrder = sortOrder;
    f.targetBpm = targetBpm;
    return f;
}

struct TrackFields {
    std::string id = {};
    std::string title = {};
    std::optional<std::string> folderId = std::nullopt;
    double sortOrder = 0;
    std::optional<std::string> artist = std::nullopt;
    std::optional<std::int64_t> durationMs = std::nullopt;
    std::optional<double> detectedBpm = std::nullopt;
    std::optional<double> manualBpm = std::nullopt;
    std::optional<double> targetBpm = std::nullopt;
};

template <class Kind = protocol::UploadTrack>
protocol::Track track(TrackFields fields) {
    Kind t;
    t.id = std::move(fields.id);
    t.userId = "u1";
    t.title = std::move(fields.title);
    t.folderId = std::move(fields.folderId);
    t.sortOrder = fields.sortOrder;
    t.artist = std::move(fields.artist);
    t.durationMs = fields.durationMs;
    t.detectedBpm = fields.detectedBpm;
    t.manualBpm = fields.manualBpm;
    t.targetBpm = fields.targetBpm;
    return protocol::Track(std::move(t));
}

}  // namespace korvanta::library::testing

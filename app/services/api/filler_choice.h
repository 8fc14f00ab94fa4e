#pragma once

// The filler a template's breaks play: none (silence) or exactly one upload
// track, playlist or folder. Being one value, picking a source replaces
// whatever was picked before; nothing can hold a track and a folder at once.

#include <QString>

#include <optional>
#include <utility>

namespace korvanta {

class FillerChoice {
public:
    enum class Kind { none, track, playlist, folder };

    // The three filler ids of a patch, each absent when it is not sent.
    struct Ids {
        std::optional<QString> track;
        std::optional<QString> playlist;
        std::optional<QString> folder;
        bool operator==(const Ids&) const = default;
    };

    FillerChoice() = default;
    static FillerChoice none() { return {}; }
    static FillerChoice track(QString id) { return {Kind::track, std::move(id)}; }
    static FillerChoice playlist(QString id) { return {Kind::playlist, std::move(id)}; }
    static FillerChoice folder(QString id) { return {Kind::folder, std::move(id)}; }

    Kind kind() const { return kind_; }
    const QString& id() const { return id_; }  // empty for none

    // As a patch sends it: a pick sends its own id alone and leaves the other
    // two untouched on the server; none sends all three as "", which the
    // server takes as clearing them.
    Ids ids() const {
        switch (kind_) {
            case Kind::track:
                return {id_, std::nullopt, std::nullopt};
            case Kind::playlist:
                return {std::nullopt, id_, std::nullopt};
            case Kind::folder:
                return {std::nullopt, std::nullopt, id_};
            case Kind::none:
                break;
        }
        return {QString(), QString(), QString()};
    }

    bool operator==(const FillerChoice&) const = default;

private:
    FillerChoice(Kind kind, QString id) : kind_(kind), id_(std::move(id)) {}

    Kind kind_ = Kind::none;
    QString id_;
};

}  // namespace korvanta

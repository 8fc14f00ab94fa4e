#pragma once

#include "core/nullable_notifier.h"
#include "state/protocol_messages.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace korvanta {

// The signed-in user's own library: set whole by "library_state", merged by
// deltas, patched locally by the library browser until the server answers.
// A library pushed whole is moved in as it is. A delta or a patch costs what
// it names: the new library shares every track it leaves alone with the one
// before (tracks are shared, immutable values), and finds the tracks it
// names by id without looking at the rest.
class LibraryNotifier final : public NullableNotifier<protocol::Library> {
public:
    using NullableNotifier::NullableNotifier;

    // Updated entries keep their place, new ones go to the end in the delta's
    // order, deleted ones go. A delta for another user, or before any
    // library, is ignored. The delta's entries are moved in.
    void applyDelta(protocol::LibraryDelta delta);
    void patchTrack(const std::string& trackId,
                    const std::function<protocol::Track(const protocol::Track&)>& change);
    void patchFolder(const std::string& folderId,
                     const std::function<protocol::Folder(const protocol::Folder&)>& change);

private:
    using TrackIndex = std::unordered_map<std::string, std::size_t>;

    // Where each track of `library` (the value held) sits, built when first
    // needed after the library was set whole.
    TrackIndex& trackIndex(const Value& library);
    // Holds `next`, whose tracks `trackIndex_` now places.
    void setIndexed(protocol::Library next);

    TrackIndex trackIndex_;
    // The library the index places. Weak, so a full push frees the old one;
    // once gone, it never passes for the library held.
    std::weak_ptr<const protocol::Library> indexed_;
};

}  // namespace korvanta

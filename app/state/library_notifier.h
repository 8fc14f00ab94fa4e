#pragma once

#include "core/nullable_notifier.h"
#include "state/protocol_messages.h"

#include <functional>
#include <string>

namespace korvanta {

// The signed-in user's own library: set whole by "library_state", merged by
// deltas, patched locally by the library browser until the server answers.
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
};

}  // namespace korvanta

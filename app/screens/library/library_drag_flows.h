#pragma once

// What a finished in-library drag does: a new place in its section, a move
// into a folder or up the breadcrumb, the trash's delete question, or a
// copy into one's own or a member's library. Moves show at once on the
// local library and go to the server in the background; a failure lands in
// the screen's banner and the order on screen stays.

#include "library_drag.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvanta::library {

class LibraryScreenController;

class LibraryDragFlows {
public:
    explicit LibraryDragFlows(LibraryScreenController& screen) : screen_(screen) {}

    // The label a copy's report names: "your library", "<name>’s library" or
    // "their library".
    static QString libraryLabel(bool toSelf, const std::optional<QString>& memberName);

    bool hides(const DragPayload& payload, const MoveTarget& target) const;
    QCoro::Task<> perform(DragPayload payload, MoveTarget target);
    // A release with no target at `newIndex` of the item's section.
    void reorder(const DragPayload& payload, int newIndex, std::optional<QPointF> release);

    QCoro::Task<> applyReorderTrack(std::string trackId, int newIndex);
    QCoro::Task<> applyReorderFolder(std::string folderId, int newIndex);
    QCoro::Task<> copyToUser(DragPayload payload, QString userId);

private:
    std::optional<double> sectionKey(const std::vector<std::pair<std::string, double>>& section,
                                     const std::string& id, int newIndex) const;
    template <class T>
    QCoro::Task<> reportFailure(QCoro::Task<T> request);
    QCoro::Task<> moveInto(DragPayload payload, std::optional<std::string> folderId);
    bool lockedInShown(const std::string& folderId) const;

    LibraryScreenController& screen_;
};

}  // namespace korvanta::library

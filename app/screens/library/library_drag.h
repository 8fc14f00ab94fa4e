#pragma once

// What an in-library drag carries, what it can be dropped on, and the rules
// that pick the target under the pointer and the new place of a reordered
// item. Plain values and geometry in scene coordinates, so each rule is
// tested without a view.

#include "ui/library_avatar.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {
class Clock;
}  // namespace korvanta

namespace korvanta::library {

enum class DragKind { track, folder };

// The item being dragged; two payloads are the same drag when their ids are.
struct DragPayload {
    DragKind kind = DragKind::track;
    std::string id;
    bool operator==(const DragPayload&) const = default;
};

// Where a release would send the item. `id` is the folder (none: the root)
// or the user; the trash has none.
struct MoveTarget {
    enum class Kind { intoFolder, toAncestor, trash, copyToUser };
    Kind kind = Kind::trash;
    std::optional<std::string> id;

    static MoveTarget intoFolder(std::string folderId) { return {Kind::intoFolder, std::move(folderId)}; }
    static MoveTarget toAncestor(std::optional<std::string> folderId) {
        return {Kind::toAncestor, std::move(folderId)};
    }
    static MoveTarget trash() { return {Kind::trash, std::nullopt}; }
    static MoveTarget copyToUser(std::string userId) { return {Kind::copyToUser, std::move(userId)}; }
    bool operator==(const MoveTarget&) const = default;
};

// For the log lines: "folder(<id>)", "crumb(<id>|root)", "trash", "user(<id>)".
QString describeTarget(const std::optional<MoveTarget>& target);
QString describePayload(const DragPayload& payload);

// A point lies in a box when left <= x < right and top <= y < bottom.
bool halfOpenContains(const QRectF& box, QPointF point);

// The box of an item in scene coordinates; none when it is gone, hidden or
// has no size yet.
std::optional<QRectF> sceneBox(const QQuickItem* item);

// Where the pointer is over: the target and the highlights it arms.
struct DragResolution {
    std::optional<MoveTarget> target;
    // A crumb or the trash.
    std::optional<MoveTarget> armedChip;
    QString hoveredUserId;
    std::optional<std::string> armedFolderId;
    bool operator==(const DragResolution&) const = default;
};

// Finds the drop target under the pointer among the registered items, in
// this order: the trash, the breadcrumb's entries (a folder's own entry is
// never its target), the avatars that take drops (one's own, or a library
// shared with write access), then the folders. A folder is found by its live
// box first (the list may have slid rows aside) and then by the box it had
// when the drag began, moved by what the body scrolled since; only folders
// seen at the start can be targets, so a folder never lands in itself, and a
// folder that mirrors a playlist refuses every drop. A dragged folder that
// stays over another one for 2 s stops targeting it and reorders instead;
// the time is checked as the pointer moves.
class DragTargetResolver {
public:
    static constexpr std::int64_t kHoldMs = 2000;

    // Without a clock a hold never expires.
    explicit DragTargetResolver(const Clock* clock) : clock_(clock) {}

    void setTrash(QQuickItem* item) { trash_ = item; }
    // Breadcrumb entries keep the order they first registered in; none is
    // the root's entry.
    void registerCrumb(const std::optional<std::string>& folderId, QQuickItem* item);
    void unregisterCrumb(const std::optional<std::string>& folderId, const QQuickItem* item);
    // A folder row or tile. A later item for the same folder replaces the
    // earlier one; an item going away removes only its own registration.
    void registerFolder(const std::string& folderId, QQuickItem* item);
    void unregisterFolder(const std::string& folderId, const QQuickItem* item);
    void setAvatars(LibraryAvatarDropRegistry* registry) { avatars_ = registry; }
    // The body's scroll position, read when the drag starts and at each move.
    void setScrollOffset(std::function<std::optional<double>()> offset) { scrollOffset_ = std::move(offset); }
    void setFolderLocked(std::function<bool(const std::string&)> locked) { locked_ = std::move(locked); }

    // Takes the folders' boxes at the start of a drag of `payload`.
    void start(const DragPayload& payload);
    DragResolution resolve(QPointF scenePos);
    // Forgets the boxes and the hold.
    void clear();

    // While a dragged folder holds over another one: the list keeps its
    // gap where it is, so the rows stay under the held folder.
    bool gapDeferred() const;

private:
    std::optional<std::string> folderUnder(QPointF scenePos) const;
    void applyHold(std::optional<std::string>& candidate);

    struct Folder {
        std::string id;
        QPointer<QQuickItem> item;
    };
    struct Crumb {
        std::optional<std::string> id;
        QPointer<QQuickItem> item;
    };
    struct Rest {
        std::string id;
        QRectF box;
    };

    const Clock* clock_;
    QPointer<QQuickItem> trash_;
    std::vector<Crumb> crumbs_;
    std::vector<Folder> folders_;
    QPointer<LibraryAvatarDropRegistry> avatars_;
    std::function<std::optional<double>()> scrollOffset_;
    std::function<bool(const std::string&)> locked_;

    std::optional<DragPayload> payload_;
    std::vector<Rest> rest_;
    double startOffset_ = 0;
    std::optional<std::string> holdFolderId_;
    std::int64_t holdStartedMs_ = 0;
    bool holdExpired_ = false;
};

// ---- reordering ----

// The key a moved item takes between its new neighbours: `keys` are the
// section's keys in order, `from` the item's place, `to` its final place
// after it was taken out. None when nothing moves.
std::optional<double> reorderKey(const std::vector<double>& keys, int from, int to);

// The section a release lands in: whether `releaseY` (scene) lies inside
// the body `viewport` and on the right side of the headers' tops (a header
// not built does not limit).
struct SectionGeometry {
    std::optional<QRectF> viewport;
    std::optional<double> foldersHeaderTop;
    std::optional<double> tracksHeaderTop;
};
bool releasedInsideSection(const SectionGeometry& geometry, std::optional<QPointF> release, bool folders);

// Upload placeholders among the tracks: one slot at `phantomIndex` that is
// not a track. Gives the track indices for a grid's report, or none when the
// drag began on the placeholder.
struct ReorderIndices {
    int from = 0;
    int to = 0;
    bool operator==(const ReorderIndices&) const = default;
};
std::optional<ReorderIndices> withoutPhantom(int from, int to, std::optional<int> phantomIndex,
                                             int trackCount);

// The gap a reorder opens in a section: the dragged item's place `from`
// and the place `to` it takes when let go now. The items between slide one
// place towards `from`, and the dragged item stands in the gap.
struct ReorderGap {
    bool folders = false;
    int from = 0;
    int to = 0;
    bool operator==(const ReorderGap&) const = default;
};

// How many places the item at `index` of the gap's section slides.
int gapShift(const ReorderGap& gap, int index);

// How many grid cells a track tile slides: its places count the upload
// placeholder at `phantomIndex` as a cell the tiles step over.
int gapCellShift(const ReorderGap& gap, int index, std::optional<int> phantomIndex);

// How many places the upload placeholder row standing before the item at
// `before` slides: inside the stretch of rows that slide it goes along with
// them, so none of them comes to lie over it; elsewhere it stays.
int gapPlaceholderShift(const ReorderGap& gap, int before);

// Whether the item leaves the open view when dropped on `target`: a copy
// and a move into a folder do; the trash does not (the delete flow asks
// first); a move up does unless it goes where the item already is.
// `folderParent` is the dragged folder's parent in one's own library (none:
// the root), when the folder is there.
bool moveHidesPayload(const DragPayload& payload, const MoveTarget& target,
                      const std::optional<std::string>& openFolderId,
                      const std::optional<std::optional<std::string>>& folderParent);

}  // namespace korvanta::library

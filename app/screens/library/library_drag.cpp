#include "library_drag.h"
#include "library_text.h"

#include "core/logging.h"
#include "platform/clock.h"
#include "ui/library_avatar.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace korvanta::library {

QString describeTarget(const std::optional<MoveTarget>& target) {
    if (!target) return QStringLiteral("none");
    switch (target->kind) {
        case MoveTarget::Kind::intoFolder:
            return QStringLiteral("folder(%1)").arg(qs(target->id.value_or("")));
        case MoveTarget::Kind::toAncestor:
            return QStringLiteral("crumb(%1)").arg(target->id ? qs(*target->id) : QStringLiteral("root"));
        case MoveTarget::Kind::trash:
            return QStringLiteral("trash");
        case MoveTarget::Kind::copyToUser:
            return QStringLiteral("user(%1)").arg(qs(target->id.value_or("")));
    }
    return QString();
}

QString describePayload(const DragPayload& payload) {
    return QStringLiteral("%1(%2)").arg(
        payload.kind == DragKind::track ? QStringLiteral("track") : QStringLiteral("folder"), qs(payload.id));
}

bool halfOpenContains(const QRectF& box, QPointF point) {
    return box.left() <= point.x() && point.x() < box.right() && box.top() <= point.y() &&
           point.y() < box.bottom();
}

std::optional<QRectF> sceneBox(const QQuickItem* item) {
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0) return std::nullopt;
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// ---- registrations ----

void DragTargetResolver::registerCrumb(const std::optional<std::string>& folderId, QQuickItem* item) {
    auto it = std::find_if(crumbs_.begin(), crumbs_.end(), [&](const Crumb& c) { return c.id == folderId; });
    if (it != crumbs_.end())
        it->item = item;
    else
        crumbs_.push_back({folderId, item});
}

void DragTargetResolver::unregisterCrumb(const std::optional<std::string>& folderId, const QQuickItem* item) {
    std::erase_if(crumbs_, [&](const Crumb& c) { return c.id == folderId && (c.item == item || !c.item); });
}

void DragTargetResolver::registerFolder(const std::string& folderId, QQuickItem* item) {
    auto it =
        std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.id == folderId; });
    if (it != folders_.end())
        it->item = item;
    else
        folders_.push_back({folderId, item});
}

void DragTargetResolver::unregisterFolder(const std::string& folderId, const QQuickItem* item) {
    std::erase_if(folders_, [&](const Folder& f) { return f.id == folderId && (f.item == item || !f.item); });
}

// ---- a drag ----

void DragTargetResolver::start(const DragPayload& payload) {
    clear();
    payload_ = payload;
    std::erase_if(folders_, [](const Folder& f) { return !f.item; });
    for (const auto& f : folders_) {
        if (payload.kind == DragKind::folder && f.id == payload.id) continue;
        if (const auto box = sceneBox(f.item)) rest_.push_back({f.id, *box});
    }
    startOffset_ = scrollOffset_ ? scrollOffset_().value_or(0) : 0;
}

void DragTargetResolver::clear() {
    payload_.reset();
    rest_.clear();
    startOffset_ = 0;
    holdFolderId_.reset();
    holdExpired_ = false;
}

bool DragTargetResolver::gapDeferred() const {
    return payload_ && payload_->kind == DragKind::folder && holdFolderId_ && !holdExpired_;
}

std::optional<std::string> DragTargetResolver::folderUnder(QPointF scenePos) const {
    const double now = scrollOffset_ ? scrollOffset_().value_or(startOffset_) : startOffset_;
    const double shift = now - startOffset_;
    const auto restOf = [&](const std::string& id) -> std::optional<QRectF> {
        for (const auto& r : rest_) {
            if (r.id == id) return r.box.translated(0, -shift);
        }
        return std::nullopt;
    };
    const auto liveOf = [&](const std::string& id) -> std::optional<QRectF> {
        for (const auto& f : folders_) {
            if (f.id == id) return sceneBox(f.item);
        }
        return std::nullopt;
    };
    if (holdFolderId_) {
        const auto live = liveOf(*holdFolderId_);
        const auto rest = restOf(*holdFolderId_);
        if ((live && halfOpenContains(*live, scenePos)) || (rest && halfOpenContains(*rest, scenePos)))
            return holdFolderId_;
    }
    for (const auto& f : folders_) {
        if (!restOf(f.id)) continue;
        const auto live = sceneBox(f.item);
        if (live && halfOpenContains(*live, scenePos)) return f.id;
    }
    for (const auto& r : rest_) {
        if (halfOpenContains(r.box.translated(0, -shift), scenePos)) return r.id;
    }
    return std::nullopt;
}

void DragTargetResolver::applyHold(std::optional<std::string>& candidate) {
    const std::int64_t now = clock_ ? clock_->nowMs() : 0;
    if (!candidate) {
        if (holdFolderId_) qCDebug(lcLibrary).noquote() << "[drag] hold reset (left folder)";
        holdFolderId_.reset();
        holdExpired_ = false;
        return;
    }
    if (candidate != holdFolderId_) {
        qCDebug(lcLibrary).noquote() << "[drag] hold start over" << qs(*candidate);
        holdFolderId_ = candidate;
        holdStartedMs_ = now;
        holdExpired_ = false;
    } else if (!holdExpired_ && now - holdStartedMs_ >= kHoldMs) {
        qCDebug(lcLibrary).noquote() << "[drag] hold expired — reorder mode over" << qs(*candidate);
        holdExpired_ = true;
    }
    if (holdExpired_) candidate.reset();
}

DragResolution DragTargetResolver::resolve(QPointF scenePos) {
    DragResolution out;
    if (!payload_) return out;

    std::optional<MoveTarget> chip;
    if (const auto box = sceneBox(trash_); box && halfOpenContains(*box, scenePos))
        chip = MoveTarget::trash();
    if (!chip) {
        for (const auto& c : crumbs_) {
            if (payload_->kind == DragKind::folder && c.id == payload_->id) continue;
            const auto box = sceneBox(c.item);
            if (box && halfOpenContains(*box, scenePos)) {
                chip = MoveTarget::toAncestor(c.id);
                break;
            }
        }
    }
    if (chip) {
        out.armedChip = chip;
        out.target = chip;
        return out;
    }

    if (avatars_) {
        for (const auto& e : avatars_->entries()) {
            if (!e.isSelf && e.shareLevel != QLatin1String("write")) continue;
            const auto box = sceneBox(e.key);
            if (box && halfOpenContains(*box, scenePos)) {
                out.hoveredUserId = e.userId;
                out.target = MoveTarget::copyToUser(e.userId.toStdString());
                return out;
            }
        }
    }

    auto candidate = folderUnder(scenePos);
    if (candidate && locked_ && locked_(*candidate)) candidate.reset();
    if (payload_->kind == DragKind::folder) applyHold(candidate);
    if (!candidate) return out;
    out.armedFolderId = candidate;
    out.target = MoveTarget::intoFolder(*candidate);
    return out;
}

// ---- reordering ----

std::optional<double> reorderKey(const std::vector<double>& keys, int from, int to) {
    if (from < 0 || from >= static_cast<int>(keys.size()) || from == to) return std::nullopt;
    std::vector<double> rest = keys;
    rest.erase(rest.begin() + from);
    const int size = static_cast<int>(rest.size());
    const int at = std::clamp(to, 0, size);
    const std::optional<double> previous = at >= 1 ? std::optional<double>(rest[at - 1]) : std::nullopt;
    const std::optional<double> next = at < size ? std::optional<double>(rest[at]) : std::nullopt;
    if (previous && next) return (*previous + *next) / 2;
    if (next) return *next - 1;
    if (previous) return *previous + 1;
    return 1.0;
}

bool releasedInsideSection(const SectionGeometry& geometry, std::optional<QPointF> release, bool folders) {
    if (!release || !geometry.viewport) return true;
    const QRectF& v = *geometry.viewport;
    const bool inside = halfOpenContains(v, *release);
    qCDebug(lcLibrary).noquote() << QStringLiteral(
                                        "[drag] release pos=(%1,%2) viewport=(%3,%4)-(%5,%6) inside=%7")
                                        .arg(std::lround(release->x()))
                                        .arg(std::lround(release->y()))
                                        .arg(std::lround(v.left()))
                                        .arg(std::lround(v.top()))
                                        .arg(std::lround(v.right()))
                                        .arg(std::lround(v.bottom()))
                                        .arg(inside ? QStringLiteral("true") : QStringLiteral("false"));
    if (!inside) return false;
    const double y = release->y();
    if (folders) {
        if (geometry.foldersHeaderTop && y < *geometry.foldersHeaderTop) return false;
        if (geometry.tracksHeaderTop && y > *geometry.tracksHeaderTop) return false;
        return true;
    }
    return !(geometry.tracksHeaderTop && y < *geometry.tracksHeaderTop);
}

std::optional<ReorderIndices> withoutPhantom(int from, int to, std::optional<int> phantomIndex,
                                             int trackCount) {
    if (phantomIndex) {
        if (from == *phantomIndex) return std::nullopt;
        if (from > *phantomIndex) --from;
        if (to > *phantomIndex) --to;
    }
    to = std::clamp(to, 0, std::max(0, trackCount - 1));
    return ReorderIndices{from, to};
}

int gapShift(const ReorderGap& gap, int index) {
    if (index == gap.from) return gap.to - gap.from;
    if (gap.from < index && index <= gap.to) return -1;
    if (gap.to <= index && index < gap.from) return 1;
    return 0;
}

int gapCellShift(const ReorderGap& gap, int index, std::optional<int> phantomIndex) {
    const auto cell = [&](int i) { return phantomIndex && i >= *phantomIndex ? i + 1 : i; };
    return cell(index + gapShift(gap, index)) - cell(index);
}

int gapPlaceholderShift(const ReorderGap& gap, int before) {
    // The dragged item's own place belongs to the stretch: a placeholder
    // right after it moves up with the rows below.
    if (gap.from < gap.to) return gap.from < before && before <= gap.to ? -1 : 0;
    if (gap.to < gap.from) return gap.to < before && before <= gap.from ? 1 : 0;
    return 0;
}

bool moveHidesPayload(const DragPayload& payload, const MoveTarget& target,
                      const std::optional<std::string>& openFolderId,
                      const std::optional<std::optional<std::string>>& folderParent) {
    switch (target.kind) {
        case MoveTarget::Kind::intoFolder:
        case MoveTarget::Kind::copyToUser:
            return true;
        case MoveTarget::Kind::trash:
            return false;
        case MoveTarget::Kind::toAncestor:
            if (payload.kind == DragKind::track) return target.id != openFolderId;
            return !folderParent || *folderParent != target.id;
    }
    return false;
}

}  // namespace korvanta::library

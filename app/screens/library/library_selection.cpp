#include "library_selection.h"

namespace korvanta::library {

LibrarySelection::LibrarySelection(LibrarySelectionHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
    connect(this, &LibrarySelection::changed, this, &LibrarySelection::bulkChanged);
}

QString LibrarySelection::title() const {
    if (ids_.empty()) return QStringLiteral("Select tracks");
    return QStringLiteral("%1 selected").arg(ids_.size());
}

bool LibrarySelection::bulkEnabled() const {
    return !ids_.empty() && !(hooks_.busy && hooks_.busy());
}

void LibrarySelection::enter() {
    if (active_) return;
    if (hooks_.entering) hooks_.entering();
    active_ = true;
    Q_EMIT changed();
}

void LibrarySelection::exit() {
    if (!active_ && ids_.empty()) return;
    active_ = false;
    ids_.clear();
    Q_EMIT changed();
}

void LibrarySelection::toggle(const QString& trackId) {
    const auto id = trackId.toStdString();
    if (!ids_.erase(id)) ids_.insert(id);
    Q_EMIT changed();
}

void LibrarySelection::toggleAllVisible() {
    const auto visible = hooks_.visibleTrackIds ? hooks_.visibleTrackIds() : std::vector<std::string>{};
    if (visible.empty()) return;
    bool all = true;
    for (const auto& id : visible) all = all && ids_.count(id);
    for (const auto& id : visible) {
        if (all) {
            ids_.erase(id);
        } else {
            ids_.insert(id);
        }
    }
    Q_EMIT changed();
}

void LibrarySelection::reset() {
    ids_.clear();
    active_ = false;
}

}  // namespace korvanta::library

#include "fly_to_queue.h"

#include "state/ui_signals.h"

#include <QEasingCurve>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace korvanta::library {

namespace {

// The landing point sits this far down the panel: on its first rows, not
// on its edge.
constexpr double kLandingDepth = 64;
// The arc's peak rises this far above the higher of its two ends.
constexpr double kArcLift = 90;
constexpr double kMinStartSize = 44;
constexpr double kMaxStartSize = 120;
constexpr double kEndSize = 40;
// The ghost fades over the last 30 % of its time.
constexpr double kFadeFrom = 0.7;

}  // namespace

std::optional<FlightPlan> planFlight(std::optional<QRectF> origin, double windowWidth,
                                     std::optional<QRectF> queuePanel) {
    if (!origin || origin->isEmpty() || !queuePanel || queuePanel->isEmpty()) return std::nullopt;
    if (windowWidth < kFlightMinWindowWidth) return std::nullopt;
    FlightPlan plan;
    plan.from = origin->center();
    plan.to = {queuePanel->left() + queuePanel->width() / 2, queuePanel->top() + kLandingDepth};
    plan.control = {(plan.from.x() + plan.to.x()) / 2, std::min(plan.from.y(), plan.to.y()) - kArcLift};
    plan.startSize = std::clamp(std::min(origin->width(), origin->height()), kMinStartSize, kMaxStartSize);
    return plan;
}

GhostFrame ghostFrame(const FlightPlan& plan, double progress) {
    const double v = std::clamp(progress, 0.0, 1.0);
    const double t = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(v);
    const double u = 1 - t;
    GhostFrame frame;
    frame.centre = plan.from * (u * u) + plan.control * (2 * t * u) + plan.to * (t * t);
    frame.size = plan.startSize + (kEndSize - plan.startSize) * t;
    // The fade follows the clock, not the eased path: it starts late and
    // ends exactly as the flight does.
    frame.opacity = v < kFadeFrom ? 1.0 : std::clamp(1 - (v - kFadeFrom) / (1 - kFadeFrom), 0.0, 1.0);
    return frame;
}

FlyGhost::FlyGhost(FlightPlan plan, QStringList coverUrls, QString name, QObject* parent)
    : QObject(parent),
      plan_(plan),
      coverUrls_(std::move(coverUrls)),
      name_(std::move(name)),
      frame_(ghostFrame(plan_, 0)) {}

void FlyGhost::setProgress(double progress) {
    if (progress == progress_) return;
    progress_ = progress;
    frame_ = ghostFrame(plan_, progress_);
    Q_EMIT frameChanged();
}

LibraryFlights::LibraryFlights(QueuePanelAnchor* anchor, QObject* parent)
    : QAbstractListModel(parent), anchor_(anchor) {}

LibraryFlights::~LibraryFlights() = default;

int LibraryFlights::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ghosts_.size());
}

QVariant LibraryFlights::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != GhostRole) return {};
    return QVariant::fromValue(ghosts_[static_cast<std::size_t>(index.row())]);
}

QHash<int, QByteArray> LibraryFlights::roleNames() const {
    return {{GhostRole, "ghost"}};
}

void LibraryFlights::setWindowWidth(double width) {
    if (width == windowWidth_) return;
    windowWidth_ = width;
    Q_EMIT windowWidthChanged();
}

void LibraryFlights::setOrigin(const QString& folderId, const QRectF& rect) {
    originFolder_ = folderId;
    origin_ = rect.isEmpty() ? std::nullopt : std::optional<QRectF>(rect);
}

std::optional<QRectF> LibraryFlights::queuePanelBox() const {
    auto* panel = anchor_ ? qobject_cast<QQuickItem*>(anchor_->item()) : nullptr;
    if (!panel || !panel->window() || !panel->isVisible()) return std::nullopt;
    return panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
}

void LibraryFlights::launch(const QString& folderId, QStringList coverUrls, const QString& name) {
    // Only from the folder whose menu sent it; its place is spent either way.
    const auto origin = folderId == originFolder_ ? origin_ : std::nullopt;
    originFolder_.clear();
    origin_.reset();
    const auto plan = planFlight(origin, windowWidth_, queuePanelBox());
    if (!plan) return;
    auto* ghost = new FlyGhost(*plan, std::move(coverUrls), name, this);
    // The model hands it out; this list alone ends it.
    QQmlEngine::setObjectOwnership(ghost, QQmlEngine::CppOwnership);
    const int row = rowCount();
    beginInsertRows({}, row, row);
    ghosts_.push_back(ghost);
    endInsertRows();
}

void LibraryFlights::land(FlyGhost* ghost) {
    const auto it = std::find(ghosts_.begin(), ghosts_.end(), ghost);
    if (it == ghosts_.end()) return;
    const int row = static_cast<int>(it - ghosts_.begin());
    beginRemoveRows({}, row, row);
    ghosts_.erase(it);
    endRemoveRows();
    // Its view item may still be reading it this frame.
    ghost->deleteLater();
}

}  // namespace korvanta::library

#include "state/preferences.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace korvanta {

namespace {

const QString kRightPaneWidthKey = QStringLiteral("right_pane_width");
const QString kTileSizeKey = QStringLiteral("library_tile_size");
const QString kRowDensityKey = QStringLiteral("library_row_density");
const QString kHintDismissedKey = QStringLiteral("now_playing_hint_dismissed");

// Awaited calls are made into named tasks first: GCC 12 can destroy the
// temporaries of a full expression that suspends twice.

// Preference writes are fire-and-forget: the value on screen is the truth
// for this run, and a store that refuses it only costs the next start.
QCoro::Task<> writeQuietly(KeyValueStore* store, QString key, QString value) {
    try {
        auto write = store->write(std::move(key), std::move(value));
        co_await write;
    } catch (...) {
    }
}

QCoro::Task<std::optional<QString>> readQuietly(KeyValueStore* store, QString key, bool* failed) {
    try {
        auto read = store->read(std::move(key));
        co_return co_await read;
    } catch (...) {
        *failed = true;
        co_return std::nullopt;
    }
}

double clampTile(double size) {
    return std::clamp(size, LibraryTileSizeNotifier::kMin, LibraryTileSizeNotifier::kMax);
}

}  // namespace

namespace preference_text {

QString paneWidth(double width) {
    return QString::number(width, 'f', 1);
}

QString tileSize(double size) {
    QString text = QString::number(size, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(size) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

std::optional<double> readNumber(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace preference_text

RightPaneWidthNotifier::RightPaneWidthNotifier(KeyValueStore& store, Clock& clock, QObject* parent)
    : ValueNotifier(kDefault, parent), store_(store), clock_(clock) {
    hydrate();
}

void RightPaneWidthNotifier::set(double width) {
    hasExplicitWidth_ = true;
    ValueNotifier::set(width);
    pendingWrite_ = clock_.singleShot(kWriteDelayMs, [this] {
        writeQuietly(&store_, kRightPaneWidthKey, preference_text::paneWidth(value()));
    });
}

QCoro::Task<> RightPaneWidthNotifier::hydrate() {
    QPointer<RightPaneWidthNotifier> self(this);
    bool failed = false;
    auto read = readQuietly(&store_, kRightPaneWidthKey, &failed);
    const auto stored = preference_text::readNumber(co_await read);
    // A width the user set while the read was under way wins.
    if (!self || !stored || hasExplicitWidth_) co_return;
    hasExplicitWidth_ = true;
    ValueNotifier::set(*stored);
}

LibraryTileSizeNotifier::LibraryTileSizeNotifier(KeyValueStore& store, QObject* parent)
    : ValueNotifier(kDefault, parent), store_(store) {
    hydrate();
}

QCoro::Task<> LibraryTileSizeNotifier::hydrate() {
    QPointer<LibraryTileSizeNotifier> self(this);
    bool failed = false;
    auto read = readQuietly(&store_, kTileSizeKey, &failed);
    const auto stored = preference_text::readNumber(co_await read);
    if (!self || !stored) co_return;
    set(clampTile(*stored));
}

void LibraryTileSizeNotifier::setContinuous(double size) {
    set(std::isnan(size) ? size : clampTile(size));
}

void LibraryTileSizeNotifier::persist() {
    writeQuietly(&store_, kTileSizeKey, preference_text::tileSize(value()));
}

void LibraryTileSizeNotifier::commit() {
    set(nearestStop(value()));
    persist();
}

void LibraryTileSizeNotifier::step(int delta) {
    const int index = std::clamp(nearestStopIndex(value()) + delta, 0, 3);
    set(kStops[index]);
    commit();
}

int LibraryTileSizeNotifier::nearestStopIndex(double size) {
    int best = 0;
    double bestDistance = std::abs(size - kStops[0]);
    for (int i = 0; i < 4; ++i) {
        const double distance = std::abs(size - kStops[i]);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

double LibraryTileSizeNotifier::nearestStop(double size) {
    return kStops[nearestStopIndex(size)];
}

LibraryRowDensityNotifier::LibraryRowDensityNotifier(KeyValueStore& store, QObject* parent)
    : ValueNotifier(std::nullopt, parent), store_(store) {
    hydrate();
}

void LibraryRowDensityNotifier::set(LibraryRowDensity density) {
    ValueNotifier::set(density);
    writeQuietly(
        &store_, kRowDensityKey,
        density == LibraryRowDensity::compact ? QStringLiteral("compact") : QStringLiteral("comfortable"));
}

QCoro::Task<> LibraryRowDensityNotifier::hydrate() {
    QPointer<LibraryRowDensityNotifier> self(this);
    bool failed = false;
    auto read = readQuietly(&store_, kRowDensityKey, &failed);
    const auto stored = co_await read;
    if (!self || failed) co_return;
    if (stored == QStringLiteral("compact")) {
        ValueNotifier::set(LibraryRowDensity::compact);
    } else if (stored == QStringLiteral("comfortable")) {
        ValueNotifier::set(LibraryRowDensity::comfortable);
    } else {
        ValueNotifier::set(std::nullopt);
    }
}

NowPlayingHintDismissedNotifier::NowPlayingHintDismissedNotifier(KeyValueStore& store, QObject* parent)
    : ValueNotifier(false, parent), store_(store) {
    hydrate();
}

void NowPlayingHintDismissedNotifier::dismiss() {
    set(true);
    writeQuietly(&store_, kHintDismissedKey, QStringLiteral("true"));
}

QCoro::Task<> NowPlayingHintDismissedNotifier::hydrate() {
    QPointer<NowPlayingHintDismissedNotifier> self(this);
    bool failed = false;
    auto read = readQuietly(&store_, kHintDismissedKey, &failed);
    const auto stored = co_await read;
    if (self && stored == QStringLiteral("true")) set(true);
}

HiddenPlaylistIdsNotifier::HiddenPlaylistIdsNotifier(KeyValueStore& store, QString storageKey,
                                                     QObject* parent)
    : ValueNotifier({}, parent), store_(store), key_(std::move(storageKey)) {
    hydrate();
}

void HiddenPlaylistIdsNotifier::hide(const QString& id) {
    if (value().contains(id)) return;
    QStringList next = value();
    next.append(id);
    set(std::move(next));
    persist();
}

void HiddenPlaylistIdsNotifier::show(const QString& id) {
    if (!value().contains(id)) return;
    QStringList next = value();
    next.removeAll(id);
    set(std::move(next));
    persist();
}

void HiddenPlaylistIdsNotifier::persist() {
    writeQuietly(&store_, key_, value().join(QLatin1Char(',')));
}

QCoro::Task<> HiddenPlaylistIdsNotifier::hydrate() {
    QPointer<HiddenPlaylistIdsNotifier> self(this);
    bool failed = false;
    auto read = readQuietly(&store_, key_, &failed);
    const auto stored = co_await read;
    if (!self || !stored || stored->isEmpty()) co_return;
    QStringList ids;
    for (const QString& piece : stored->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!ids.contains(piece)) ids.append(piece);
    }
    set(std::move(ids));
}

}  // namespace korvanta

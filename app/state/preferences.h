#pragma once

#include "core/notifier.h"
#include "platform/clock.h"
#include "platform/key_value_store.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvanta {

// Preferences that outlive a restart. Each notifier starts at its default
// and picks the stored value up a moment later; writes are started and not
// waited for, and a failed read or write never reaches a screen.

class RightPaneWidthNotifier : public ValueNotifier<double> {
    Q_OBJECT
public:
    static constexpr double kDefault = 460;
    static constexpr std::int64_t kWriteDelayMs = 400;

    RightPaneWidthNotifier(KeyValueStore& store, Clock& clock, QObject* parent = nullptr);

    // Dragging the divider calls this many times a second, so only the
    // width the user settles on is written.
    void set(double width);
    bool hasExplicitWidth() const { return hasExplicitWidth_; }

private:
    QCoro::Task<> hydrate();

    KeyValueStore& store_;
    Clock& clock_;
    bool hasExplicitWidth_ = false;
    TimerHandle pendingWrite_;
};

class LibraryTileSizeNotifier : public ValueNotifier<double> {
    Q_OBJECT
public:
    static constexpr double kDefault = 168;
    static constexpr double kMin = 96;
    static constexpr double kMax = 320;
    static constexpr double kStops[] = {120, 168, 220, 280};

    explicit LibraryTileSizeNotifier(KeyValueStore& store, QObject* parent = nullptr);

    void setContinuous(double size);
    void persist();
    void commit();
    void step(int delta);

    // A size halfway between two stops goes to the smaller one; a size that
    // is not a number goes to the first stop.
    static double nearestStop(double size);

private:
    QCoro::Task<> hydrate();
    static int nearestStopIndex(double size);

    KeyValueStore& store_;
};

enum class LibraryRowDensity { compact, comfortable };

class LibraryRowDensityNotifier : public ValueNotifier<std::optional<LibraryRowDensity>> {
    Q_OBJECT
public:
    explicit LibraryRowDensityNotifier(KeyValueStore& store, QObject* parent = nullptr);
    void set(LibraryRowDensity density);

private:
    QCoro::Task<> hydrate();
    KeyValueStore& store_;
};

class NowPlayingHintDismissedNotifier : public ValueNotifier<bool> {
    Q_OBJECT
public:
    explicit NowPlayingHintDismissedNotifier(KeyValueStore& store, QObject* parent = nullptr);
    void dismiss();

private:
    QCoro::Task<> hydrate();
    KeyValueStore& store_;
};

// Playlist ids in the order they were hidden. Ids are assumed to hold no ",".
class HiddenPlaylistIdsNotifier : public ValueNotifier<QStringList> {
    Q_OBJECT
public:
    HiddenPlaylistIdsNotifier(KeyValueStore& store, QString storageKey, QObject* parent = nullptr);
    void hide(const QString& id);
    void show(const QString& id);

private:
    QCoro::Task<> hydrate();
    void persist();

    KeyValueStore& store_;
    QString key_;
};

// In-memory selections of the room layouts; screens assign them directly.
using RoomTabIndex = ValueNotifier<int>;
using DesktopPaneIndex = ValueNotifier<int>;
using LibrarySearchActive = ValueNotifier<bool>;

namespace preference_text {
// The stored text forms, shared by the writers and their tests.
QString paneWidth(double width);
QString tileSize(double size);
std::optional<double> readNumber(const std::optional<QString>& text);
}  // namespace preference_text

}  // namespace korvanta

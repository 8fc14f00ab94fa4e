#pragma once

// The library's selection: whether the screen is selecting, the tracks
// picked, the selection bar's title and whether its bulk buttons act. What
// the bulk buttons run is the screen's; this only keeps what is picked.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace korvanta::library {

struct LibrarySelectionHooks {
    // Whether an action runs: the bulk buttons wait for it.
    std::function<bool()> busy;
    // The tracks "Select all" covers: the open folder's.
    std::function<std::vector<std::string>()> visibleTrackIds;
    // Just before selecting starts (the search ends then).
    std::function<void()> entering;
};

class LibrarySelection final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A library screen's selection is its controller's")
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The selection bar's bulk buttons: enabled with something selected
    // while nothing runs.
    Q_PROPERTY(bool bulkEnabled READ bulkEnabled NOTIFY bulkChanged)

public:
    explicit LibrarySelection(LibrarySelectionHooks hooks, QObject* parent = nullptr);

    bool active() const { return active_; }
    const std::set<std::string>& ids() const { return ids_; }
    QString title() const;
    bool bulkEnabled() const;

    Q_INVOKABLE void enter();
    Q_INVOKABLE void exit();
    Q_INVOKABLE void toggle(const QString& trackId);
    // Selects every visible track, or clears them when all already are.
    Q_INVOKABLE void toggleAllVisible();
    // Another library came: nothing is selected, selecting ends. Without a
    // word: the caller announces it (changed) once that library shows.
    void reset();

Q_SIGNALS:
    void changed();
    void bulkChanged();

private:
    LibrarySelectionHooks hooks_;
    bool active_ = false;
    std::set<std::string> ids_;
};

}  // namespace korvanta::library

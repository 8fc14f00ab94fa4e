#pragma once

#include "now_playing_view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::nowplaying {

// What one layout's track row shows, and when it changes track. The row
// follows the player while it stays on one queue entry; when the entry
// changes, the row keeps showing the entry before until it has faded out
// (the view says so with faded()), then takes the new one and fades it in.
// So the two never show together and a fading row never shows the next
// song's texts. The row reads the same names off this as off the player.
class TrackSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        korvanta::nowplaying::NowPlayingViewModel* player READ player WRITE setPlayer NOTIFY playerChanged)
    // Names the layout in the row's key: "track", "hero-meta", "search-mini".
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY rowChanged)
    Q_PROPERTY(QString key READ key NOTIFY rowChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int halfMs READ halfMs CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY rowChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY rowChanged)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY rowChanged)
    Q_PROPERTY(QString roundIdentity READ roundIdentity NOTIFY rowChanged)
    Q_PROPERTY(QString sourcePillLabel READ sourcePillLabel NOTIFY rowChanged)
    Q_PROPERTY(QString sourcePillColor READ sourcePillColor NOTIFY rowChanged)
    Q_PROPERTY(int bpm READ bpm NOTIFY rowChanged)
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY rowChanged)
    Q_PROPERTY(QString phoneSubtitle READ phoneSubtitle NOTIFY rowChanged)
    Q_PROPERTY(bool phoneSubtitleUnavailable READ phoneSubtitleUnavailable NOTIFY rowChanged)

public:
    enum Phase { Steady, Leaving, Entering };
    Q_ENUM(Phase)

    explicit TrackSwitch(QObject* parent = nullptr);

    NowPlayingViewModel* player() const { return player_; }
    void setPlayer(NowPlayingViewModel* player);
    QString prefix() const { return prefix_; }
    void setPrefix(const QString& prefix);

    QString key() const { return shown_.key; }
    Phase phase() const { return phase_; }
    int halfMs() const { return kTrackSwitchMs / 2; }
    QString title() const { return shown_.title; }
    QString artist() const { return shown_.artist; }
    QString coverUrl() const { return shown_.coverUrl; }
    QString roundIdentity() const { return shown_.roundIdentity; }
    QString sourcePillLabel() const { return shown_.sourcePillLabel; }
    QString sourcePillColor() const { return shown_.sourcePillColor; }
    int bpm() const { return shown_.bpm; }
    bool pulsing() const { return shown_.pulsing; }
    QString phoneSubtitle() const { return shown_.phoneSubtitle; }
    bool phoneSubtitleUnavailable() const { return shown_.phoneSubtitleUnavailable; }

public Q_SLOTS:
    // The row finished the fade its phase asked for.
    void faded();

Q_SIGNALS:
    void playerChanged();
    void rowChanged();
    void phaseChanged();

private:
    struct Row {
        QString key;
        QString title;
        QString artist;
        QString coverUrl;
        QString roundIdentity;
        QString sourcePillLabel;
        QString sourcePillColor;
        int bpm = 0;
        bool pulsing = false;
        QString phoneSubtitle;
        bool phoneSubtitleUnavailable = false;
        bool operator==(const Row&) const = default;
    };
    Row current() const;
    void follow();
    void show(Row row);
    void enter(Phase phase);

    QPointer<NowPlayingViewModel> player_;
    std::vector<QMetaObject::Connection> connections_;
    QString prefix_ = QStringLiteral("track");
    Row shown_;
    Phase phase_ = Steady;
};

}  // namespace korvanta::nowplaying

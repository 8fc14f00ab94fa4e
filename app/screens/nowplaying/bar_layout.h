#pragma once

#include "now_playing_logic.h"
#include "now_playing_view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>

namespace korvanta::nowplaying {

// One bar's layout: the place the bar sits in (in the console or not,
// compact, the window's width and its own) and the player's stage give the
// content and the insets around it. Each bar declares its own, since the
// same player can show in two places at once. It follows the player's
// stage and hint signals, so a break, a first song or a dismissed hint
// switches the layout the moment it happens.
class BarLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        korvanta::nowplaying::NowPlayingViewModel* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY placeChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY placeChanged)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY placeChanged)
    // The place leaves the hero form its height (the room decides).
    Q_PROPERTY(bool heroFits READ heroFits WRITE setHeroFits NOTIFY placeChanged)
    // The bar's whole width; the content gets it less the insets.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY placeChanged)
    Q_PROPERTY(double horizontalInset READ horizontalInset NOTIFY placeChanged)
    Q_PROPERTY(double verticalInset READ verticalInset NOTIFY placeChanged)
    // A BarContent, as QML indexes its layouts by it.
    Q_PROPERTY(int content READ content NOTIFY contentChanged)
    // Whether the bar takes any space at all.
    Q_PROPERTY(bool shown READ shown NOTIFY contentChanged)
    // The default layout's speed slider sits beside the transport, not
    // under it.
    Q_PROPERTY(bool speedBeside READ speedBeside NOTIFY placeChanged)
    // A song here takes the large layout; a break keeps its height.
    Q_PROPERTY(bool heroWidth READ heroWidth NOTIFY placeChanged)
    // Wide enough for the large layout, whether or not the place has its
    // height: the room measures what the hero form would take.
    Q_PROPERTY(bool heroWideEnough READ heroWideEnough NOTIFY placeChanged)
    // The tint of the shown cover (invalid: none), and what the card lays
    // over its surface for it: only a card, only for a track.
    Q_PROPERTY(QColor coverTint READ coverTint WRITE setCoverTint NOTIFY tintChanged)
    Q_PROPERTY(QColor cardTint READ cardTint NOTIFY tintChanged)

public:
    explicit BarLayout(QObject* parent = nullptr);

    NowPlayingViewModel* player() const { return player_; }
    void setPlayer(NowPlayingViewModel* player);
    bool embedded() const { return place_.embedded; }
    void setEmbedded(bool embedded);
    bool compact() const { return place_.compact; }
    void setCompact(bool compact);
    double windowWidth() const { return place_.windowWidth; }
    void setWindowWidth(double width);
    double width() const { return width_; }
    void setWidth(double width);
    bool heroFits() const { return place_.heroFits; }
    void setHeroFits(bool fits);

    double horizontalInset() const { return barInsets(place_).horizontal; }
    double verticalInset() const { return barInsets(place_).vertical; }
    int content() const { return static_cast<int>(content_); }
    bool shown() const { return content_ != BarContent::nothing; }
    bool speedBeside() const { return speedBesideIn(place_, contentWidth()); }
    bool heroWidth() const { return heroForm(place_, contentWidth()); }
    bool heroWideEnough() const { return contentWidth() >= kHeroContentWidth; }
    QColor coverTint() const { return coverTint_; }
    void setCoverTint(const QColor& tint);
    QColor cardTint() const;

Q_SIGNALS:
    void playerChanged();
    void placeChanged();
    void contentChanged();
    void tintChanged();

private:
    void placeMoved();
    void update();
    double contentWidth() const;

    QPointer<NowPlayingViewModel> player_;
    QMetaObject::Connection stage_;
    QMetaObject::Connection hint_;
    BarPlace place_;
    double width_ = 0;
    BarContent content_ = BarContent::nothing;
    QColor coverTint_;
};

}  // namespace korvanta::nowplaying

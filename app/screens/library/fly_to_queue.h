#pragma once

// A folder sent to the queue flies there: a ghost of its cover leaves the
// folder's row or tile and lands on the queue panel, shrinking and fading
// on the way. Whether it flies and along which curve is decided here; each
// frame's place, size and opacity too, so the view only runs the clock.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <vector>

class QQuickItem;

namespace korvanta {
class QueuePanelAnchor;
}

namespace korvanta::library {

// Narrower windows have no queue panel beside the library to land on.
inline constexpr double kFlightMinWindowWidth = 900;
inline constexpr int kFlightDurationMs = 620;

struct FlightPlan {
    QPointF from;     // the centre of the row or tile
    QPointF to;       // the landing point on the queue panel
    QPointF control;  // pulls the path into an upward arc
    double startSize = 0;
    bool operator==(const FlightPlan&) const = default;
};

// None without an origin, in a window under 900 px, or while the queue
// panel has no box on screen. All in window coordinates.
std::optional<FlightPlan> planFlight(std::optional<QRectF> origin, double windowWidth,
                                     std::optional<QRectF> queuePanel);

struct GhostFrame {
    QPointF centre;
    double size = 0;
    double opacity = 1;
};

// The ghost at `progress` (0…1 of the flight's time).
GhostFrame ghostFrame(const FlightPlan& plan, double progress);

// One flight under way: the view drives `progress` from 0 to 1 over the
// flight's time and draws the square the other properties describe.
class FlyGhost final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Ghosts are launched by the library's flights")
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY frameChanged)
    Q_PROPERTY(double centreX READ centreX NOTIFY frameChanged)
    Q_PROPERTY(double centreY READ centreY NOTIFY frameChanged)
    Q_PROPERTY(double size READ size NOTIFY frameChanged)
    Q_PROPERTY(double ghostOpacity READ ghostOpacity NOTIFY frameChanged)
    Q_PROPERTY(QStringList coverUrls READ coverUrls CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)

public:
    FlyGhost(FlightPlan plan, QStringList coverUrls, QString name, QObject* parent = nullptr);

    double progress() const { return progress_; }
    void setProgress(double progress);
    double centreX() const { return frame_.centre.x(); }
    double centreY() const { return frame_.centre.y(); }
    double size() const { return frame_.size; }
    double ghostOpacity() const { return frame_.opacity; }
    QStringList coverUrls() const { return coverUrls_; }
    QString name() const { return name_; }
    int durationMs() const { return kFlightDurationMs; }

Q_SIGNALS:
    void frameChanged();

private:
    FlightPlan plan_;
    QStringList coverUrls_;
    QString name_;
    double progress_ = 0;
    GhostFrame frame_;
};

// The flights of one screen. The view tells where a folder's row or tile
// is when its menu opens and how wide the window is; a folder that went to
// the queue then launches a ghost from there. Several may fly at once; each
// leaves the list when the view reports it landed.
class LibraryFlights : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A library screen's flights belong to its controller")
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)

public:
    enum Role { GhostRole = Qt::UserRole + 1 };

    explicit LibraryFlights(QueuePanelAnchor* anchor = nullptr, QObject* parent = nullptr);
    ~LibraryFlights() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);

    // The folder's row or tile, in window coordinates, as its menu opens;
    // an empty rectangle: it has no box.
    Q_INVOKABLE void setOrigin(const QString& folderId, const QRectF& rect);
    // The folder went to the queue: its ghost flies when it can.
    void launch(const QString& folderId, QStringList coverUrls, const QString& name);
    // The view's flight ended.
    Q_INVOKABLE void land(FlyGhost* ghost);

    const std::vector<FlyGhost*>& ghosts() const { return ghosts_; }

Q_SIGNALS:
    void windowWidthChanged();

private:
    std::optional<QRectF> queuePanelBox() const;

    QPointer<QueuePanelAnchor> anchor_;
    double windowWidth_ = 0;
    QString originFolder_;
    std::optional<QRectF> origin_;
    std::vector<FlyGhost*> ghosts_;
};

}  // namespace korvanta::library

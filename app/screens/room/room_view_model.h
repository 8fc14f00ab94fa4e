#pragma once

#include "audio/player_state.h"
#include "platform/clock.h"
#include "protocol/room.h"
#include "screens/room/master_status.h"
#include "screens/room/member_rail.h"
#include "core/watched.h"
#include "state/connection_state.h"
#include "state/preferences.h"
#include "state/session_notifiers.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace korvanta {

class ConsoleTint;

// The room view's decisions: wide or narrow by its own width, the right
// pane's width and the splitter's drag rule, the pane and tab indexes, the
// console card's state, the status lines above the now-playing bar and the
// member library rail. QML lays these out and places the other screens'
// components in the slots.
class RoomViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    Q_PROPERTY(double paneBound READ paneBound NOTIFY layoutChanged)
    Q_PROPERTY(double rightPaneWidth READ rightPaneWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool workspaceOpen READ workspaceOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool showWorkspace READ showWorkspace NOTIFY layoutChanged)
    Q_PROPERTY(int desktopPaneIndex READ desktopPaneIndex WRITE setDesktopPaneIndex NOTIFY panesChanged)
    Q_PROPERTY(int roomTabIndex READ roomTabIndex WRITE setRoomTabIndex NOTIFY panesChanged)
    Q_PROPERTY(bool compactNowPlaying READ compactNowPlaying NOTIFY panesChanged)
    Q_PROPERTY(int narrowGap READ narrowGap NOTIFY panesChanged)
    Q_PROPERTY(bool consoleActive READ consoleActive NOTIFY consoleChanged)
    Q_PROPERTY(bool consolePlaying READ consolePlaying NOTIFY consoleChanged)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY consoleChanged)
    Q_PROPERTY(QColor consoleTint READ consoleTint NOTIFY consoleChanged)
    Q_PROPERTY(bool hasConsoleTint READ hasConsoleTint NOTIFY consoleChanged)
    Q_PROPERTY(QString masterText READ masterText NOTIFY statusChanged)
    Q_PROPERTY(QString masterIcon READ masterIcon NOTIFY statusChanged)
    Q_PROPERTY(bool masterShown READ masterShown NOTIFY statusChanged)
    Q_PROPERTY(bool narrowMasterShown READ narrowMasterShown NOTIFY statusChanged)
    Q_PROPERTY(bool canPromote READ canPromote NOTIFY statusChanged)
    Q_PROPERTY(bool stallHintShown READ stallHintShown NOTIFY statusChanged)
    Q_PROPERTY(QString stallHintText READ stallHintText NOTIFY statusChanged)
    Q_PROPERTY(QString degradedText READ degradedText NOTIFY statusChanged)
    Q_PROPERTY(korvanta::MemberRailModel* rail READ rail CONSTANT)
    Q_PROPERTY(int railSelectedSlot READ railSelectedSlot NOTIFY railChanged)
    Q_PROPERTY(int memberCount READ memberCount NOTIFY statusChanged)

public:
    struct Inputs {
        Watched<std::shared_ptr<const protocol::Room>> room;
        Watched<ConnectionState> connection;
        Watched<bool> isMaster;
        Watched<std::shared_ptr<const RoomPlaybackSnapshot>> playback;
        Watched<PlayerState> player;
        Watched<QString> httpBase;
        Watched<std::optional<QString>> viewedOwner;
        RightPaneWidthNotifier* paneWidth = nullptr;
        ValueNotifier<int>* desktopPaneIndex = nullptr;
        ValueNotifier<int>* roomTabIndex = nullptr;
        ValueNotifier<bool>* librarySearchActive = nullptr;
        Clock* clock = nullptr;
    };
    struct Commands {
        std::function<void(const std::string& deviceId)> promoteMaster;
        std::function<void(std::optional<QString> owner)> setViewedOwner;
    };

    RoomViewModel(Inputs inputs, Commands commands, ConsoleTint* tint = nullptr, QObject* parent = nullptr);
    ~RoomViewModel() override;

    double width() const { return width_; }
    void setWidth(double width);
    bool wide() const;
    double paneBound() const;
    double rightPaneWidth() const;
    bool workspaceOpen() const { return workspaceOpen_; }
    bool showWorkspace() const { return wide() && workspaceOpen_; }

    int desktopPaneIndex() const;
    void setDesktopPaneIndex(int index);
    int roomTabIndex() const;
    void setRoomTabIndex(int index);
    bool compactNowPlaying() const;
    int narrowGap() const { return compactNowPlaying() ? 8 : 12; }

    bool consoleActive() const { return consoleActive_; }
    bool consolePlaying() const { return consolePlaying_; }
    QString coverUrl() const { return coverUrl_; }
    QColor consoleTint() const { return tint_.value_or(QColor()); }
    bool hasConsoleTint() const { return tint_.has_value(); }

    QString masterText() const { return master_.text; }
    QString masterIcon() const;
    bool masterShown() const { return master_.shown; }
    bool narrowMasterShown() const { return narrowMaster_.shown; }
    bool canPromote() const { return master_.promoteDeviceId.has_value(); }
    bool stallHintShown() const { return stallHint_; }
    QString stallHintText() const { return stallHintText_; }
    QString degradedText() const { return degraded_.value_or(QString()); }
    int memberCount() const;

    MemberRailModel* rail() const { return rail_; }
    int railSelectedSlot() const { return railSelected_; }

    // The splitter's callback.
    Q_INVOKABLE void drag(double dx);
    Q_INVOKABLE void openWorkspace();
    Q_INVOKABLE void closeWorkspace();
    Q_INVOKABLE void promoteMaster();
    // A rail avatar: its library in the Music pane.
    Q_INVOKABLE void selectLibrary(const QString& userId);

Q_SIGNALS:
    void layoutChanged();
    void panesChanged();
    void consoleChanged();
    void statusChanged();
    void railChanged();

private:
    void updateConsole();
    void updateStatus();
    void updateRail();

    Inputs in_;
    Commands commands_;
    QPointer<ConsoleTint> tintSource_;
    double width_ = 0;
    bool workspaceOpen_ = false;

    bool consoleActive_ = false;
    bool consolePlaying_ = false;
    QString coverUrl_;
    QString httpBase_;
    std::optional<QColor> tint_;

    MasterStatusLine master_;
    MasterStatusLine narrowMaster_;
    std::unique_ptr<StallHintTracker> stall_;
    bool stallHint_ = false;
    QString stallHintText_;
    std::optional<QString> degraded_;

    MemberRailModel* rail_;
    int railSelected_ = 0;
};

}  // namespace korvanta

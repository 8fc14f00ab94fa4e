#pragma once

#include "audio/player_state.h"
#include "core/watched.h"
#include "platform/clock.h"
#include "protocol/room.h"
#include "screens/room/master_status.h"
#include "screens/room/member_rail.h"
#include "screens/room/room_layout.h"
#include "screens/room/room_view_commands.h"
#include "state/connection_state.h"
#include "state/session_notifiers.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace korvanta {

class ConsoleTint;

// The room view's decisions: wide or narrow by its own width, the right
// pane's width and the splitter's drag rule, the pane and tab shown, the
// console card's state, the status lines above the now-playing bar and the
// member library rail. QML lays these out and places the other screens'
// components in the slots. Each concern has its own signal, and a signal
// fires only when what it announces has changed, so the master's position
// reports repaint nothing here.
class RoomViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    // --- layout (layoutChanged) ---
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    Q_PROPERTY(double paneBound READ paneBound NOTIFY layoutChanged)
    Q_PROPERTY(double rightPaneWidth READ rightPaneWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool workspaceOpen READ workspaceOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool showWorkspace READ showWorkspace NOTIFY layoutChanged)
    // --- the column's height (fitChanged) ---
    // The room view's height, the window's, and what the bar would take in
    // its large form, as the view measures them.
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY fitChanged)
    Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY fitChanged)
    Q_PROPERTY(double heroBarHeight READ heroBarHeight WRITE setHeroBarHeight NOTIFY fitChanged)
    // The column stays put (the bar in sight, only what lies under it
    // scrolls), and whether a song may take the bar's large form.
    Q_PROPERTY(bool columnPinned READ columnPinned NOTIFY fitChanged)
    Q_PROPERTY(bool heroAllowed READ heroAllowed NOTIFY fitChanged)
    // --- panes and tabs (panesChanged) ---
    Q_PROPERTY(int desktopPaneIndex READ desktopPaneIndex WRITE setDesktopPaneIndex NOTIFY panesChanged)
    // The wide layout's main pane: "library", "practice" or "room".
    // Told only when it changes: the room's main pane is loaded on it, and
    // loading the library there stirs the panes' other inputs.
    Q_PROPERTY(QString mainPane READ mainPane NOTIFY mainPaneChanged)
    Q_PROPERTY(int roomTabIndex READ roomTabIndex WRITE setRoomTabIndex NOTIFY panesChanged)
    Q_PROPERTY(bool compactNowPlaying READ compactNowPlaying NOTIFY panesChanged)
    Q_PROPERTY(int narrowGap READ narrowGap NOTIFY panesChanged)
    // --- console card (consoleChanged) ---
    Q_PROPERTY(bool consoleActive READ consoleActive NOTIFY consoleChanged)
    Q_PROPERTY(bool consolePlaying READ consolePlaying NOTIFY consoleChanged)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY consoleChanged)
    Q_PROPERTY(QColor consoleTint READ consoleTint NOTIFY consoleChanged)
    Q_PROPERTY(bool hasConsoleTint READ hasConsoleTint NOTIFY consoleChanged)
    // --- master line (masterChanged) ---
    Q_PROPERTY(QString masterText READ masterText NOTIFY masterChanged)
    Q_PROPERTY(QString masterGlyph READ masterGlyph NOTIFY masterChanged)
    Q_PROPERTY(bool masterShown READ masterShown NOTIFY masterChanged)
    Q_PROPERTY(bool narrowMasterShown READ narrowMasterShown NOTIFY masterChanged)
    Q_PROPERTY(bool canPromote READ canPromote NOTIFY masterChanged)
    // --- remote playback hints (hintsChanged) ---
    Q_PROPERTY(bool stallHintShown READ stallHintShown NOTIFY hintsChanged)
    Q_PROPERTY(QString stallHintText READ stallHintText NOTIFY hintsChanged)
    Q_PROPERTY(bool degradedShown READ degradedShown NOTIFY hintsChanged)
    Q_PROPERTY(QString degradedText READ degradedText NOTIFY hintsChanged)
    // --- member library rail (railChanged; its rows change in the model) ---
    Q_PROPERTY(korvanta::MemberRailModel* rail READ rail CONSTANT)
    Q_PROPERTY(bool railShown READ railShown NOTIFY railChanged)
    Q_PROPERTY(int railSelectedSlot READ railSelectedSlot NOTIFY railChanged)
    Q_PROPERTY(double railHeight READ railHeight NOTIFY railChanged)
    Q_PROPERTY(double railRingY READ railRingY NOTIFY railChanged)

public:
    struct Inputs {
        Watched<std::shared_ptr<const protocol::Room>> room = {};
        Watched<ConnectionState> connection = {};
        Watched<bool> isMaster = {};
        Watched<std::shared_ptr<const RoomPlaybackSnapshot>> playback = {};
        Watched<PlayerState> player = {};
        Watched<QString> httpBase = {};
        Watched<std::optional<QString>> viewedOwner = {};
        // The right pane's width as the user left it; none until a drag or
        // a stored width.
        Watched<std::optional<double>> paneWidth = {};
        Watched<int> desktopPaneIndex = {};
        Watched<int> roomTabIndex = {};
        Watched<bool> librarySearchActive = {};
    };

    // `tint`: where the console card's colour comes from; none uses the
    // theme's primary colour.
    RoomViewModel(Inputs inputs, RoomViewCommands& commands, Clock& clock, ConsoleTint* tint = nullptr,
                  QObject* parent = nullptr);
    ~RoomViewModel() override;

    double width() const { return width_; }
    void setWidth(double width);
    bool wide() const;
    double paneBound() const;
    double rightPaneWidth() const;
    bool workspaceOpen() const { return workspaceOpen_; }
    bool showWorkspace() const { return wide() && workspaceOpen_; }

    double height() const { return height_; }
    void setHeight(double height);
    double windowHeight() const { return windowHeight_; }
    void setWindowHeight(double height);
    double heroBarHeight() const { return heroBarHeight_; }
    void setHeroBarHeight(double height);
    bool columnPinned() const { return fit().pinned; }
    bool heroAllowed() const { return fit().heroAllowed; }

    int desktopPaneIndex() const { return in_.desktopPaneIndex(); }
    void setDesktopPaneIndex(int index);
    QString mainPane() const;
    int roomTabIndex() const { return in_.roomTabIndex(); }
    void setRoomTabIndex(int index);
    bool compactNowPlaying() const;
    int narrowGap() const { return compactNowPlaying() ? 8 : 12; }

    bool consoleActive() const { return consoleActive_; }
    bool consolePlaying() const { return consolePlaying_; }
    QString coverUrl() const { return coverUrl_; }
    QColor consoleTint() const { return tint_.value_or(QColor()); }
    bool hasConsoleTint() const { return tint_.has_value(); }

    QString masterText() const { return master_.text; }
    QString masterGlyph() const;
    bool masterShown() const { return master_.shown; }
    bool narrowMasterShown() const { return narrowMaster_.shown; }
    bool canPromote() const { return master_.promoteDeviceId.has_value(); }
    bool stallHintShown() const { return stallHint_; }
    QString stallHintText() const { return stallHintText_; }
    bool degradedShown() const { return degraded_.has_value(); }
    QString degradedText() const { return degraded_.value_or(QString()); }

    MemberRailModel* rail() const { return rail_; }
    bool railShown() const { return rail_->rowCount() > 0; }
    int railSelectedSlot() const { return railSelected_; }
    double railHeight() const { return memberRailHeight(rail_->slots().size()); }
    double railRingY() const { return memberRailRingY(railSelected_); }

    // The splitter's callback.
    Q_INVOKABLE void drag(double dx);
    Q_INVOKABLE void openWorkspace();
    Q_INVOKABLE void closeWorkspace();
    // The narrow queue panel's way to the room's music.
    Q_INVOKABLE void openMusicTab();
    Q_INVOKABLE void promoteMaster();
    // A rail avatar: its library in the Music pane.
    Q_INVOKABLE void selectLibrary(const QString& userId);

Q_SIGNALS:
    void layoutChanged();
    void fitChanged();
    void panesChanged();
    void mainPaneChanged();
    void consoleChanged();
    void masterChanged();
    void hintsChanged();
    void railChanged();

private:
    room_layout::ColumnFit fit() const;
    void fitMoved();
    QString shownMainPane_;
    void updateConsole();
    void updateMaster();
    void updateHints();
    void updateRail();

    Inputs in_;
    RoomViewCommands& commands_;
    Clock& clock_;
    QPointer<ConsoleTint> tintSource_;
    double width_ = 0;
    double height_ = 0;
    double windowHeight_ = 0;
    double heroBarHeight_ = 0;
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
    std::size_t railCount_ = 0;
};

}  // namespace korvanta

#pragma once

// The editor of one social, by its id: the name, summary and song-length
// pill, one card per dance, adding dances, and starting the social in the
// joined room or stopping it when it is the one running there. Every change
// is one request; what the editor shows is what the server last pushed.

#include "core/watched.h"
#include "practice_commands.h"
#include "practice_sources.h"
#include "protocol/room.h"
#include "ui/keyed_list_model.h"
#include "ui/removal_guard.h"
#include "ui/title_draft.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::practice {

// Tracks of every kind in the folder and the folders below it; no id: the
// folders reached from the top level and the tracks outside any folder.
std::int64_t countTracksInFolder(const protocol::Library& library,
                                 const std::optional<std::string>& folderId);
// Whether a dance of this source can deal a song. A single track never
// does; before the library is loaded everything passes.
bool socialDanceResolvable(const protocol::RoundSlotSource& source, const protocol::Library* library,
                           const std::vector<protocol::Playlist>& playlists);
// The song-length pill of the social and the length chip of a dance.
std::string socialCapPillText(const protocol::SocialTemplate& social);
std::string danceCapLabel(const protocol::SocialTemplate& social, const protocol::SocialSlot& dance);
// The weight a tap on the weight chip sends: 1, 2, 3, then 1 again.
std::int64_t nextDanceWeight(const protocol::SocialSlot& dance);
// The note over a social that cannot start because `running` plays in the
// room; a running twin of the same name is told apart by its start time.
QString runningSocialNote(const protocol::ActiveSocial& running, const QString& ownName);

struct DanceRow {
    QString slotId;
    QString label;
    bool playable = true;
    QString sourceIcon;
    QString sourceText;
    QString weightText;
    bool weightCustomised = false;
    QString bpmText;
    bool bpmCustomised = false;
    QString lengthText;
    bool lengthCustomised = false;
    bool operator==(const DanceRow&) const = default;
};

class DanceListModel : public KeyedListModel<DanceRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the social editor's model")
public:
    enum Role {
        SlotIdRole = Qt::UserRole + 1,
        LabelRole,
        PlayableRole,
        SourceIconRole,
        SourceTextRole,
        WeightTextRole,
        WeightCustomisedRole,
        BpmTextRole,
        BpmCustomisedRole,
        LengthTextRole,
        LengthCustomisedRole
    };
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(std::vector<DanceRow> rows);
};

struct SocialEditorInputs {
    Watched<std::vector<protocol::SocialTemplate>> socials;
    Watched<SourceIndex::LibraryPtr> library;
    Watched<SourceIndex::PlaylistsPtr> playlists;
    // The joined room's id and its running social; absent outside a room.
    Watched<std::optional<QString>> roomId;
    Watched<std::optional<protocol::ActiveSocial>> activeSocial;
};

class SocialEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString socialId READ socialId CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY socialChanged)
    Q_PROPERTY(QString name READ name NOTIFY socialChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY socialChanged)
    Q_PROPERTY(QString capPillText READ capPillText NOTIFY socialChanged)
    Q_PROPERTY(bool capCustomised READ capCustomised NOTIFY socialChanged)
    Q_PROPERTY(int danceCount READ danceCount NOTIFY socialChanged)
    Q_PROPERTY(bool active READ active NOTIFY roomChanged)
    Q_PROPERTY(QString note READ note NOTIFY roomChanged)
    // Another social runs in the room; the note offers to stop it.
    Q_PROPERTY(bool otherRunning READ otherRunning NOTIFY roomChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)
    Q_PROPERTY(DanceListModel* dances READ dances CONSTANT)

public:
    SocialEditorModel(QString socialId, SocialEditorInputs inputs, PracticeCommands& commands,
                      QObject* parent = nullptr);

    QString socialId() const { return socialId_; }
    PracticeCommands& commands() const { return commands_; }
    bool exists() const { return social_.has_value(); }
    const std::optional<protocol::SocialTemplate>& social() const { return social_; }
    // The dance as last pushed; null once it has gone.
    const protocol::SocialSlot* dance(const QString& slotId) const;
    QString name() const;
    QString summary() const;
    QString capPillText() const;
    bool capCustomised() const { return social_ && social_->defaultDurationMs.has_value(); }
    int danceCount() const { return social_ ? static_cast<int>(social_->slots.size()) : 0; }
    bool active() const;
    QString note() const;
    bool otherRunning() const;
    bool busy() const { return busy_; }
    bool canStart() const;
    DanceListModel* dances() { return &dances_; }

    Q_INVOKABLE void rename(const QString& name);
    // The title as it is being typed in place; empty once it is committed
    // or cancelled. What is still typed when the editor goes is `keeper`'s.
    Q_INVOKABLE void typeTitle(const QString& text) { titleDraft_.typed(text); }
    void keepTitleDraftWith(TitleDraft::Keeper keeper) { titleDraft_.setKeeper(std::move(keeper)); }
    // A picked source: kind "folder" (empty id: the whole library) or
    // "playlist"; anything else adds nothing.
    Q_INVOKABLE void addDance(const QString& kind, const QString& id);
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // Ends whichever social runs in the room.
    Q_INVOKABLE void stopRunning();

    // The dance cards' own edits.
    Q_INVOKABLE void renameDance(const QString& slotId, const QString& label);
    Q_INVOKABLE void removeDance(const QString& slotId);
    Q_INVOKABLE void cycleWeight(const QString& slotId);
    Q_INVOKABLE void changeDanceSource(const QString& slotId, const QString& kind, const QString& id);
    // The dialogs' saves, and the social's song-length dialog.
    void updateDance(const QString& slotId, SocialSlotPatch patch);
    void updateSocial(SocialPatch patch);

Q_SIGNALS:
    void socialChanged();
    void roomChanged();
    void busyChanged();
    void canStartChanged();
    // Some dances cannot play: one line each (or the server's one line).
    void notConfigured(const QStringList& lines);

private:
    void refreshSocial();
    void refreshDances();
    void setBusy(bool busy);
    std::string labelFor(const protocol::RoundSlotSource& source) const;

    static QCoro::Task<> runAdd(QPointer<SocialEditorModel> self, QString label,
                                protocol::RoundSlotSource source);

    QString socialId_;
    SocialEditorInputs inputs_;
    PracticeCommands& commands_;
    RemovalGuard removals_;
    std::optional<protocol::SocialTemplate> social_;
    DanceListModel dances_;
    bool busy_ = false;
    TitleDraft titleDraft_;
};

}  // namespace korvanta::practice

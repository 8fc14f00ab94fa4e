#include "social_editor_model.h"

#include "core/embedded_name.h"
#include "editor_requests.h"
#include "practice_format.h"
#include "practice_icons.h"

#include <QCoroTask>
#include <QDateTime>

#include <cmath>
#include <set>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

const protocol::Playlist* findPlaylist(const std::vector<protocol::Playlist>& playlists,
                                       const std::string& id) {
    for (const auto& p : playlists)
        if (p.id == id) return &p;
    return nullptr;
}

const protocol::Folder* findFolder(const protocol::Library& library, const std::string& id) {
    for (const auto& f : library.folders)
        if (f.id == id) return &f;
    return nullptr;
}

std::optional<protocol::RoundSlotSource> danceSource(const QString& kind, const QString& id) {
    if (kind == QLatin1String("folder"))
        return protocol::RoundSlotSourceFolder{id.isEmpty() ? std::nullopt
                                                            : std::optional<std::string>(id.toStdString())};
    if (kind == QLatin1String("playlist") && !id.isEmpty())
        return protocol::RoundSlotSourcePlaylist{id.toStdString()};
    return std::nullopt;
}

}  // namespace

std::int64_t countTracksInFolder(const protocol::Library& library,
                                 const std::optional<std::string>& folderId) {
    const auto within = folderSubtree(library, folderId);
    std::int64_t count = 0;
    for (const auto& track : library.tracks)
        if (within.count(track->folderId)) ++count;
    return count;
}

bool socialDanceResolvable(const protocol::RoundSlotSource& source, const protocol::Library* library,
                           const std::vector<protocol::Playlist>& playlists) {
    if (!library) return true;
    if (source.as<protocol::RoundSlotSourceTrack>()) return false;
    if (const auto* folder = source.as<protocol::RoundSlotSourceFolder>())
        return countTracksInFolder(*library, folder->folderId) > 0;
    const auto* playlist =
        findPlaylist(playlists, source.as<protocol::RoundSlotSourcePlaylist>()->playlistId);
    return playlist && !playlist->items.empty();
}

std::string socialCapPillText(const protocol::SocialTemplate& social) {
    if (!social.defaultDurationMs) return "Songs · Full length";
    return "Songs · " + formatMss(*social.defaultDurationMs);
}

std::string danceCapLabel(const protocol::SocialTemplate& social, const protocol::SocialSlot& dance) {
    if (dance.durationMs) return "Length · " + formatMss(*dance.durationMs);
    if (dance.fadeDurationMs == std::optional<std::int64_t>(0)) return "Length · Full song";
    if (social.defaultDurationMs) return "Length · " + formatMss(*social.defaultDurationMs);
    return "Length · Full song";
}

std::int64_t nextDanceWeight(const protocol::SocialSlot& dance) {
    const std::int64_t w = dance.effectiveWeight();
    return w < 3 ? w + 1 : 1;
}

QVariant DanceListModel::data(const QModelIndex& index, int role) const {
    const DanceRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case SlotIdRole:
            return row->slotId;
        case LabelRole:
            return row->label;
        case PlayableRole:
            return row->playable;
        case SourceIconRole:
            return row->sourceIcon;
        case SourceTextRole:
            return row->sourceText;
        case WeightTextRole:
            return row->weightText;
        case WeightCustomisedRole:
            return row->weightCustomised;
        case BpmTextRole:
            return row->bpmText;
        case BpmCustomisedRole:
            return row->bpmCustomised;
        case LengthTextRole:
            return row->lengthText;
        case LengthCustomisedRole:
            return row->lengthCustomised;
        default:
            return {};
    }
}

QHash<int, QByteArray> DanceListModel::roleNames() const {
    return {{SlotIdRole, "slotId"},
            {LabelRole, "label"},
            {PlayableRole, "playable"},
            {SourceIconRole, "sourceIcon"},
            {SourceTextRole, "sourceText"},
            {WeightTextRole, "weightText"},
            {WeightCustomisedRole, "weightCustomised"},
            {BpmTextRole, "bpmText"},
            {BpmCustomisedRole, "bpmCustomised"},
            {LengthTextRole, "lengthText"},
            {LengthCustomisedRole, "lengthCustomised"}};
}

void DanceListModel::replace(std::vector<DanceRow> rows) {
    replaceRows(
        std::move(rows), [](const DanceRow& row) { return row.slotId; },
        [](const DanceRow& a, const DanceRow& b) { return a == b; });
}

SocialEditorModel::SocialEditorModel(QString socialId, SocialEditorInputs inputs, PracticeCommands& commands,
                                     QObject* parent)
    : QObject(parent),
      socialId_(std::move(socialId)),
      inputs_(std::move(inputs)),
      commands_(commands),
      dances_(this) {
    if (inputs_.socials.changes)
        connect(inputs_.socials.changes, &Notifier::changed, this, &SocialEditorModel::refreshSocial);
    if (inputs_.library.changes)
        connect(inputs_.library.changes, &Notifier::changed, this, &SocialEditorModel::refreshDances);
    if (inputs_.playlists.changes)
        connect(inputs_.playlists.changes, &Notifier::changed, this, &SocialEditorModel::refreshDances);
    for (Notifier* room : {inputs_.roomId.changes, inputs_.activeSocial.changes}) {
        if (!room) continue;
        connect(room, &Notifier::changed, this, [this] {
            Q_EMIT roomChanged();
            Q_EMIT canStartChanged();
        });
    }
    refreshSocial();
}

void SocialEditorModel::refreshSocial() {
    social_ = templateWithId(inputs_.socials(), socialId_);
    refreshDances();
}

void SocialEditorModel::refreshDances() {
    std::vector<DanceRow> rows;
    if (social_) {
        const auto libraryPtr = inputs_.library();
        const auto playlistsPtr = inputs_.playlists();
        const protocol::Library* library = libraryPtr.get();
        const std::vector<protocol::Playlist> none;
        const auto& playlists = playlistsPtr ? *playlistsPtr : none;
        for (const auto& d : social_->slots) {
            DanceRow row;
            row.slotId = text(d.id);
            row.label = text(d.label);
            row.playable = socialDanceResolvable(d.source, library, playlists);
            if (d.source.as<protocol::RoundSlotSourceTrack>()) {
                row.sourceIcon = icons::kMusicNote;
                row.sourceText = QStringLiteral("Specific track");
            } else if (const auto* f = d.source.as<protocol::RoundSlotSourceFolder>()) {
                row.sourceIcon = icons::kFolderOpen;
                const protocol::Folder* folder =
                    library && f->folderId ? findFolder(*library, *f->folderId) : nullptr;
                QString name = !f->folderId ? QStringLiteral("Library")
                               : folder     ? embeddedName(folder->name)
                                            : QStringLiteral("Folder");
                if (library) name += QStringLiteral(" · %1").arg(countTracksInFolder(*library, f->folderId));
                row.sourceText = name;
            } else {
                row.sourceIcon = icons::kQueueMusic;
                const auto* p =
                    findPlaylist(playlists, d.source.as<protocol::RoundSlotSourcePlaylist>()->playlistId);
                row.sourceText = p ? embeddedName(p->name) + QStringLiteral(" · %1").arg(p->items.size())
                                   : QStringLiteral("Missing playlist");
            }
            row.weightText = QStringLiteral("Per round · ×%1").arg(d.effectiveWeight());
            row.weightCustomised = d.effectiveWeight() > 1;
            row.bpmText = d.targetBpm && std::isfinite(*d.targetBpm)
                              ? QStringLiteral("BPM · %1").arg(std::llround(*d.targetBpm))
                              : QStringLiteral("BPM · Natural");
            row.bpmCustomised = d.targetBpm.has_value();
            row.lengthText = text(danceCapLabel(*social_, d));
            row.lengthCustomised = d.durationMs || d.fadeDurationMs;
            rows.push_back(std::move(row));
        }
    }
    dances_.replace(std::move(rows));
    Q_EMIT socialChanged();
    Q_EMIT canStartChanged();
}

QString SocialEditorModel::name() const {
    return social_ ? text(social_->name) : QString();
}

QString SocialEditorModel::summary() const {
    return social_ ? text(socialSummary(*social_)) : QString();
}

QString SocialEditorModel::capPillText() const {
    return social_ ? text(socialCapPillText(*social_)) : QString();
}

bool SocialEditorModel::active() const {
    const auto running = inputs_.activeSocial();
    return inputs_.roomId().has_value() && running && text(running->templateId) == socialId_;
}

QString runningSocialNote(const protocol::ActiveSocial& running, const QString& ownName) {
    const QString name = text(running.name);
    if (name != ownName) {
        return QStringLiteral(
                   "\"%1\" is already running in this room — stop it before starting another social.")
            .arg(embeddedName(name));
    }
    // A twin of the same name: its start time tells the two apart.
    const QString started =
        QDateTime::fromMSecsSinceEpoch(running.startedAt).toLocalTime().toString(QStringLiteral("HH:mm"));
    return QStringLiteral(
               "Another \"%1\", started at %2, is already running in this room — stop it before starting "
               "this one.")
        .arg(embeddedName(name), started);
}

QString SocialEditorModel::note() const {
    if (!inputs_.roomId()) return QStringLiteral("Join a room to start this social.");
    if (otherRunning()) return runningSocialNote(*inputs_.activeSocial(), name());
    return {};
}

bool SocialEditorModel::otherRunning() const {
    const auto running = inputs_.activeSocial();
    return inputs_.roomId().has_value() && running && text(running->templateId) != socialId_;
}

void SocialEditorModel::stopRunning() {
    if (inputs_.roomId() && inputs_.activeSocial()) commands_.stopSocial();
}

bool SocialEditorModel::canStart() const {
    return inputs_.roomId().has_value() && danceCount() > 0 && !inputs_.activeSocial().has_value() && !busy_;
}

void SocialEditorModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    Q_EMIT busyChanged();
    Q_EMIT canStartChanged();
}

const protocol::SocialSlot* SocialEditorModel::dance(const QString& slotId) const {
    if (!social_) return nullptr;
    for (const auto& d : social_->slots)
        if (text(d.id) == slotId) return &d;
    return nullptr;
}

void SocialEditorModel::rename(const QString& name) {
    titleDraft_.settled();
    const auto committed = committedName(name, this->name());
    if (!commands_.signedIn() || !social_ || !committed) return;
    SocialPatch patch;
    patch.name = *committed;
    sendReportingFailure(this, commands_, commands_.updateSocial(socialId_, patch),
                         QStringLiteral("Rename failed: "));
}

void SocialEditorModel::updateSocial(SocialPatch patch) {
    if (!commands_.signedIn() || !social_) return;
    sendReportingFailure(this, commands_, commands_.updateSocial(socialId_, std::move(patch)),
                         QStringLiteral("Update failed: "));
}

void SocialEditorModel::updateDance(const QString& slotId, SocialSlotPatch patch) {
    if (!commands_.signedIn() || !dance(slotId)) return;
    sendReportingFailure(this, commands_, commands_.updateSocialSlot(socialId_, slotId, std::move(patch)),
                         QStringLiteral("Update failed: "));
}

void SocialEditorModel::renameDance(const QString& slotId, const QString& label) {
    const auto* d = dance(slotId);
    const auto committed = d ? committedName(label, text(d->label)) : std::nullopt;
    if (!committed) return;
    SocialSlotPatch patch;
    patch.label = *committed;
    updateDance(slotId, std::move(patch));
}

void SocialEditorModel::removeDance(const QString& slotId) {
    if (!commands_.signedIn() || !dance(slotId) || !removals_.admit(slotId.toStdString())) return;
    sendRemoval(commands_, removals_, slotId, commands_.removeSocialSlot(socialId_, slotId),
                QStringLiteral("Update failed: "));
}

void SocialEditorModel::cycleWeight(const QString& slotId) {
    const auto* d = dance(slotId);
    if (!d) return;
    SocialSlotPatch patch;
    patch.weight = nextDanceWeight(*d);
    updateDance(slotId, std::move(patch));
}

void SocialEditorModel::changeDanceSource(const QString& slotId, const QString& kind, const QString& id) {
    auto source = danceSource(kind, id);
    if (!source) return;
    SocialSlotPatch patch;
    patch.source = std::move(*source);
    updateDance(slotId, std::move(patch));
}

std::string SocialEditorModel::labelFor(const protocol::RoundSlotSource& source) const {
    if (const auto* f = source.as<protocol::RoundSlotSourceFolder>()) {
        const auto library = inputs_.library();
        if (!library) return "Dance";
        if (!f->folderId) return "Library";
        const auto* folder = findFolder(*library, *f->folderId);
        return folder ? folder->name : "Dance";
    }
    if (const auto* p = source.as<protocol::RoundSlotSourcePlaylist>()) {
        const auto playlists = inputs_.playlists();
        const auto* playlist = playlists ? findPlaylist(*playlists, p->playlistId) : nullptr;
        return playlist ? playlist->name : "Dance";
    }
    return "Dance";
}

void SocialEditorModel::addDance(const QString& kind, const QString& id) {
    auto source = danceSource(kind, id);
    if (!commands_.signedIn() || !social_ || !source || busy_) return;
    const QString label = text(labelFor(*source));
    runAdd(QPointer<SocialEditorModel>(this), label, std::move(*source));
}

QCoro::Task<> SocialEditorModel::runAdd(QPointer<SocialEditorModel> self, QString label,
                                        protocol::RoundSlotSource source) {
    PracticeCommands& commands = self->commands_;
    self->setBusy(true);
    // Said whether or not the editor still stands.
    auto sending =
        sendReportingFailure<void>(QPointer<QObject>(self.data()), commands,
                                   commands.addSocialSlot(self->socialId_, label, std::move(source)),
                                   QStringLiteral("Couldn't add dance: "));
    co_await std::move(sending);
    if (self) self->setBusy(false);
}

void SocialEditorModel::stop() {
    if (active()) commands_.stopSocial();
}

void SocialEditorModel::start() {
    const auto roomId = inputs_.roomId();
    if (!commands_.signedIn() || !roomId || !social_ || busy_) return;
    // What the device holds now decides; the server checks again.
    const auto library = inputs_.library();
    const auto playlists = inputs_.playlists();
    const std::vector<protocol::Playlist> none;
    QStringList lines;
    for (const auto& d : social_->slots) {
        if (!socialDanceResolvable(d.source, library.get(), playlists ? *playlists : none))
            lines.push_back(QStringLiteral("• ") + embeddedName(d.label) +
                            QStringLiteral(": no playable songs"));
    }
    if (!lines.isEmpty()) {
        Q_EMIT notConfigured(lines);
        return;
    }
    // Counted as the editor holds the social when the answer lands; as the
    // user saw it when pressing start once the editor has gone.
    const int dancesAtStart = danceCount();
    runStart(QPointer<SocialEditorModel>(this), commands_, commands_.playSocial(socialId_, *roomId),
             [](SocialEditorModel& self, bool on) { self.setBusy(on); },
             StartOutcome<SocialEditorModel, SocialStartResult>{
                 [dancesAtStart](const SocialStartResult&, SocialEditorModel* self) {
                     const int dances = self ? self->danceCount() : dancesAtStart;
                     return QStringLiteral("Social started — mixing %1 %2.")
                         .arg(dances)
                         .arg(dances == 1 ? QStringLiteral("dance") : QStringLiteral("dances"));
                 },
                 QStringLiteral("Couldn't start social: "),
                 [](SocialEditorModel& self, const std::exception_ptr& failure) {
                     try {
                         std::rethrow_exception(failure);
                     } catch (const SocialNotConfiguredException& e) {
                         QStringList lines;
                         for (const auto& w : e.warnings) lines.push_back(QStringLiteral("• ") + text(w.describe()));
                         if (lines.isEmpty()) lines.push_back(QStringLiteral("Some dances have no playable song."));
                         Q_EMIT self.notConfigured(lines);
                         return true;
                     } catch (const SocialAlreadyActiveException&) {
                         // The room names the running social; the server's own
                         // words stand in until its push arrives.
                         const auto running = self.inputs_.activeSocial();
                         self.commands_.offerStopSocial(running ? runningSocialNote(*running, self.name())
                                                                : failureText(failure));
                         return true;
                     } catch (...) {
                         return false;
                     }
                 }});
}

}  // namespace korvanta::practice

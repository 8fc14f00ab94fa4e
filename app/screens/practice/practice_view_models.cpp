#include "practice_view_models.h"

#include "core/embedded_name.h"
#include "editor_requests.h"
#include "ui/dialog_host.h"

#include <QCoroTask>
#include <QTimer>

namespace korvanta::practice {

PracticeViewModels::PracticeViewModels(PracticeSourceInputs inputs, PracticeCommands& commands, Clock& clock,
                                       LibrarySource* library, PlaylistSource* playlists, QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      commands_(commands),
      clock_(clock),
      library_(library),
      playlists_(playlists) {}

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

std::function<QString()> deletedElsewhere(const std::string& name) {
    return [line = QStringLiteral("\"%1\" was deleted on another device.").arg(embeddedName(name))] {
        return line;
    };
}

// The template still there, only the part a dialog edits gone (a slot, a
// heat's round, a dance): the line names the part, not the template.
std::function<QString()> goneElsewhere(std::function<bool()> templatePresent, const std::string& part,
                                       const std::string& templateName) {
    const QString removed =
        part.empty()
            ? QStringLiteral("Part of \"%1\" was removed on another device.").arg(embeddedName(templateName))
            : QStringLiteral("\"%1\" was removed from \"%2\" on another device.")
                  .arg(embeddedName(part), embeddedName(templateName));
    return [templatePresent = std::move(templatePresent), deleted = deletedElsewhere(templateName)(),
            removed] { return templatePresent() ? removed : deleted; };
}

template <typename List>
bool holds(const List& list, const std::string& id) {
    for (const auto& t : list)
        if (t.id == id) return true;
    return false;
}

}  // namespace

template <typename Dialog>
Dialog* PracticeViewModels::closeWhenGone(Dialog* dialog, Notifier* changes, std::function<bool()> present,
                                          std::function<QString()> line, Notifier* alsoChanges) {
    if (!dialog || !changes) return dialog;
    auto said = std::make_shared<bool>(false);
    const auto check = [this, dialog, present, line, said] {
        if (*said || present()) return;
        *said = true;
        // Signed out, the lists are emptied: nothing was deleted anywhere.
        if (commands_.signedIn()) commands_.showSnack(line(), AppToast::info);
        Q_EMIT dialog->closeRequested();
    };
    connect(changes, &Notifier::changed, dialog, check);
    if (alsoChanges) connect(alsoChanges, &Notifier::changed, dialog, check);
    // The practice screen is the room's: its dialogs go with it rather than
    // stay over the lobby.
    if (inputs_.roomGone.changes)
        connect(inputs_.roomGone.changes, &Notifier::changed, dialog, [this, dialog, said] {
            if (*said || !inputs_.roomGone()) return;
            *said = true;
            Q_EMIT dialog->closeRequested();
        });
    return dialog;
}

PracticeScreenModel* PracticeViewModels::screen(QObject* owner) {
    auto* made = new PracticeScreenModel(inputs_.templates, commands_, clock_, owner, &selection_);
    std::erase_if(screens_, [](const QPointer<PracticeScreenModel>& s) { return s.isNull(); });
    screens_.emplace_back(made);
    return made;
}

TemplateListController* PracticeViewModels::liveList(TemplateKind kind) const {
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
        PracticeScreenModel* screen = it->data();
        if (!screen) continue;
        switch (kind) {
            case TemplateKind::rounds:
                return screen->rounds();
            case TemplateKind::heats:
                return screen->heats();
            case TemplateKind::socials:
                return screen->socials();
        }
    }
    return nullptr;
}

void PracticeViewModels::selectMade(TemplateKind kind, const QString& id) {
    if (TemplateListController* list = liveList(kind)) {
        list->setSelection(id);
        return;
    }
    // No practice page now: it opens on the new one.
    (kind == TemplateKind::rounds   ? selection_.round
     : kind == TemplateKind::heats ? selection_.heat
                                   : selection_.social) = id;
}

NamePrompt* PracticeViewModels::openTemplatePrompt(TemplateListController* list, const QString& purpose,
                                                   const QString& id, const QString& title,
                                                   const QString& hint, const QString& initial,
                                                   QObject* asker) {
    if (!list) return nullptr;
    return openNamePrompt(list->kind(), list, purpose, id, title, hint, initial, initial, asker ? asker : list);
}

std::optional<QString> PracticeViewModels::templateName(TemplateKind kind, const QString& id) const {
    const std::string key = id.toStdString();
    const auto find = [&key](const auto& list) -> std::optional<QString> {
        for (const auto& t : list)
            if (t.id == key) return QString::fromStdString(t.name);
        return std::nullopt;
    };
    const auto& lists = inputs_.templates;
    return kind == TemplateKind::rounds  ? find(lists.rounds())
           : kind == TemplateKind::heats ? find(lists.heats())
                                         : find(lists.socials());
}

void PracticeViewModels::offerTitleDraft(TemplateKind kind, const QString& id, const QString& typed) {
    // After the page has finished going; never while the app closes.
    QTimer::singleShot(0, this, [this, kind, id, typed] {
        if (!commands_.signedIn()) return;
        const auto current = templateName(kind, id);
        if (!current || !committedName(typed, *current)) return;
        openNamePrompt(kind, liveList(kind), QStringLiteral("rename"), id,
                       QStringLiteral("Rename ") + TemplateListController::nounOf(kind), QStringLiteral("Name"),
                       typed, *current, nullptr);
    });
}

NamePrompt* PracticeViewModels::openNamePrompt(TemplateKind kind, TemplateListController* list,
                                               const QString& purpose, const QString& id, const QString& title,
                                               const QString& hint, const QString& initial,
                                               const QString& current, QObject* asker) {
    QPointer<TemplateListController> asked(list);
    auto* prompt = NamePrompt::open(
        dialogs_, {title, hint, initial, QStringLiteral("Save"), QStringLiteral("templatePrompt"), current},
        [this, asked, kind, purpose, id](const QString& name) {
            if (TemplateListController* target = asked ? asked.data() : liveList(kind)) {
                target->submitPrompt(purpose, id, name);
                return;
            }
            TemplateListController::submitWithoutList(commands_, kind, purpose, id, name,
                                                      [this, kind](const QString& made) { selectMade(kind, made); });
        },
        this, asker);
    // Signed out, nothing could be saved: the prompt goes with the session.
    // A rename goes with its template, saying so.
    const auto lists = inputs_.templates;
    Notifier* changes = kind == TemplateKind::rounds  ? lists.rounds.changes
                        : kind == TemplateKind::heats ? lists.heats.changes
                                                      : lists.socials.changes;
    const std::string key = id.toStdString();
    const auto there = [lists, kind, key] {
        return kind == TemplateKind::rounds  ? holds(lists.rounds(), key)
               : kind == TemplateKind::heats ? holds(lists.heats(), key)
                                             : holds(lists.socials(), key);
    };
    const bool renaming = purpose == QLatin1String("rename");
    if (changes) {
        connect(changes, &Notifier::changed, prompt, [this, prompt, renaming, there, current] {
            if (!commands_.signedIn()) {
                prompt->dismiss();
            } else if (renaming && !there()) {
                commands_.showSnack(deletedElsewhere(current.toStdString())(), AppToast::info);
                prompt->dismiss();
            }
        });
    }
    return prompt;
}

RoundEditorModel* PracticeViewModels::roundEditor(const QString& roundId, QObject* owner) {
    RoundEditorInputs editorInputs{inputs_.templates.rounds, inputs_.library, inputs_.playlists,
                                   inputs_.roomId};
    auto* editor = new RoundEditorModel(roundId, std::move(editorInputs), commands_, clock_, owner);
    editor->keepTitleDraftWith([self = QPointer<PracticeViewModels>(this), roundId](const QString& typed) {
        if (self) self->offerTitleDraft(TemplateKind::rounds, roundId, typed);
    });
    return editor;
}

HeatEditorModel* PracticeViewModels::heatEditor(const QString& heatId, QObject* owner) {
    HeatEditorInputs editorInputs{inputs_.templates.heats, inputs_.templates.rounds, inputs_.roomId};
    auto* editor = new HeatEditorModel(heatId, std::move(editorInputs), commands_, clock_, owner);
    editor->keepTitleDraftWith([self = QPointer<PracticeViewModels>(this), heatId](const QString& typed) {
        if (self) self->offerTitleDraft(TemplateKind::heats, heatId, typed);
    });
    return editor;
}

SocialEditorModel* PracticeViewModels::socialEditor(const QString& socialId, QObject* owner) {
    SocialEditorInputs editorInputs{inputs_.templates.socials, inputs_.library, inputs_.playlists,
                                    inputs_.roomId, inputs_.activeSocial};
    auto* editor = new SocialEditorModel(socialId, std::move(editorInputs), commands_, owner);
    editor->keepTitleDraftWith([self = QPointer<PracticeViewModels>(this), socialId](const QString& typed) {
        if (self) self->offerTitleDraft(TemplateKind::socials, socialId, typed);
    });
    return editor;
}

std::optional<protocol::SocialTemplate> PracticeViewModels::socialNamed(const QString& socialId) const {
    const std::string id = socialId.toStdString();
    for (const auto& social : inputs_.templates.socials())
        if (social.id == id) return social;
    return std::nullopt;
}

namespace {

const protocol::SocialSlot* danceOf(const protocol::SocialTemplate& social, const QString& slotId) {
    for (const auto& d : social.slots)
        if (text(d.id) == slotId) return &d;
    return nullptr;
}

}  // namespace

DanceCapDialogModel* PracticeViewModels::danceCapDialog(const QString& socialId, const QString& slotId,
                                                        QObject* owner) {
    const auto social = socialNamed(socialId);
    const protocol::SocialSlot* dance = social ? danceOf(*social, slotId) : nullptr;
    if (!dance) return nullptr;
    return closeWhenGone(new DanceCapDialogModel(*social, *dance, commands_, owner),
                         inputs_.templates.socials.changes, socialDancePresent(socialId, slotId),
                         goneElsewhere(socialDancePresent(socialId, {}), dance->label, social->name));
}

SocialCapDialogModel* PracticeViewModels::socialCapDialog(const QString& socialId, QObject* owner) {
    const auto social = socialNamed(socialId);
    if (!social) return nullptr;
    return closeWhenGone(new SocialCapDialogModel(*social, commands_, owner),
                         inputs_.templates.socials.changes, socialDancePresent(socialId, {}),
                         deletedElsewhere(social->name));
}

DanceBpmDialogModel* PracticeViewModels::danceBpmDialog(const QString& socialId, const QString& slotId,
                                                        QObject* owner) {
    const auto social = socialNamed(socialId);
    const protocol::SocialSlot* dance = social ? danceOf(*social, slotId) : nullptr;
    if (!dance) return nullptr;
    return closeWhenGone(new DanceBpmDialogModel(*social, *dance, commands_, owner),
                         inputs_.templates.socials.changes, socialDancePresent(socialId, slotId),
                         goneElsewhere(socialDancePresent(socialId, {}), dance->label, social->name));
}

void PracticeViewModels::setDialogs(DialogHost* dialogs) {
    dialogs_ = dialogs;
    if (!dialogs) return;
    const auto add = [&](const char* kind, const char* file,
                         std::function<QObject*(const QVariantMap&)> make) {
        dialogs->addKind(QString::fromLatin1(kind),
                         {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Practice/") + QString::fromLatin1(file)),
                          {},
                          DialogHost::Keep::withModel,
                          std::move(make)});
    };
    const auto arg = [](const QVariantMap& args, const char* key) {
        return args.value(QLatin1String(key)).toString();
    };
    add("slot-settings", "SlotSettingsDialog.qml", [this, arg](const QVariantMap& args) -> QObject* {
        auto* card = qobject_cast<SlotCardController*>(args.value(QStringLiteral("card")).value<QObject*>());
        return slotSettings(card, arg(args, "section"), nullptr);
    });
    add("round-fade", "RoundFadeDialog.qml",
        [this, arg](const QVariantMap& args) { return roundFadeDialog(arg(args, "roundId"), nullptr); });
    add("round-break", "RoundBreakDialog.qml",
        [this, arg](const QVariantMap& args) { return roundBreakDialog(arg(args, "roundId"), nullptr); });
    add("heat-ref-settings", "HeatRefSettingsDialog.qml", [this, arg](const QVariantMap& args) {
        return heatRefSettings(arg(args, "heatId"), arg(args, "refId"), nullptr);
    });
    add("social-cap", "SocialCapDialog.qml",
        [this, arg](const QVariantMap& args) { return socialCapDialog(arg(args, "socialId"), nullptr); });
    add("dance-bpm", "DanceBpmDialog.qml", [this, arg](const QVariantMap& args) {
        return danceBpmDialog(arg(args, "socialId"), arg(args, "slotId"), nullptr);
    });
    add("dance-cap", "DanceCapDialog.qml", [this, arg](const QVariantMap& args) {
        return danceCapDialog(arg(args, "socialId"), arg(args, "slotId"), nullptr);
    });
    // A template list's prompt and delete confirmation live while the list
    // does (a resize across 720 px rebuilds the rows, not the list); its
    // menus go with the button that opened them.
    const QUrl catalogue(QStringLiteral("qrc:/qt/qml/Korvanta/Practice/PracticeDialogs.qml"));
    dialogs->addKind(QStringLiteral("template-delete"),
                     {catalogue, QStringLiteral("deleteConfirmation"), DialogHost::Keep::withModel, {}});
    dialogs->addKind(QStringLiteral("template-actions"),
                     {catalogue, QStringLiteral("templateActions"), DialogHost::Keep::withAsker, {}});
    dialogs->addKind(QStringLiteral("new-round-menu"),
                     {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Practice/NewRoundMenu.qml")),
                      {},
                      DialogHost::Keep::withAsker,
                      {}});
    // What cannot play: nothing is edited in it, so it goes with the editor.
    dialogs->addKind(QStringLiteral("practice-notice"),
                     {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Practice/NotConfiguredDialog.qml")),
                      {},
                      DialogHost::Keep::withAsker,
                      {}});
}

void PracticeViewModels::openDialog(const QString& kind, QObject* asker, const QVariantMap& args) {
    if (!dialogs_) return;
    QVariantMap withViews = args;
    // The editors' dialogs pick fillers and sources through this; a notice does not.
    if (kind != QLatin1String("practice-notice"))
        withViews.insert(QStringLiteral("viewModels"), QVariant::fromValue(this));
    dialogs_->open(kind, asker, withViews);
}

void PracticeViewModels::openWith(const QString& kind, QObject* model, QObject* asker,
                                  const QVariantMap& args) {
    if (dialogs_) dialogs_->openWith(kind, model, asker, args);
}

HeatRefSettingsModel* PracticeViewModels::heatRefSettings(const QString& heatId, const QString& refId,
                                                          QObject* owner) {
    const std::string heatKey = heatId.toStdString();
    const std::string refKey = refId.toStdString();
    for (const auto& heat : inputs_.templates.heats()) {
        if (heat.id != heatKey) continue;
        for (const auto& ref : heat.rounds) {
            if (ref.id != refKey) continue;
            const auto round = roundNamed(QString::fromStdString(ref.roundTemplateId));
            if (!round) return nullptr;
            const auto library = inputs_.library();
            const auto playlists = inputs_.playlists();
            const auto id = [](const std::optional<std::string>& stored) {
                return stored && !stored->empty() ? stored : std::nullopt;
            };
            // The reference's filler when it overrides the breaks, else the round's.
            const bool own = ref.overridesBreaks();
            FillerPick filler = resolveFillerFromIds(
                library.get(), playlists ? *playlists : std::vector<protocol::Playlist>{},
                id(own ? ref.defaultBreakFillerFolderId : round->defaultBreakFillerFolderId),
                id(own ? ref.defaultBreakFillerPlaylistId : round->defaultBreakFillerPlaylistId),
                id(own ? ref.defaultBreakFillerTrackId : round->defaultBreakFillerTrackId),
                (own ? ref.defaultBreakFillerSameSong : round->defaultBreakFillerSameSong).value_or(false));
            auto present = [heats = inputs_.templates.heats, heatKey, refKey] {
                for (const auto& h : heats())
                    if (h.id == heatKey)
                        for (const auto& r : h.rounds)
                            if (r.id == refKey) return true;
                return false;
            };
            auto heatPresent = [heats = inputs_.templates.heats, heatKey] {
                for (const auto& h : heats())
                    if (h.id == heatKey) return true;
                return false;
            };
            // Its round deleted, the reference stays in the heat with nothing
            // left to set.
            auto stillThere = [present, roundThere = roundPresent(ref.roundTemplateId)] {
                return present() && roundThere();
            };
            auto line = [present, refGone = goneElsewhere(heatPresent, round->name, heat.name),
                         roundGone = deletedElsewhere(round->name)] {
                return present() ? roundGone() : refGone();
            };
            return closeWhenGone(
                new HeatRefSettingsModel(heatId, ref, *round, std::move(filler), commands_, owner),
                inputs_.templates.heats.changes, stillThere, line, inputs_.templates.rounds.changes);
        }
    }
    return nullptr;
}

SlotSettingsModel* PracticeViewModels::slotSettings(SlotCardController* card, const QString& section,
                                                    QObject* owner) {
    if (!card) return nullptr;
    auto present = [rounds = inputs_.templates.rounds, roundKey = card->round().id,
                    slotKey = card->slot().id] {
        for (const auto& r : rounds())
            if (r.id == roundKey)
                for (const auto& slot : r.slots)
                    if (slot.id == slotKey) return true;
        return false;
    };
    return closeWhenGone(
        new SlotSettingsModel(*card, SlotSettingsModel::sectionNamed(section), owner),
        inputs_.templates.rounds.changes, present,
        goneElsewhere(roundPresent(card->round().id), card->slot().label, card->round().name));
}

std::function<bool()> PracticeViewModels::roundPresent(const std::string& roundId) const {
    return [rounds = inputs_.templates.rounds, roundId] { return holds(rounds(), roundId); };
}

std::function<bool()> PracticeViewModels::socialDancePresent(const QString& socialId,
                                                             const QString& slotId) const {
    return [socials = inputs_.templates.socials, socialId = socialId.toStdString(),
            slotId = slotId.toStdString()] {
        for (const auto& s : socials()) {
            if (s.id != socialId) continue;
            if (slotId.empty()) return true;
            for (const auto& d : s.slots)
                if (d.id == slotId) return true;
        }
        return false;
    };
}

std::optional<protocol::RoundTemplate> PracticeViewModels::roundNamed(const QString& roundId) const {
    const std::string id = roundId.toStdString();
    for (const auto& round : inputs_.templates.rounds()) {
        if (round.id == id) return round;
    }
    return std::nullopt;
}

RoundFadeDialogModel* PracticeViewModels::roundFadeDialog(const QString& roundId, QObject* owner) {
    const auto round = roundNamed(roundId);
    if (!round) return nullptr;
    return closeWhenGone(new RoundFadeDialogModel(*round, commands_, owner), inputs_.templates.rounds.changes,
                         roundPresent(round->id), deletedElsewhere(round->name));
}

RoundBreakDialogModel* PracticeViewModels::roundBreakDialog(const QString& roundId, QObject* owner) {
    const auto round = roundNamed(roundId);
    if (!round) return nullptr;
    const auto library = inputs_.library();
    const auto playlists = inputs_.playlists();
    // An empty id is no filler, as the break mode reads it.
    const auto id = [](const std::optional<std::string>& stored) {
        return stored && !stored->empty() ? stored : std::nullopt;
    };
    FillerPick filler = resolveFillerFromIds(
        library.get(), playlists ? *playlists : std::vector<protocol::Playlist>{},
        id(round->defaultBreakFillerFolderId), id(round->defaultBreakFillerPlaylistId),
        id(round->defaultBreakFillerTrackId), round->defaultBreakFillerSameSong.value_or(false));
    return closeWhenGone(new RoundBreakDialogModel(*round, std::move(filler), commands_, owner),
                         inputs_.templates.rounds.changes, roundPresent(round->id),
                         deletedElsewhere(round->name));
}

namespace {

// Where the picker opens for a slot's source: the upload with that id, the
// folder (no name needed) or the saved playlist; nothing else.
std::optional<LibrarySourcePick> pickFor(const protocol::RoundSlotSource& source, const SourceIndex& index) {
    if (const auto* t = source.as<protocol::RoundSlotSourceTrack>()) {
        const protocol::Track* track = index.track(t->trackId);
        const auto* upload = track ? track->as<protocol::UploadTrack>() : nullptr;
        if (!upload) return std::nullopt;
        return LibrarySourcePick(LibrarySourcePickTrack{*upload});
    }
    if (const auto* f = source.as<protocol::RoundSlotSourceFolder>()) {
        return LibrarySourcePick(LibrarySourcePickFolder{f->folderId, QString()});
    }
    const protocol::Playlist* playlist =
        index.playlist(source.as<protocol::RoundSlotSourcePlaylist>()->playlistId);
    if (!playlist) return std::nullopt;
    return LibrarySourcePick(LibrarySourcePickPlaylist{*playlist});
}

std::optional<protocol::RoundSlotSource> sourceOf(const std::optional<LibrarySourcePick>& pick) {
    if (!pick) return std::nullopt;
    if (const auto* p = std::get_if<LibrarySourcePickPlaylist>(&*pick))
        return protocol::RoundSlotSource(protocol::RoundSlotSourcePlaylist{p->playlist.id});
    if (const auto* f = std::get_if<LibrarySourcePickFolder>(&*pick))
        return protocol::RoundSlotSource(protocol::RoundSlotSourceFolder{f->folderId});
    if (const auto* t = std::get_if<LibrarySourcePickTrack>(&*pick))
        return protocol::RoundSlotSource(protocol::RoundSlotSourceTrack{t->track.id});
    return std::nullopt;
}

}  // namespace

void PracticeViewModels::pickSlotSource(QQuickItem* host, QObject* target) {
    if (!library_ || !playlists_ || !host || !target) return;
    // A new slot needs the client before anything opens; a card's picker
    // opens either way and sends nothing signed out.
    if ((qobject_cast<RoundEditorModel*>(target) || qobject_cast<SocialEditorModel*>(target)) &&
        !commands_.signedIn())
        return;
    runPickSource(QPointer<PracticeViewModels>(this), QPointer<QQuickItem>(host), QPointer<QObject>(target));
}

QCoro::Task<> PracticeViewModels::runPickSource(QPointer<PracticeViewModels> self, QPointer<QQuickItem> host,
                                                QPointer<QObject> target) {
    std::optional<LibrarySourcePick> initial;
    if (auto* card = qobject_cast<SlotCardController*>(target.data()))
        initial =
            pickFor(card->slot().source, SourceIndex(self->library_->value(), self->playlists_->shared()));
    const auto config = qobject_cast<SocialEditorModel*>(target.data())
                            ? LibrarySourcePickerConfig::socialAddDance()
                            : LibrarySourcePickerConfig::roundSlotSource();
    // A card's slot may leave (another device) while the picker is open:
    // what the pick then says, as the slot's own dialogs do.
    std::function<QString()> cardGone;
    if (auto* card = qobject_cast<SlotCardController*>(target.data()))
        cardGone =
            goneElsewhere(self->roundPresent(card->round().id), card->slot().label, card->round().name);
    const auto picked =
        co_await showLibrarySourcePicker(host, *self->library_, *self->playlists_, config, initial);
    if (!self) co_return;
    const auto source = sourceOf(picked);
    if (!source) co_return;
    if (!target) {
        if (cardGone && self->commands_.signedIn()) self->commands_.showSnack(cardGone(), AppToast::info);
        co_return;
    }
    if (auto* social = qobject_cast<SocialEditorModel*>(target.data())) {
        // A dance draws from a folder or a playlist; a track adds nothing.
        if (const auto* f = source->as<protocol::RoundSlotSourceFolder>())
            social->addDance(QStringLiteral("folder"),
                             f->folderId ? QString::fromStdString(*f->folderId) : QString());
        else if (const auto* p = source->as<protocol::RoundSlotSourcePlaylist>())
            social->addDance(QStringLiteral("playlist"), QString::fromStdString(p->playlistId));
    } else if (auto* editor = qobject_cast<RoundEditorModel*>(target.data())) {
        editor->addSlotWith(*source);
    } else if (auto* card = qobject_cast<SlotCardController*>(target.data())) {
        card->changeSource(*source);
    }
}

void PracticeViewModels::pickDanceSource(QQuickItem* host, SocialEditorModel* editor, const QString& slotId) {
    if (!library_ || !playlists_ || !host || !editor || !commands_.signedIn()) return;
    runPickDanceSource(QPointer<PracticeViewModels>(this), QPointer<QQuickItem>(host),
                       QPointer<SocialEditorModel>(editor), slotId);
}

QCoro::Task<> PracticeViewModels::runPickDanceSource(QPointer<PracticeViewModels> self,
                                                     QPointer<QQuickItem> host,
                                                     QPointer<SocialEditorModel> editor, QString slotId) {
    const auto picked =
        co_await showLibrarySourcePicker(host, *self->library_, *self->playlists_,
                                         LibrarySourcePickerConfig::socialDanceSource(), std::nullopt);
    if (!self || !editor) co_return;
    const auto source = sourceOf(picked);
    if (!source) co_return;
    if (const auto* f = source->as<protocol::RoundSlotSourceFolder>())
        editor->changeDanceSource(slotId, QStringLiteral("folder"),
                                  f->folderId ? QString::fromStdString(*f->folderId) : QString());
    else if (const auto* p = source->as<protocol::RoundSlotSourcePlaylist>())
        editor->changeDanceSource(slotId, QStringLiteral("playlist"), QString::fromStdString(p->playlistId));
}

void PracticeViewModels::pickFiller(QQuickItem* host, RoundBreakDialogModel* dialog) {
    if (!library_ || !playlists_ || !host || !dialog) return;
    runPickFiller(QPointer<PracticeViewModels>(this), QPointer<QQuickItem>(host),
                  QPointer<RoundBreakDialogModel>(dialog));
}

QCoro::Task<> PracticeViewModels::runPickFiller(QPointer<PracticeViewModels> self, QPointer<QQuickItem> host,
                                                QPointer<RoundBreakDialogModel> dialog) {
    const FillerPick current = dialog->spacer()->edit().filler();
    const auto picked = co_await showFillerPicker(host, *self->library_, *self->playlists_, current);
    if (!self || !dialog || !picked) co_return;
    dialog->spacer()->setFiller(*picked);
}

void PracticeViewModels::pickRefFiller(QQuickItem* host, HeatRefSettingsModel* dialog) {
    if (!library_ || !playlists_ || !host || !dialog) return;
    runPickRefFiller(QPointer<PracticeViewModels>(this), QPointer<QQuickItem>(host),
                     QPointer<HeatRefSettingsModel>(dialog));
}

QCoro::Task<> PracticeViewModels::runPickRefFiller(QPointer<PracticeViewModels> self,
                                                   QPointer<QQuickItem> host,
                                                   QPointer<HeatRefSettingsModel> dialog) {
    const FillerPick current = dialog->spacer()->edit().filler();
    const auto picked = co_await showFillerPicker(host, *self->library_, *self->playlists_, current);
    if (!self || !dialog || !picked) co_return;
    dialog->spacer()->setFiller(*picked);
}

}  // namespace korvanta::practice

#pragma once

// Where the practice area's views get their view models. Each one belongs to
// the view item that asked for it (`owner`) and goes with it, but for the
// screen's own model, which the room keeps for as long as it lasts. The app
// makes one source over the container's notifiers; tests make one over
// plain notifiers and a recording transport.

#include "heat_editor_model.h"
#include "heat_ref_settings_model.h"
#include "practice_screen_model.h"
#include "round_defaults_dialogs.h"
#include "round_editor_model.h"
#include "slot_settings_model.h"
#include "social_dialog_models.h"
#include "social_editor_model.h"
#include "ui/library_source_picker_model.h"
#include "ui/name_prompt.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace korvanta {
class DialogHost;
}  // namespace korvanta

namespace korvanta::practice {

struct PracticeSourceInputs {
    PracticeInputs templates;
    Watched<SourceIndex::LibraryPtr> library;
    Watched<SourceIndex::PlaylistsPtr> playlists;
    Watched<std::optional<QString>> roomId;
    // The joined room's running social; absent outside a room or when none runs.
    Watched<std::optional<protocol::ActiveSocial>> activeSocial;
    // Out of the room for good (left, closed, put out, a rejoin refused), not
    // away while the connection joins it again: the editors' dialogs close.
    Watched<bool> roomGone;
};

class PracticeViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by start-up")

public:
    // The picker sheets browse `library` and `playlists`; without them no
    // picker opens.
    PracticeViewModels(PracticeSourceInputs inputs, PracticeCommands& commands, Clock& clock,
                       LibrarySource* library = nullptr, PlaylistSource* playlists = nullptr,
                       QObject* parent = nullptr);

    Q_INVOKABLE korvanta::practice::PracticeScreenModel* screen(QObject* owner);
    Q_INVOKABLE korvanta::practice::RoundEditorModel* roundEditor(const QString& roundId, QObject* owner);
    Q_INVOKABLE korvanta::practice::HeatEditorModel* heatEditor(const QString& heatId, QObject* owner);
    Q_INVOKABLE korvanta::practice::SocialEditorModel* socialEditor(const QString& socialId, QObject* owner);
    // The editors' dialogs' models, as the dialog host makes them (owner
    // null: the popup takes them). Null when what they edit is gone.
    DanceCapDialogModel* danceCapDialog(const QString& socialId, const QString& slotId, QObject* owner);
    SocialCapDialogModel* socialCapDialog(const QString& socialId, QObject* owner);
    DanceBpmDialogModel* danceBpmDialog(const QString& socialId, const QString& slotId, QObject* owner);
    // Null when the heat, the reference or its round is gone.
    Q_INVOKABLE korvanta::practice::HeatRefSettingsModel* heatRefSettings(const QString& heatId,
                                                                          const QString& refId,
                                                                          QObject* owner);
    // section: "all", "breakAfter", "fade" or "targetBpm". Null without a card.
    Q_INVOKABLE korvanta::practice::SlotSettingsModel* slotSettings(
        korvanta::practice::SlotCardController* card, const QString& section, QObject* owner);
    // Null when the round is not (or no longer) in the list.
    Q_INVOKABLE korvanta::practice::RoundFadeDialogModel* roundFadeDialog(const QString& roundId,
                                                                          QObject* owner);
    Q_INVOKABLE korvanta::practice::RoundBreakDialogModel* roundBreakDialog(const QString& roundId,
                                                                            QObject* owner);

    // The editors' dialogs open through the window's dialog host, kept with
    // their models: a resize, a reconnect or another selection that rebuilds
    // the editor leaves them open and working. Without a host none opens.
    void setDialogs(DialogHost* dialogs);
    // `kind`: "slot-settings" (card, section), "round-fade" / "round-break"
    // (roundId), "heat-ref-settings" (heatId, refId), "social-cap"
    // (socialId), "dance-bpm" / "dance-cap" (socialId, slotId).
    Q_INVOKABLE void openDialog(const QString& kind, QObject* asker, const QVariantMap& args);
    // A template list's "New …" or "Rename …" prompt. It is this factory's,
    // which lives with the session, not the list's: the room ending with a
    // name half-typed leaves the prompt and its text, and its answer goes to
    // the list that asked, else to the practice page open then, else
    // straight through the commands. A rename closes, saying so, once its
    // template is gone. Opened over the window when there is a dialog host.
    Q_INVOKABLE korvanta::NamePrompt* openTemplatePrompt(korvanta::practice::TemplateListController* list,
                                                         const QString& purpose, const QString& id,
                                                         const QString& title, const QString& hint,
                                                         const QString& initial, QObject* asker);
    // A template's title typed in place on its editor and not committed when
    // the editor went (the room ended under it): offered again in the
    // rename prompt with that text, once the page has gone. Nothing is sent
    // unless the user saves it.
    void offerTitleDraft(TemplateKind kind, const QString& id, const QString& typed);
    // A template list's delete confirmation or menu, with the list as its
    // model.
    Q_INVOKABLE void openWith(const QString& kind, QObject* model, QObject* asker, const QVariantMap& args);

    // The source picker over `host`'s window: a new slot for an editor, a
    // new source for a card (opened at its current source).
    Q_INVOKABLE void pickSlotSource(QQuickItem* host, QObject* target);
    // A dance's new source: a folder or a playlist, never a track.
    Q_INVOKABLE void pickDanceSource(QQuickItem* host, korvanta::practice::SocialEditorModel* editor,
                                     const QString& slotId);
    // The filler picker for the break dialog; its answer replaces the filler.
    Q_INVOKABLE void pickFiller(QQuickItem* host, korvanta::practice::RoundBreakDialogModel* dialog);
    // The same for a heat reference's settings dialog.
    Q_INVOKABLE void pickRefFiller(QQuickItem* host, korvanta::practice::HeatRefSettingsModel* dialog);

private:
    // `current`: the name a rename starts from, said when the template goes.
    NamePrompt* openNamePrompt(TemplateKind kind, TemplateListController* list, const QString& purpose,
                               const QString& id, const QString& title, const QString& hint,
                               const QString& initial, const QString& current, QObject* asker);
    std::optional<QString> templateName(TemplateKind kind, const QString& id) const;
    std::optional<protocol::RoundTemplate> roundNamed(const QString& roundId) const;
    std::optional<protocol::SocialTemplate> socialNamed(const QString& socialId) const;
    std::function<bool()> roundPresent(const std::string& roundId) const;
    // The social, and the dance when `slotId` is given.
    std::function<bool()> socialDancePresent(const QString& socialId, const QString& slotId) const;
    // Once a push no longer holds what the dialog edits (another device
    // deleted it), the dialog closes and `line` says why.
    template <typename Dialog>
    // `line` is asked when the dialog closes: what went may be the template
    // or only the part the dialog edits.
    // `alsoChanges`: a second list what it edits depends on (a heat's round).
    Dialog* closeWhenGone(Dialog* dialog, Notifier* changes, std::function<bool()> present,
                          std::function<QString()> line, Notifier* alsoChanges = nullptr);
    static QCoro::Task<> runPickSource(QPointer<PracticeViewModels> self, QPointer<QQuickItem> host,
                                       QPointer<QObject> target);
    static QCoro::Task<> runPickDanceSource(QPointer<PracticeViewModels> self, QPointer<QQuickItem> host,
                                            QPointer<SocialEditorModel> editor, QString slotId);
    static QCoro::Task<> runPickFiller(QPointer<PracticeViewModels> self, QPointer<QQuickItem> host,
                                       QPointer<RoundBreakDialogModel> dialog);
    static QCoro::Task<> runPickRefFiller(QPointer<PracticeViewModels> self, QPointer<QQuickItem> host,
                                          QPointer<HeatRefSettingsModel> dialog);

    // The list of `kind` on the practice page shown last, if one lives.
    TemplateListController* liveList(TemplateKind kind) const;
    void selectMade(TemplateKind kind, const QString& id);

    PracticeSourceInputs inputs_;
    // The screens made, newest last; gone ones are skipped.
    std::vector<QPointer<PracticeScreenModel>> screens_;
    // Where the user was in the practice area; it outlives every screen.
    PracticeSelection selection_;
    PracticeCommands& commands_;
    Clock& clock_;
    LibrarySource* library_;
    PlaylistSource* playlists_;
    QPointer<DialogHost> dialogs_;
};

}  // namespace korvanta::practice

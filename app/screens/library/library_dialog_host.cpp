#include "library_dialog_host.h"

#include "core/nullable_notifier.h"
#include "platform/clock.h"
#include "ui/dialog_host.h"
#include "ui/library_source_picker_model.h"
#include "ui/name_prompt.h"
#include "ui/route_stack.h"

#include <QCoroSignal>

#include <algorithm>

namespace korvanta::library {

// --- one dialog ---------------------------------------------------------------------

LibraryDialogModel::LibraryDialogModel(QString kind, QString title, RouteStack* routes, QObject* parent)
    : QObject(parent), kind_(std::move(kind)), title_(std::move(title)), routes_(routes) {
    if (routes_) routeId_ = routes_->push(QStringLiteral("library-") + kind_);
}

LibraryDialogModel::~LibraryDialogModel() {
    if (routes_ && routeId_) routes_->remove(routeId_);
}

void LibraryDialogModel::leaveRouteToHost() {
    if (routes_ && routeId_) routes_->remove(routeId_);
    routeId_ = 0;
}

void LibraryDialogModel::finish() {
    if (finished_) return;
    finished_ = true;
    if (routes_ && routeId_) routes_->remove(routeId_);
    routeId_ = 0;
    Q_EMIT closeRequested();
    routeId_ = 0;
    Q_EMIT finished();
}

LibraryConfirmModel::LibraryConfirmModel(Confirmation confirmation, RouteStack* routes, QObject* parent)
    : LibraryDialogModel(QStringLiteral("confirm"), confirmation.title, routes, parent),
      confirmation_(std::move(confirmation)) {}

QString LibraryConfirmModel::confirmLabel() const {
    // However the question named its action, a destructive one says what
    // it costs.
    return confirmation_.destructive ? QStringLiteral("Delete forever") : confirmation_.confirmLabel;
}

void LibraryConfirmModel::confirm() {
    if (isFinished()) return;
    confirmed_ = true;
    finish();
}

LibraryPromptModel::LibraryPromptModel(QString title, QString submitLabel, QString hint, QString initial,
                                       RouteStack* routes, QObject* parent)
    : LibraryDialogModel(QStringLiteral("prompt"), std::move(title), routes, parent),
      submitLabel_(std::move(submitLabel)),
      hint_(std::move(hint)),
      initial_(std::move(initial)) {}

void LibraryPromptModel::submit(const QString& text) {
    if (isFinished()) return;
    answer_ = text.trimmed();
    finish();
}

LibraryCorrectBpmModel::LibraryCorrectBpmModel(const protocol::Track& track, Clock& clock, RouteStack* routes,
                                               QObject* parent)
    : LibraryDialogModel(QStringLiteral("correctBpm"), CorrectBpmModel(track).title(), routes, parent),
      model_(track),
      clock_(clock) {}

void LibraryCorrectBpmModel::setText(const QString& text) {
    if (text == model_.text()) return;
    model_.setText(text);
    Q_EMIT changed();
}

void LibraryCorrectBpmModel::tap() {
    model_.tap(clock_.nowMs());
    Q_EMIT changed();
}

void LibraryCorrectBpmModel::save() {
    if (isFinished() || !model_.canSave()) return;
    // Left as it opened: closes with no answer, as a dismissal does.
    if (const auto bpm = model_.toSave()) answer_ = std::optional<double>(bpm);
    finish();
}

void LibraryCorrectBpmModel::useDetected() {
    if (isFinished() || !model_.offersUseDetected()) return;
    answer_ = std::optional<double>();
    finish();
}

LibraryTargetBpmModel::LibraryTargetBpmModel(TargetBpmModel model, RouteStack* routes, QObject* parent)
    : LibraryDialogModel(QStringLiteral("targetBpm"), model.title(), routes, parent),
      model_(std::move(model)) {}

void LibraryTargetBpmModel::setValue(double value) {
    const double before = model_.value();
    model_.setValue(value);
    if (model_.value() != before) Q_EMIT changed();
}

void LibraryTargetBpmModel::nudge(int delta) {
    setValue(model_.value() + delta);
}

void LibraryTargetBpmModel::save() {
    if (isFinished()) return;
    // Left as it opened: closes with no answer, as a dismissal does.
    if (const auto bpm = model_.toSave()) answer_ = std::optional<double>(bpm);
    finish();
}

void LibraryTargetBpmModel::clear() {
    if (isFinished() || !model_.offersClear()) return;
    answer_ = std::optional<double>();
    finish();
}

LibraryEraseModel::LibraryEraseModel(std::int64_t tracks, std::int64_t folders, RouteStack* routes,
                                     QObject* parent)
    : LibraryDialogModel(QStringLiteral("erase"), QStringLiteral("Erase your entire library?"), routes,
                         parent),
      message_(eraseDialogMessage(tracks, folders)) {}

void LibraryEraseModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    Q_EMIT changed();
}

bool LibraryEraseModel::armed() const {
    return eraseArmed(text_);
}

void LibraryEraseModel::erase() {
    if (isFinished() || !armed()) return;
    confirmed_ = true;
    finish();
}

// --- the host -----------------------------------------------------------------------

class LibraryDialogHost::Question {
public:
    explicit Question(LibraryDialogHost* host) : host_(host) { host->countQuestion(1); }
    ~Question() {
        if (host_) host_->countQuestion(-1);
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

private:
    QPointer<LibraryDialogHost> host_;
};

void LibraryDialogHost::countQuestion(int delta) {
    const bool before = asking();
    questions_ += delta;
    if (asking() != before) Q_EMIT askingChanged();
}

LibraryDialogHost::LibraryDialogHost(Clock& clock, RouteStack* routes, QObject* parent)
    : QObject(parent), clock_(clock), routes_(routes) {}

LibraryDialogHost::~LibraryDialogHost() = default;

LibraryDialogModel* LibraryDialogHost::dialog() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (*it) return *it;
    }
    return nullptr;
}

void LibraryDialogHost::release(LibraryDialogModel* dialog) {
    // Its popup, which still reads it while it closes, lets go of a model
    // that goes.
    dialog->deleteLater();
}

void LibraryDialogHost::setAnchor(QQuickItem* anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    Q_EMIT anchorChanged();
}

namespace {

// The kinds the window's dialog host makes from the library's catalogue.
const char* const kHostedKinds[] = {"confirm",      "prompt",      "correctBpm",  "targetBpm",
                                    "erase",        "folderShare", "importTarget", "importFolder",
                                    "spotifyMode",  "folderTree",  "addToPlaylist"};

QString hostedKind(const QString& kind) {
    return QStringLiteral("library-") + kind;
}

}  // namespace

void LibraryDialogHost::addKinds(DialogHost& kit) {
    const QUrl catalogue(QStringLiteral("qrc:/qt/qml/Korvanta/Library/LibraryPopups.qml"));
    // A dialog lives while its model does: the model is its flow's, which
    // ends with the screen that asked.
    for (const char* kind : kHostedKinds) {
        kit.addKind(hostedKind(QString::fromLatin1(kind)),
                    {catalogue, QString::fromLatin1(kind), DialogHost::Keep::withModel, {}});
    }
    // A menu goes with the button that asked for it.
    kit.addKind(QStringLiteral("library-item-menu"),
                {catalogue, QStringLiteral("itemMenu"), DialogHost::Keep::withAsker, {}});
    kit.addKind(QStringLiteral("library-toolbar-menu"),
                {catalogue, QStringLiteral("toolbarMenu"), DialogHost::Keep::withAsker, {}});
    kit.addKind(QStringLiteral("library-hide-menu"),
                {catalogue, QStringLiteral("hideMenu"), DialogHost::Keep::withAsker, {}});
    kit.addKind(QStringLiteral("library-playlist-menu"),
                {catalogue, QStringLiteral("playlistMenu"), DialogHost::Keep::withAsker, {}});
}

std::function<void()> LibraryDialogHost::closerOfLast() {
    return [dialog = last_] {
        if (dialog && !dialog->isFinished()) dialog->dismiss();
    };
}

QCoro::Task<bool> LibraryDialogHost::show(LibraryDialogModel* dialog) {
    QPointer<LibraryDialogHost> self(this);
    QPointer<LibraryDialogModel> guard(dialog);
    const Question question(this);
    last_ = dialog;
    open_.push_back(guard);
    // On the window's host, also while no screen shows the library (its
    // pane rebuilt, the room reconnecting): the host's route stands for it.
    if (kit_) {
        dialog->leaveRouteToHost();
        if (!kit_->openWith(hostedKind(dialog->kind()), dialog, anchor_, dialog->popupArgs())) dialog->dismiss();
    }
    if (!dialog->isFinished()) co_await qCoro(dialog, &LibraryDialogModel::finished);
    if (!self || !guard) co_return false;
    open_.erase(std::remove(open_.begin(), open_.end(), guard), open_.end());
    co_return true;
}

QCoro::Task<bool> LibraryDialogHost::confirm(Confirmation confirmation) {
    auto* dialog = new LibraryConfirmModel(std::move(confirmation), routes_, this);
    const bool shown = co_await show(dialog);
    if (!shown) co_return false;
    const bool answer = dialog->confirmed();
    release(dialog);
    co_return answer;
}

QCoro::Task<std::optional<QString>> LibraryDialogHost::promptText(QString title, QString submitLabel,
                                                                  QString hint, QString initial) {
    auto* dialog = new LibraryPromptModel(std::move(title), std::move(submitLabel), std::move(hint),
                                          std::move(initial), routes_, this);
    const bool shown = co_await show(dialog);
    if (!shown) co_return std::nullopt;
    auto answer = dialog->answer();
    release(dialog);
    co_return answer;
}

namespace {

QCoro::Task<> answerFromPrompt(LibraryDialogs& dialogs, QPointer<NamePrompt> prompt) {
    auto asking =
        dialogs.promptText(prompt->title(), prompt->submitLabel(), prompt->hint(), prompt->initial());
    // Dismissed meanwhile (its item went): the question closes with it.
    QObject::connect(prompt, &NamePrompt::closeRequested, prompt, [close = dialogs.closerOfLast()] {
        if (close) close();
    });
    const auto name = co_await std::move(asking);
    if (!prompt) co_return;
    if (name)
        prompt->submit(*name);
    else
        prompt->dismiss();
}

}  // namespace

NamePrompt* LibraryDialogs::askOwnName(NamePrompt::Texts texts,
                                       std::function<void(const QString& name)> answered) {
    auto* prompt = NamePrompt::open(nullptr, std::move(texts), std::move(answered), nullptr, nullptr);
    answerFromPrompt(*this, prompt);
    return prompt;
}

NamePrompt* LibraryDialogHost::askOwnName(NamePrompt::Texts texts,
                                          std::function<void(const QString& name)> answered) {
    QObject* keeper = nameKeeper_ ? nameKeeper_.data() : static_cast<QObject*>(this);
    texts.viewName = QStringLiteral("libraryPromptDialog");
    return NamePrompt::open(kit_, std::move(texts), std::move(answered), keeper,
                            anchor_ ? anchor_.data() : nullptr);
}

QCoro::Task<std::optional<PickResult>> LibraryDialogHost::pickFolder(std::vector<protocol::Folder> folders) {
    QPointer<LibraryDialogHost> self(this);
    if (!anchor_) co_return std::nullopt;
    const Question question(this);
    // The sheet browses exactly the folders offered (a moved folder's
    // subtree is already left out), with no tracks and no playlists.
    LibrarySource offered;
    protocol::Library library;
    library.folders = std::move(folders);
    offered.set(std::move(library));
    PlaylistSource noPlaylists;
    auto picking = showLibrarySourcePicker(anchor_, offered, noPlaylists,
                                           LibrarySourcePickerConfig::moveTo(std::nullopt));
    const auto pick = co_await std::move(picking);
    if (!self || !pick) co_return std::nullopt;
    if (const auto* folder = std::get_if<LibrarySourcePickFolder>(&*pick))
        co_return PickResult{folder->folderId};
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::optional<double>>> LibraryDialogHost::correctBpm(protocol::Track track) {
    auto* dialog = new LibraryCorrectBpmModel(track, clock_, routes_, this);
    const bool shown = co_await show(dialog);
    if (!shown) co_return std::nullopt;
    auto answer = dialog->answer();
    release(dialog);
    co_return answer;
}

QCoro::Task<std::optional<std::optional<double>>> LibraryDialogHost::targetBpm(TargetBpmModel model) {
    auto* dialog = new LibraryTargetBpmModel(std::move(model), routes_, this);
    const bool shown = co_await show(dialog);
    if (!shown) co_return std::nullopt;
    auto answer = dialog->answer();
    release(dialog);
    co_return answer;
}

QCoro::Task<std::optional<std::optional<double>>> LibraryDialogHost::trackTargetBpm(protocol::Track track) {
    return targetBpm(TargetBpmModel::forTrack(track));
}

QCoro::Task<std::optional<std::optional<double>>> LibraryDialogHost::folderTargetBpm(
    protocol::Folder folder) {
    return targetBpm(TargetBpmModel::forFolder(folder));
}

QCoro::Task<bool> LibraryDialogHost::eraseLibrary(std::int64_t tracks, std::int64_t folders) {
    auto* dialog = new LibraryEraseModel(tracks, folders, routes_, this);
    const bool shown = co_await show(dialog);
    if (!shown) co_return false;
    const bool answer = dialog->confirmed();
    release(dialog);
    co_return answer;
}

}  // namespace korvanta::library

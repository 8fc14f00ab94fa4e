#pragma once

// One template list of the practice area (rounds, heats or socials) with
// its selection: the rows, the texts of its empty states, and the create,
// rename and delete flows. Nothing is changed locally; the list follows the
// server's pushes, except that a created template is selected.
//
// The prompts and the delete confirmation are the view's: the controller
// asks for them (promptRequested, confirmRequested) and the view answers
// (submitPrompt, confirmDelete). Flows run on after the view is gone only
// as far as their requests go; nothing is shown or selected once the
// controller itself is gone.

#include "core/watched.h"
#include "platform/clock.h"
#include "practice_commands.h"
#include "template_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace korvanta::practice {

enum class TemplateKind { rounds, heats, socials };

// One row's worth of a pushed template, whatever its kind.
struct TemplateEntry {
    QString id;
    QString name;
    QString summary;
};
std::vector<TemplateEntry> roundEntries(const std::vector<protocol::RoundTemplate>& rounds);
std::vector<TemplateEntry> heatEntries(const std::vector<protocol::HeatTemplate>& heats);
std::vector<TemplateEntry> socialEntries(const std::vector<protocol::SocialTemplate>& socials);

class TemplateListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the practice screen's model")
    Q_PROPERTY(TemplateListModel* model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY selectionChanged)
    // The selected id names a template of the list.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    // Set by the view: list and editor side by side.
    Q_PROPERTY(bool twoPane READ twoPane WRITE setTwoPane NOTIFY twoPaneChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    // The kind's icon glyph: timer, dashboard or nightlife.
    Q_PROPERTY(QString iconGlyph READ iconGlyph CONSTANT)
    Q_PROPERTY(bool newOpensMenu READ newOpensMenu CONSTANT)
    Q_PROPERTY(QString emptyListTitle READ emptyListTitle CONSTANT)
    Q_PROPERTY(QString emptyListMessage READ emptyListMessage CONSTANT)
    Q_PROPERTY(QString emptyListAction READ emptyListAction CONSTANT)
    Q_PROPERTY(QString emptyDetailTitle READ emptyDetailTitle NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyDetailMessage READ emptyDetailMessage NOTIFY rowsChanged)
    Q_PROPERTY(QString backTooltip READ backTooltip CONSTANT)
    Q_PROPERTY(QString actionsTooltip READ actionsTooltip CONSTANT)
    // "round", "heat" or "social": which editor the pane builds.
    Q_PROPERTY(QString kindNoun READ kindNoun CONSTANT)
    // Rounds and socials draw the name's coloured tile (rounds with its
    // initials, socials with their icon); heats a plain icon tile.
    Q_PROPERTY(bool colouredTiles READ colouredTiles CONSTANT)
    Q_PROPERTY(bool initialsInTiles READ initialsInTiles CONSTANT)
    // The socials' empty list stands in the regular size, the others compact.
    Q_PROPERTY(bool compactEmptyList READ compactEmptyList CONSTANT)
    // The "New" menu's presets: {name, dances} with the dances joined by " · ".
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)

public:
    TemplateListController(TemplateKind kind, Watched<std::vector<TemplateEntry>> templates,
                           PracticeCommands& commands, Clock& clock, QObject* parent = nullptr);

    TemplateKind kind() const { return kind_; }
    TemplateListModel* model() { return &model_; }
    int count() const { return model_.rowCount(); }
    bool busy() const { return busy_ > 0; }
    const std::optional<QString>& selectedId() const { return selected_; }
    QString selectedIdText() const { return selected_.value_or(QString()); }
    bool hasSelection() const;
    QString selectedName() const;
    bool twoPane() const { return twoPane_; }
    void setTwoPane(bool twoPane);

    QString title() const;
    QString iconGlyph() const;
    bool newOpensMenu() const { return kind_ == TemplateKind::rounds; }
    QString emptyListTitle() const;
    QString emptyListMessage() const;
    QString emptyListAction() const;
    QString emptyDetailTitle() const;
    QString emptyDetailMessage() const;
    QString backTooltip() const;
    QString actionsTooltip() const;
    QString kindNoun() const;
    // "round", "heat" or "social".
    static QString nounOf(TemplateKind kind);
    bool colouredTiles() const { return kind_ != TemplateKind::heats; }
    bool initialsInTiles() const { return kind_ == TemplateKind::rounds; }
    bool compactEmptyList() const { return kind_ != TemplateKind::socials; }
    QVariantList presets() const;

    // A row tapped, or the back bar (an empty id: nothing selected).
    Q_INVOKABLE void select(const QString& id);
    Q_INVOKABLE void back();
    void setSelection(std::optional<QString> id);

    // Signed out: nothing opens.
    Q_INVOKABLE void requestCreate();
    Q_INVOKABLE void requestRename(const QString& id);
    Q_INVOKABLE void requestDelete(const QString& id);
    // The prompt's answer: the text, or null when cancelled.
    Q_INVOKABLE void submitPrompt(const QString& purpose, const QString& id, const QVariant& result);
    Q_INVOKABLE void confirmDelete(const QString& id);
    // What a prompt or confirmation open on a template gone (templateGone)
    // says as it closes.
    Q_INVOKABLE void sayDeletedElsewhere(const QString& name);
    // Rounds only: a preset of the "New" menu, by its place in the menu.
    Q_INVOKABLE void createFromPreset(int index);

    // A prompt's answer whose list went while it was open (the room ended
    // under it): the same request through the session's commands, and
    // `made` gets a created template's id to select where the user is now.
    static void submitWithoutList(PracticeCommands& commands, TemplateKind kind, const QString& purpose,
                                  const QString& id, const QString& name,
                                  std::function<void(const QString& id)> made);

Q_SIGNALS:
    void rowsChanged();
    void busyChanged();
    void selectionChanged();
    void twoPaneChanged();
    // purpose: "create" or "rename" (with the template's id).
    void promptRequested(const QString& purpose, const QString& id, const QString& title, const QString& hint,
                         const QString& initial);
    void confirmRequested(const QString& id, const QString& title, const QString& message);
    // A push without this template (deleted here or on another device): a
    // prompt or confirmation still open on it closes.
    void templateGone(const QString& id, const QString& name);

private:
    void refresh();
    void scheduleFirstTemplate();
    void setBusy(bool on);
    const TemplateEntry* entry(const QString& id) const;

    // `self` may be gone, or null from the start; `made` is asked when it is.
    static QCoro::Task<> runCreate(PracticeCommands& commands, TemplateKind kind,
                                   QPointer<TemplateListController> self, QString name,
                                   std::function<void(const QString& id)> made);
    static QCoro::Task<> runRename(PracticeCommands& commands, TemplateKind kind, QString id, QString name);
    static QCoro::Task<> runDelete(QPointer<TemplateListController> self, QString id);
    static QCoro::Task<> runPreset(QPointer<TemplateListController> self, int index);

    TemplateKind kind_;
    Watched<std::vector<TemplateEntry>> templates_;
    PracticeCommands& commands_;
    Clock& clock_;
    TemplateListModel model_;
    std::vector<TemplateEntry> entries_;
    std::optional<QString> selected_;
    bool twoPane_ = false;
    int busy_ = 0;
    TimerHandle firstTemplate_;
};

}  // namespace korvanta::practice

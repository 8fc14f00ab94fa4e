#pragma once

#include "account_commands.h"
#include "core/watched.h"
#include "protocol/server_messages.h"
#include "ui/dialog_route.h"
#include "ui/keyed_list_model.h"
#include "ui/snack_bar_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvanta::account {

// The theme colours offered, the first being the default.
inline constexpr std::array<std::uint32_t, 13> kThemePalette{
    0xFF4C1D95u, 0xFF7C3AEDu, 0xFFA855F7u, 0xFFEC4899u, 0xFFEF4444u, 0xFFF97316u, 0xFFF59E0Bu,
    0xFF84CC16u, 0xFF10B981u, 0xFF14B8A6u, 0xFF06B6D4u, 0xFF3B82F6u, 0xFF6366F1u};

// The swatch carrying the check mark, or -1 for a colour outside the palette.
int selectedSwatch(std::optional<std::int64_t> themeColor);
// The delete prompt's answer confirms only as DELETE, in any case and with
// surrounding blanks.
bool deleteConfirmed(const std::optional<QString>& answer);

inline const QString kExportFileName = QStringLiteral("lumora-account-export.json");

struct ThemeSwatch {
    std::uint32_t argb = 0;
    bool selected = false;
    bool operator==(const ThemeSwatch&) const = default;
};

// The palette's swatches; a new theme colour moves the check mark by
// changing two rows.
class ThemeSwatchModel : public KeyedListModel<ThemeSwatch> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the profile view model")
public:
    enum Role { ColorRole = Qt::UserRole + 1, SelectedRole };
    explicit ThemeSwatchModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void select(std::optional<std::int64_t> themeColor);
};

// The profile sheet. Its own flows (export, sign out everywhere, delete)
// run here; the dialogs they end in are signals, shown only while the
// sheet is open. It belongs to the sheet and is the sheet's route.
class ProfileViewModel : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY userChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY userChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY userChanged)
    Q_PROPERTY(korvanta::account::ThemeSwatchModel* swatches READ swatches CONSTANT)
    Q_PROPERTY(QString updateLabel READ updateLabel NOTIFY updateChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
public:
    struct Inputs {
        Watched<std::optional<protocol::User>> user;
        Watched<std::optional<std::int64_t>> themeColor;
        // The version of an available update.
        Watched<std::optional<QString>> availableUpdate;
        Watched<QString> httpBase;
        // True while the account's REST client is there.
        Watched<bool> accountReachable;
        std::optional<QString> appVersion;
        // Where the export is written.
        QString documentsFolder;
        // What lives with the session says the export's result once the
        // sheet that asked for it has closed; none: not said.
        std::function<void(const QString& text, AppToast tone)> notice = {};
    };

    ProfileViewModel(Inputs inputs, AccountCommands& commands, RouteStack* routes, QObject* sheet = nullptr);

    bool signedIn() const { return user().has_value(); }
    QString displayName() const;
    QString pictureUrl() const;
    bool isAdmin() const;
    QString statusLine() const;
    ThemeSwatchModel* swatches() { return &swatches_; }
    QString updateLabel() const;
    QString versionText() const;

public Q_SLOTS:
    void pickSwatch(int index);
    void openAdminPanel();
    void openLegal(const QString& page);
    void downloadMyData();
    // Called after "Sign out everywhere" was confirmed.
    void signOutEverywhere();
    // Called with the prompt's answer, or nothing when it was cancelled.
    void deleteAccount(const QVariant& answer);
    // "Disconnect": the sheet closes and this device signs out at once.
    void signOutHere();
    void copyPath(const QString& path);

Q_SIGNALS:
    void userChanged();
    void updateChanged();
    void infoDialog(const QString& title, const QString& message);
    void exportSaved(const QString& path);

private:
    std::optional<protocol::User> user() const { return in_.user(); }
    static QCoro::Task<> runExport(QPointer<ProfileViewModel> self);
    static QCoro::Task<> runSignOutEverywhere(QPointer<ProfileViewModel> self);
    static QCoro::Task<> runDelete(QPointer<ProfileViewModel> self);
    static std::optional<QString> writeExport(const QString& folder, const QString& text);

    Inputs in_;
    AccountCommands& commands_;
    ThemeSwatchModel swatches_;
};

}  // namespace korvanta::account

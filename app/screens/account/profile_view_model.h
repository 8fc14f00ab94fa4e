#pragma once

#include "account_ports.h"
#include "core/notifier.h"
#include "protocol/server_messages.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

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

// The profile menu pill and its sheet. The sheet's own flows (export, sign
// out everywhere, delete) run here; the dialogs they end in are signals.
class ProfileViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY changed)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString menuTooltip READ menuTooltip NOTIFY changed)
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)
    Q_PROPERTY(QString updateLabel READ updateLabel NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool sheetOpen READ sheetOpen WRITE setSheetOpen NOTIFY changed)
public:
    struct Dependencies {
        std::function<std::optional<protocol::User>()> user;
        Notifier* userChanged = nullptr;
        std::function<std::optional<std::int64_t>()> themeColor = {};
        Notifier* themeColorChanged = nullptr;
        std::function<void(std::uint32_t)> setThemeColor = {};
        std::function<std::optional<QString>()> availableUpdate = {};
        Notifier* updateChanged = nullptr;
        std::optional<QString> appVersion = {};
        std::function<QString()> httpBase = {};
        std::function<bool(const QUrl&)> openBrowser = {};
        std::function<QString()> documentsFolder = {};
        AccountBackend* account = nullptr;
        Clipboard* clipboard = nullptr;
        // Signs this device out and returns to the sign-in form.
        std::function<void()> disconnect = {};
    };

    explicit ProfileViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool signedIn() const { return user().has_value(); }
    QString displayName() const;
    QString pictureUrl() const;
    bool isAdmin() const;
    QString statusLine() const;
    QString menuTooltip() const;
    QVariantList swatches() const;
    QString updateLabel() const;
    QString versionText() const;
    bool sheetOpen() const { return sheetOpen_; }
    void setSheetOpen(bool open);

    Q_INVOKABLE bool showsName(double windowWidth) const { return windowWidth >= 600.0; }
    Q_INVOKABLE bool deleteWordConfirms(const QString& answer) const { return deleteConfirmed(answer); }

public Q_SLOTS:
    void pickSwatch(int index);
    void openAdminPanel();
    void openLegal(const QString& page);
    void downloadMyData();
    // Called after "Sign out everywhere" was confirmed.
    void signOutEverywhere();
    // Called with the prompt's answer, or nothing when it was cancelled.
    void deleteAccount(const QVariant& answer);
    // "Disconnect": this device signs out at once.
    void signOutHere();
    void copyPath(const QString& path);

Q_SIGNALS:
    void changed();
    void infoDialog(const QString& title, const QString& message);
    void exportSaved(const QString& path);
    void closeSheet();

private:
    std::optional<protocol::User> user() const { return deps_.user ? deps_.user() : std::nullopt; }
    static QCoro::Task<> runExport(QPointer<ProfileViewModel> self);
    static QCoro::Task<> runSignOutEverywhere(QPointer<ProfileViewModel> self);
    static QCoro::Task<> runDelete(QPointer<ProfileViewModel> self);
    std::optional<QString> writeExport(const QString& text) const;

    Dependencies deps_;
    bool sheetOpen_ = false;
};

}  // namespace korvanta::account

#include "profile_view_model.h"

#include "protocol/humanize_error.h"

#include <QColor>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>

#include <exception>

namespace korvanta::account {

int selectedSwatch(std::optional<std::int64_t> themeColor) {
    const auto color = static_cast<std::uint32_t>(themeColor.value_or(kThemePalette.front()));
    for (std::size_t i = 0; i < kThemePalette.size(); ++i) {
        if (kThemePalette[i] == color) return static_cast<int>(i);
    }
    return -1;
}

bool deleteConfirmed(const std::optional<QString>& answer) {
    return answer && answer->trimmed().toUpper() == QLatin1String("DELETE");
}

ProfileViewModel::ProfileViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {
    for (Notifier* source : {deps_.userChanged, deps_.themeColorChanged, deps_.updateChanged}) {
        if (source) connect(source, &Notifier::changed, this, &ProfileViewModel::changed);
    }
    if (!deps_.documentsFolder) {
        deps_.documentsFolder = [] {
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        };
    }
}

QString ProfileViewModel::displayName() const {
    const auto u = user();
    return u ? QString::fromStdString(u->displayName) : QString();
}

QString ProfileViewModel::pictureUrl() const {
    const auto u = user();
    return u && u->pictureUrl ? QString::fromStdString(*u->pictureUrl) : QString();
}

bool ProfileViewModel::isAdmin() const {
    const auto u = user();
    return u && u->admin();
}

QString ProfileViewModel::statusLine() const {
    return isAdmin() ? QStringLiteral("Signed in · Admin") : QStringLiteral("Signed in");
}

QString ProfileViewModel::menuTooltip() const {
    return QStringLiteral("Profile (%1)").arg(displayName());
}

QVariantList ProfileViewModel::swatches() const {
    const int selected = selectedSwatch(deps_.themeColor ? deps_.themeColor() : std::nullopt);
    QVariantList list;
    for (std::size_t i = 0; i < kThemePalette.size(); ++i) {
        list.push_back(
            QVariantMap{{QStringLiteral("color"), QColor::fromRgba(kThemePalette[i]).name(QColor::HexArgb)},
                        {QStringLiteral("selected"), static_cast<int>(i) == selected}});
    }
    return list;
}

QString ProfileViewModel::updateLabel() const {
    const auto version = deps_.availableUpdate ? deps_.availableUpdate() : std::nullopt;
    return version ? QStringLiteral("Update to %1").arg(*version) : QString();
}

QString ProfileViewModel::versionText() const {
    return deps_.appVersion ? QStringLiteral("Korvanta %1").arg(*deps_.appVersion) : QString();
}

void ProfileViewModel::setSheetOpen(bool open) {
    if (open == sheetOpen_) return;
    sheetOpen_ = open;
    Q_EMIT changed();
}

void ProfileViewModel::pickSwatch(int index) {
    if (index < 0 || index >= static_cast<int>(kThemePalette.size()) || !deps_.setThemeColor) return;
    deps_.setThemeColor(kThemePalette[static_cast<std::size_t>(index)]);
}

void ProfileViewModel::openAdminPanel() {
    // The admin page signs the user in by itself: the address carries no
    // token and no user id.
    if (deps_.openBrowser && deps_.httpBase)
        deps_.openBrowser(QUrl(deps_.httpBase() + QStringLiteral("/admin")));
}

void ProfileViewModel::openLegal(const QString& page) {
    if (!deps_.openBrowser || !deps_.httpBase) return;
    const QUrl url(deps_.httpBase() + QLatin1Char('/') + page, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return;
    deps_.openBrowser(url);
}

void ProfileViewModel::downloadMyData() {
    runExport(this);
}
void ProfileViewModel::signOutEverywhere() {
    runSignOutEverywhere(this);
}

void ProfileViewModel::deleteAccount(const QVariant& answer) {
    const std::optional<QString> text =
        answer.isValid() && !answer.isNull() ? std::optional<QString>(answer.toString()) : std::nullopt;
    if (!deleteConfirmed(text)) return;
    runDelete(this);
}

void ProfileViewModel::signOutHere() {
    Q_EMIT closeSheet();
    if (deps_.disconnect) deps_.disconnect();
}

void ProfileViewModel::copyPath(const QString& path) {
    if (deps_.clipboard) deps_.clipboard->setText(path);
}

std::optional<QString> ProfileViewModel::writeExport(const QString& text) const {
    const QString folder = deps_.documentsFolder ? deps_.documentsFolder() : QString();
    if (folder.isEmpty()) return std::nullopt;
    const QString path = QDir(folder).filePath(kExportFileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return std::nullopt;
    }
    if (!file.commit()) return std::nullopt;
    return path;
}

QCoro::Task<> ProfileViewModel::runExport(QPointer<ProfileViewModel> self) {
    if (!self || !self->deps_.account || !self->deps_.account->signedIn()) co_return;
    AccountBackend& account = *self->deps_.account;
    QString text;
    std::exception_ptr failure;
    try {
        text = co_await account.exportData();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        if (self->sheetOpen_) {
            Q_EMIT self->infoDialog(QStringLiteral("Couldn't export your data"),
                                    QString::fromStdString(protocol::humanizeError(failure)));
        }
        co_return;
    }
    const auto path = self->writeExport(text);
    if (!self->sheetOpen_) co_return;
    if (!path) {
        if (self->deps_.clipboard) self->deps_.clipboard->setText(text);
        Q_EMIT self->infoDialog(
            QStringLiteral("Your data was copied"),
            QStringLiteral("We couldn’t write a file here, so your data was copied to the "
                           "clipboard."));
        co_return;
    }
    Q_EMIT self->exportSaved(*path);
}

QCoro::Task<> ProfileViewModel::runSignOutEverywhere(QPointer<ProfileViewModel> self) {
    if (!self || !self->deps_.account || !self->deps_.account->signedIn()) co_return;
    AccountBackend& account = *self->deps_.account;
    const auto disconnect = self->deps_.disconnect;
    std::exception_ptr failure;
    try {
        co_await account.signOutEverywhere();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self && self->sheetOpen_) {
            Q_EMIT self->infoDialog(QStringLiteral("Couldn't sign out"),
                                    QString::fromStdString(protocol::humanizeError(failure)));
        }
        co_return;
    }
    if (self && self->sheetOpen_) Q_EMIT self->closeSheet();
    // Signed out everywhere: this device follows even when the sheet is gone.
    if (disconnect) disconnect();
}

QCoro::Task<> ProfileViewModel::runDelete(QPointer<ProfileViewModel> self) {
    if (!self || !self->deps_.account || !self->deps_.account->signedIn()) co_return;
    AccountBackend& account = *self->deps_.account;
    const auto disconnect = self->deps_.disconnect;
    std::exception_ptr failure;
    try {
        co_await account.deleteAccount();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self && self->sheetOpen_) {
            Q_EMIT self->infoDialog(QStringLiteral("Couldn't delete account"),
                                    QString::fromStdString(protocol::humanizeError(failure)));
        }
        co_return;
    }
    if (self && self->sheetOpen_) Q_EMIT self->closeSheet();
    if (disconnect) disconnect();
}

}  // namespace korvanta::account

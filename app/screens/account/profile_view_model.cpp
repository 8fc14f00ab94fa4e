#include "profile_view_model.h"

#include "protocol/humanize_error.h"
#include "ui/typed_confirmation.h"

#include <QDir>
#include <QSaveFile>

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
    return answer && typedWordConfirms(*answer, QStringLiteral("DELETE"), true);
}

// --- ThemeSwatchModel ---------------------------------------------------------

ThemeSwatchModel::ThemeSwatchModel(QObject* parent) : KeyedListModel(parent) {
    select(std::nullopt);
}

QVariant ThemeSwatchModel::data(const QModelIndex& index, int role) const {
    const ThemeSwatch* swatch = rowAt(index);
    if (!swatch) return {};
    switch (role) {
        case ColorRole:
            return QColor::fromRgba(swatch->argb);
        case SelectedRole:
            return swatch->selected;
        default:
            return {};
    }
}

QHash<int, QByteArray> ThemeSwatchModel::roleNames() const {
    return {{ColorRole, "swatchColor"}, {SelectedRole, "selected"}};
}

void ThemeSwatchModel::select(std::optional<std::int64_t> themeColor) {
    const int selected = selectedSwatch(themeColor);
    std::vector<ThemeSwatch> next;
    for (std::size_t i = 0; i < kThemePalette.size(); ++i)
        next.push_back({kThemePalette[i], static_cast<int>(i) == selected});
    replaceRows(
        std::move(next), [](const ThemeSwatch& s) { return s.argb; },
        [](const ThemeSwatch& a, const ThemeSwatch& b) { return a == b; });
}

// --- ProfileViewModel -----------------------------------------------------------

ProfileViewModel::ProfileViewModel(Inputs inputs, AccountCommands& commands, RouteStack* routes,
                                   QObject* sheet)
    : DialogRoute(routes, QStringLiteral("profile-sheet"), sheet),
      in_(std::move(inputs)),
      commands_(commands) {
    swatches_.select(in_.themeColor());
    if (in_.user.changes) connect(in_.user.changes, &Notifier::changed, this, &ProfileViewModel::userChanged);
    if (in_.themeColor.changes)
        connect(in_.themeColor.changes, &Notifier::changed, this,
                [this] { swatches_.select(in_.themeColor()); });
    if (in_.availableUpdate.changes)
        connect(in_.availableUpdate.changes, &Notifier::changed, this, &ProfileViewModel::updateChanged);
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

QString ProfileViewModel::updateLabel() const {
    const auto version = in_.availableUpdate();
    return version ? QStringLiteral("Update to %1").arg(*version) : QString();
}

QString ProfileViewModel::versionText() const {
    return in_.appVersion ? QStringLiteral("Korvanta %1").arg(*in_.appVersion) : QString();
}

void ProfileViewModel::pickSwatch(int index) {
    if (index < 0 || index >= static_cast<int>(kThemePalette.size())) return;
    commands_.setThemeColor(kThemePalette[static_cast<std::size_t>(index)]);
}

void ProfileViewModel::openAdminPanel() {
    // The admin page signs the user in by itself: the address carries no
    // token and no user id. Leading elsewhere, the sheet closes first.
    close();
    commands_.openBrowser(QUrl(in_.httpBase() + QStringLiteral("/admin")));
}

void ProfileViewModel::openLegal(const QString& page) {
    const QUrl url(in_.httpBase() + QLatin1Char('/') + page, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return;
    commands_.openBrowser(url);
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
    close();
    commands_.signOut();
}

void ProfileViewModel::copyPath(const QString& path) {
    commands_.copyText(path);
}

std::optional<QString> ProfileViewModel::writeExport(const QString& folder, const QString& text) {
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
    if (!self || !self->in_.accountReachable()) co_return;
    AccountCommands& commands = self->commands_;
    // Fixed as it starts: the export is the user's whether or not the sheet
    // stays, and its result is said where the user is when it comes.
    const QString folder = self->in_.documentsFolder;
    const auto notice = self->in_.notice;
    QString text;
    std::exception_ptr failure;
    try {
        text = co_await commands.exportData();
    } catch (...) {
        failure = std::current_exception();
    }
    const bool sheetOpen = self && self->isOpen();
    const auto say = [&](const QString& title, const QString& message, AppToast tone) {
        if (sheetOpen) {
            Q_EMIT self->infoDialog(title, message);
        } else if (notice) {
            notice(title + QStringLiteral(": ") + message, tone);
        }
    };
    if (failure) {
        say(QStringLiteral("Couldn't export your data"),
            QString::fromStdString(protocol::humanizeError(failure)), AppToast::error);
        co_return;
    }
    const auto path = writeExport(folder, text);
    if (!path) {
        commands.copyText(text);
        say(QStringLiteral("Your data was copied"),
            QStringLiteral("We couldn’t write a file here, so your data was copied to the clipboard."),
            AppToast::info);
        co_return;
    }
    if (sheetOpen) {
        Q_EMIT self->exportSaved(*path);
    } else if (notice) {
        notice(QStringLiteral("Your data was saved to your documents folder as %1.").arg(kExportFileName),
               AppToast::info);
    }
}

QCoro::Task<> ProfileViewModel::runSignOutEverywhere(QPointer<ProfileViewModel> self) {
    if (!self || !self->in_.accountReachable()) co_return;
    AccountCommands& commands = self->commands_;
    std::exception_ptr failure;
    try {
        co_await commands.signOutEverywhere();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self && self->isOpen()) {
            Q_EMIT self->infoDialog(QStringLiteral("Couldn't sign out"),
                                    QString::fromStdString(protocol::humanizeError(failure)));
        }
        co_return;
    }
    if (self) self->close();
    // Signed out everywhere: this device follows even when the sheet is gone.
    commands.signOut();
}

QCoro::Task<> ProfileViewModel::runDelete(QPointer<ProfileViewModel> self) {
    if (!self || !self->in_.accountReachable()) co_return;
    AccountCommands& commands = self->commands_;
    std::exception_ptr failure;
    try {
        co_await commands.deleteAccount();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self && self->isOpen()) {
            Q_EMIT self->infoDialog(QStringLiteral("Couldn't delete account"),
                                    QString::fromStdString(protocol::humanizeError(failure)));
        }
        co_return;
    }
    if (self) self->close();
    commands.signOut();
}

}  // namespace korvanta::account

#pragma once

#include "account_ports.h"
#include "core/nullable_notifier.h"
#include "protocol/library.h"
#include "services/api/sharing_api.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <optional>

namespace korvanta {

class RoomNotifier;

namespace account {

// Rows of a folder grant list: {folderId, name, depth, indent, level}
// with level 0 off, 1 read, 2 write.
QVariantList folderRows(const protocol::Library* library, const std::vector<FolderShareGrant>& grants);

// One loaded part of the sharing page: a load, a busy flag and an error.
// A change is one call followed by a fresh load; a failed change keeps what
// is shown and says why.
class SharingPart : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    using QObject::QObject;
    bool loading() const { return loading_; }
    QString loadError() const { return loadError_.value_or(QString()); }
    bool busy() const { return busy_; }
    QString errorText() const { return error_.value_or(QString()); }

Q_SIGNALS:
    void changed();
    // A load finished with settings.
    void loaded();

protected:
    using Action = std::function<QCoro::Task<>()>;
    static QCoro::Task<> runMutation(QPointer<SharingPart> self, Action action);
    virtual void refresh() = 0;

    bool loading_ = false;
    std::optional<QString> loadError_;
    bool busy_ = false;
    std::optional<QString> error_;
    std::uint64_t generation_ = 0;
};

// The room override of the sharing page, made anew after every profile load.
class RoomShareSectionViewModel : public SharingPart {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sharing page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(bool write READ write NOTIFY changed)
    Q_PROPERTY(QString useProfileSubtitle READ useProfileSubtitle CONSTANT)
    Q_PROPERTY(QVariantList folders READ folders NOTIFY changed)
    Q_PROPERTY(bool hasFolders READ hasFolders NOTIFY changed)
public:
    RoomShareSectionViewModel(SharingBackend& sharing, const NullableNotifier<protocol::Library>& library,
                              QString roomId, QString roomName, ShareScope profileScope,
                              QObject* parent = nullptr);
    QString title() const { return QStringLiteral("In this room: ") + roomName_; }
    const QString& roomId() const { return roomId_; }
    int mode() const {
        return static_cast<int>(settings_ ? settings_->override_.mode : ShareMode::useProfile);
    }
    bool write() const { return settings_ && settings_->override_.write; }
    QString useProfileSubtitle() const;
    QVariantList folders() const;
    bool hasFolders() const;
    const std::optional<RoomShareSettings>& settings() const { return settings_; }

public Q_SLOTS:
    void setMode(int mode);
    void setWrite(bool write);
    void setFolderLevel(const QString& folderId, int level);

protected:
    void refresh() override;

private:
    static QCoro::Task<> load(QPointer<RoomShareSectionViewModel> self, std::uint64_t generation);
    SharingBackend& sharing_;
    const NullableNotifier<protocol::Library>& library_;
    QString roomId_;
    QString roomName_;
    ShareScope profileScope_;
    std::optional<RoomShareSettings> settings_;
};

// The "Library sharing" page.
class ShareSettingsViewModel : public SharingPart {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool signedOut READ signedOut NOTIFY changed)
    Q_PROPERTY(bool hasSettings READ hasSettings NOTIFY changed)
    Q_PROPERTY(int scope READ scope NOTIFY changed)
    Q_PROPERTY(bool writeDefault READ writeDefault NOTIFY changed)
    Q_PROPERTY(QVariantList folders READ folders NOTIFY changed)
    Q_PROPERTY(bool hasFolders READ hasFolders NOTIFY changed)
    Q_PROPERTY(RoomShareSectionViewModel* roomSection READ roomSection NOTIFY roomSectionChanged)
public:
    struct Dependencies {
        SharingBackend& sharing;
        // Announces sign-in and sign-out.
        Notifier* sharingChanged = nullptr;
        RoomNotifier& room;
        const NullableNotifier<protocol::Library>& library;
    };
    explicit ShareSettingsViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool signedOut() const { return !deps_.sharing.signedIn(); }
    bool hasSettings() const { return settings_.has_value() && !signedOut(); }
    int scope() const { return static_cast<int>(settings_ ? settings_->defaults.scope : ShareScope::none); }
    bool writeDefault() const { return settings_ && settings_->defaults.writeDefault; }
    QVariantList folders() const;
    bool hasFolders() const;
    RoomShareSectionViewModel* roomSection() const { return section_; }
    const std::optional<ProfileShareSettings>& settings() const { return settings_; }

public Q_SLOTS:
    void chooseScope(int scope);
    void setWriteDefault(bool write);
    void setFolderLevel(const QString& folderId, int level);

Q_SIGNALS:
    void roomSectionChanged();

protected:
    void refresh() override;

private:
    static QCoro::Task<> load(QPointer<ShareSettingsViewModel> self, std::uint64_t generation);
    void rebuildSection();

    Dependencies deps_;
    std::optional<ProfileShareSettings> settings_;
    QPointer<RoomShareSectionViewModel> section_;
};

}  // namespace account
}  // namespace korvanta

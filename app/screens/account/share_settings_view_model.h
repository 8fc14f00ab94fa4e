#pragma once

#include "account_commands.h"
#include "core/embedded_name.h"
#include "core/watched.h"
#include "protocol/library.h"
#include "protocol/room.h"
#include "services/api/sharing_api.h"
#include "ui/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvanta::account {

// One folder of a grant list: its place in the tree and its level, 0 off,
// 1 read, 2 write.
struct FolderGrantRow {
    QString folderId;
    QString name;
    int depth = 0;
    double indent = 0;
    int level = 0;
    bool operator==(const FolderGrantRow&) const = default;
};

// The rows of a grant list, in tree order.
std::vector<FolderGrantRow> folderGrantRows(const protocol::Library* library,
                                            const std::vector<FolderShareGrant>& grants);

// A grant list's rows keyed by folder id: a reload that changes one level
// changes one row.
class FolderGrantListModel : public KeyedListModel<FolderGrantRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a sharing view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { FolderIdRole = Qt::UserRole + 1, NameRole, DepthRole, IndentRole, LevelRole };
    using KeyedListModel::KeyedListModel;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }
    void setRows(std::vector<FolderGrantRow> rows);

Q_SIGNALS:
    void countChanged();
};

// What the sharing page follows.
struct SharingInputs {
    // True while the sharing REST client is there (someone is signed in).
    Watched<bool> signedIn;
    Watched<std::shared_ptr<const protocol::Room>> room;
    Watched<std::shared_ptr<const protocol::Library>> library;
    // Says a change's refusal where the user is, when the page that asked
    // has gone by the answer (its room ended); lives with the session.
    std::function<void(const QString& text)> saidElsewhere = {};
};

// One loaded part of the sharing page: a load, a busy flag and an error.
// A change is one call followed by a fresh load; a failed change keeps what
// is shown and says why.
class SharingPart : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changeChanged)
    Q_PROPERTY(bool hasFolders READ hasFolders NOTIFY foldersChanged)
    // While specific folders are chosen the grants show: the folder rows,
    // or the empty box in their place when there is no folder.
    Q_PROPERTY(bool grantsShown READ grantsShown NOTIFY foldersChanged)
    Q_PROPERTY(bool folderListShown READ folderListShown NOTIFY foldersChanged)
    Q_PROPERTY(bool emptyFoldersShown READ emptyFoldersShown NOTIFY foldersChanged)
    Q_PROPERTY(korvanta::account::FolderGrantListModel* folders READ folders CONSTANT)
public:
    SharingPart(SharingInputs inputs, AccountCommands& commands, QObject* parent);
    bool loading() const { return loading_; }
    QString loadError() const { return loadError_.value_or(QString()); }
    bool busy() const { return busy_; }
    QString errorText() const { return error_.value_or(QString()); }
    // The library has a folder to list.
    bool hasFolders() const;
    bool grantsShown() const { return specificFolders(); }
    bool folderListShown() const { return specificFolders() && hasFolders(); }
    bool emptyFoldersShown() const { return specificFolders() && !hasFolders(); }
    FolderGrantListModel* folders() { return &folders_; }

Q_SIGNALS:
    // The load started or ended.
    void loadChanged();
    // A change started or ended.
    void changeChanged();
    void foldersChanged();
    // A load finished with settings.
    void loaded();

protected:
    using Action = std::function<QCoro::Task<>()>;
    static QCoro::Task<> runMutation(QPointer<SharingPart> self, Action action);
    virtual void refresh() = 0;
    // The grants the rows show; none before a load.
    virtual const std::vector<FolderShareGrant>* grants() const = 0;
    // Specific folders are chosen: the grant list is part of the page.
    virtual bool specificFolders() const = 0;
    void rebuildFolders();

    SharingInputs in_;
    AccountCommands& commands_;
    bool loading_ = false;
    std::optional<QString> loadError_;
    bool busy_ = false;
    std::optional<QString> error_;
    std::uint64_t generation_ = 0;
    FolderGrantListModel folders_;
};

// The room override of the sharing page, made anew after every profile load.
class RoomShareSectionViewModel : public SharingPart {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sharing page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int mode READ mode NOTIFY settingsChanged)
    Q_PROPERTY(bool write READ write NOTIFY settingsChanged)
    // The mode options show once loaded without a failure.
    Q_PROPERTY(bool optionsShown READ optionsShown NOTIFY loadChanged)
    Q_PROPERTY(QString useProfileSubtitle READ useProfileSubtitle CONSTANT)
public:
    RoomShareSectionViewModel(SharingInputs inputs, AccountCommands& commands, QString roomId,
                              QString roomName, ShareScope profileScope, QObject* parent = nullptr);
    QString title() const { return QStringLiteral("In this room: ") + embeddedName(roomName_); }
    const QString& roomId() const { return roomId_; }
    int mode() const {
        return static_cast<int>(settings_ ? settings_->override_.mode : ShareMode::useProfile);
    }
    bool write() const { return settings_ && settings_->override_.write; }
    QString useProfileSubtitle() const;
    bool optionsShown() const { return !loading_ && !loadError_; }
    const std::optional<RoomShareSettings>& settings() const { return settings_; }

public Q_SLOTS:
    void setMode(int mode);
    void setWrite(bool write);
    void setFolderLevel(const QString& folderId, int level);

Q_SIGNALS:
    void settingsChanged();

protected:
    void refresh() override;
    const std::vector<FolderShareGrant>* grants() const override {
        return settings_ ? &settings_->folderGrants : nullptr;
    }
    bool specificFolders() const override {
        return settings_ && settings_->override_.mode == ShareMode::specific;
    }

private:
    static QCoro::Task<> load(QPointer<RoomShareSectionViewModel> self, std::uint64_t generation);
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
    Q_PROPERTY(bool signedOut READ signedOut NOTIFY settingsChanged)
    Q_PROPERTY(bool hasSettings READ hasSettings NOTIFY settingsChanged)
    Q_PROPERTY(int scope READ scope NOTIFY settingsChanged)
    Q_PROPERTY(bool writeDefault READ writeDefault NOTIFY settingsChanged)
    // What the page shows: the progress while a load runs, the load's
    // failure, or the settings.
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY loadChanged)
    Q_PROPERTY(bool loadErrorShown READ loadErrorShown NOTIFY loadChanged)
    Q_PROPERTY(bool settingsShown READ settingsShown NOTIFY loadChanged)
    Q_PROPERTY(
        korvanta::account::RoomShareSectionViewModel* roomSection READ roomSection NOTIFY roomSectionChanged)
public:
    ShareSettingsViewModel(SharingInputs inputs, AccountCommands& commands, QObject* parent = nullptr);

    bool signedOut() const { return !in_.signedIn(); }
    bool hasSettings() const { return settings_.has_value() && !signedOut(); }
    int scope() const { return static_cast<int>(settings_ ? settings_->defaults.scope : ShareScope::none); }
    bool writeDefault() const { return settings_ && settings_->defaults.writeDefault; }
    bool progressShown() const { return !signedOut() && loading_; }
    bool loadErrorShown() const { return !signedOut() && loadError_.has_value(); }
    bool settingsShown() const { return hasSettings() && !loading_; }
    RoomShareSectionViewModel* roomSection() const { return section_; }
    const std::optional<ProfileShareSettings>& settings() const { return settings_; }

public Q_SLOTS:
    void chooseScope(int scope);
    void setWriteDefault(bool write);
    void setFolderLevel(const QString& folderId, int level);

Q_SIGNALS:
    void settingsChanged();
    void roomSectionChanged();

protected:
    void refresh() override;
    const std::vector<FolderShareGrant>* grants() const override {
        return settings_ ? &settings_->folderGrants : nullptr;
    }
    bool specificFolders() const override {
        return settings_ && settings_->defaults.scope == ShareScope::specific;
    }

private:
    static QCoro::Task<> load(QPointer<ShareSettingsViewModel> self, std::uint64_t generation);
    void followRoom();
    void rebuildSection();

    std::optional<ProfileShareSettings> settings_;
    QPointer<RoomShareSectionViewModel> section_;
};

}  // namespace korvanta::account

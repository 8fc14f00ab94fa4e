#include "library_import_dialogs.h"

#include "ui/route_stack.h"

#include <algorithm>

namespace korvanta::library {

// --- target sheet -----------------------------------------------------------------

LibraryImportTargetModel::LibraryImportTargetModel(QueueTile queue, RouteStack* routes, QObject* parent)
    : LibraryDialogModel(QStringLiteral("importTarget"), QStringLiteral("Where should this go?"), routes,
                         parent),
      queue_(std::move(queue)) {}

void LibraryImportTargetModel::chooseLibrary() {
    if (isFinished()) return;
    answer_ = ImportTargetChoice::library;
    finish();
}

void LibraryImportTargetModel::chooseQueue() {
    if (isFinished() || !queue_.enabled) return;
    answer_ = ImportTargetChoice::queue;
    finish();
}

// --- folder sheet -----------------------------------------------------------------

int LibraryImportFolderModel::Rows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LibraryImportFolderModel::Rows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case KeyRole:
            return row.key;
        case LabelRole:
            return row.label;
        case RootRole:
            return row.key.isEmpty();
        case DepthRole:
            return row.depth;
        case SelectedRole:
            return row.selected;
        case HasChildrenRole:
            return row.hasChildren;
        case ExpandedRole:
            return row.expanded;
        default:
            return {};
    }
}

QHash<int, QByteArray> LibraryImportFolderModel::Rows::roleNames() const {
    return {{KeyRole, "key"},          {LabelRole, "label"},       {RootRole, "root"},
            {DepthRole, "depth"},      {SelectedRole, "selected"}, {HasChildrenRole, "hasChildren"},
            {ExpandedRole, "expanded"}};
}

void LibraryImportFolderModel::Rows::update(std::vector<Row> next) {
    const auto keyIn = [](const std::vector<Row>& rows, const QString& key) {
        return std::any_of(rows.begin(), rows.end(), [&key](const Row& r) { return r.key == key; });
    };
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
        if (keyIn(next, rows_[static_cast<std::size_t>(i)].key)) continue;
        beginRemoveRows({}, i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        const int at = static_cast<int>(i);
        if (i < rows_.size() && rows_[i].key == next[i].key) {
            if (!(rows_[i] == next[i])) {
                rows_[i] = next[i];
                Q_EMIT dataChanged(index(at), index(at));
            }
            continue;
        }
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, next[i]);
        endInsertRows();
    }
}

LibraryImportFolderModel::LibraryImportFolderModel(std::vector<protocol::Folder> folders,
                                                   std::optional<std::string> initial, RouteStack* routes,
                                                   QObject* parent)
    : LibraryDialogModel(QStringLiteral("importFolder"), QStringLiteral("Pick a folder"), routes, parent),
      tree_(std::move(folders), std::move(initial)),
      rows_(this) {
    refresh();
}

void LibraryImportFolderModel::refresh() {
    std::vector<Rows::Row> next;
    next.push_back({QString(), QStringLiteral("(root)"), 0, !tree_.selected().has_value(), false, false});
    for (const auto& row : tree_.visibleRows()) {
        const QString key = QString::fromStdString(row.folder->id);
        next.push_back({key, QString::fromStdString(row.folder->name), row.depth + 1,
                        tree_.selected() == row.folder->id, row.hasChildren, row.expanded});
    }
    rows_.update(std::move(next));
}

void LibraryImportFolderModel::select(const QString& key) {
    if (isFinished()) return;
    tree_.select(key.isEmpty() ? std::nullopt : std::optional<std::string>(key.toStdString()));
    refresh();
}

void LibraryImportFolderModel::toggle(const QString& key) {
    if (isFinished() || key.isEmpty()) return;
    tree_.toggle(key.toStdString());
    refresh();
}

void LibraryImportFolderModel::importHere() {
    if (isFinished()) return;
    answer_ = PickResult{tree_.selected()};
    finish();
}

// --- the copy's folder tree -------------------------------------------------------------

namespace {

std::vector<const protocol::Folder*> pointersTo(const std::vector<protocol::Folder>& folders) {
    std::vector<const protocol::Folder*> pointers;
    pointers.reserve(folders.size());
    for (const auto& folder : folders) pointers.push_back(&folder);
    return pointers;
}

}  // namespace

LibraryFolderTreePickerModel::LibraryFolderTreePickerModel(std::vector<protocol::Folder> folders,
                                                           RouteStack* routes, QObject* parent)
    : LibraryDialogModel(QStringLiteral("folderTree"), QStringLiteral("Move to…"), routes, parent),
      folders_(std::move(folders)),
      tree_(pointersTo(folders_)),
      rows_(this) {
    refresh();
}

void LibraryFolderTreePickerModel::refresh() {
    std::vector<LibraryImportFolderModel::Rows::Row> next;
    next.push_back({QString(), QStringLiteral("Library (top level)"), 0, false, false, false});
    for (const auto& row : tree_.visibleRows()) {
        next.push_back({QString::fromStdString(row.folder->id), QString::fromStdString(row.folder->name),
                        row.depth + 1, false, row.hasChildren, row.expanded});
    }
    rows_.update(std::move(next));
}

void LibraryFolderTreePickerModel::toggle(const QString& key) {
    if (isFinished() || key.isEmpty()) return;
    tree_.toggle(key.toStdString());
    refresh();
}

void LibraryFolderTreePickerModel::choose(const QString& key) {
    if (isFinished()) return;
    answer_ = PickResult{key.isEmpty() ? std::nullopt : std::optional<std::string>(key.toStdString())};
    finish();
}

// --- keep in sync ---------------------------------------------------------------------

LibrarySpotifyModeModel::LibrarySpotifyModeModel(RouteStack* routes, QObject* parent)
    : LibraryDialogModel(QStringLiteral("spotifyMode"), QStringLiteral("Import Spotify playlist"), routes,
                         parent) {}

void LibrarySpotifyModeModel::choose(bool keepInSync) {
    if (isFinished()) return;
    answer_ = keepInSync;
    finish();
}

// --- the host's import questions ---------------------------------------------------------

QCoro::Task<std::optional<ImportTargetChoice>> LibraryDialogHost::chooseImportTarget(QueueTile queue) {
    auto* dialog = new LibraryImportTargetModel(std::move(queue), routes_, this);
    if (!co_await show(dialog)) co_return std::nullopt;
    const auto answer = dialog->answer();
    release(dialog);
    co_return answer;
}

QCoro::Task<std::optional<PickResult>> LibraryDialogHost::pickImportFolder(
    std::vector<protocol::Folder> folders, std::optional<std::string> initial) {
    auto* dialog = new LibraryImportFolderModel(std::move(folders), std::move(initial), routes_, this);
    if (!co_await show(dialog)) co_return std::nullopt;
    const auto answer = dialog->answer();
    release(dialog);
    co_return answer;
}

QCoro::Task<std::optional<PickResult>> LibraryDialogHost::pickFolderTree(std::vector<protocol::Folder> folders) {
    auto* dialog = new LibraryFolderTreePickerModel(std::move(folders), routes_, this);
    if (!co_await show(dialog)) co_return std::nullopt;
    const auto answer = dialog->answer();
    release(dialog);
    co_return answer;
}

QCoro::Task<std::optional<bool>> LibraryDialogHost::chooseSpotifyImportMode() {
    auto* dialog = new LibrarySpotifyModeModel(routes_, this);
    if (!co_await show(dialog)) co_return std::nullopt;
    const auto answer = dialog->answer();
    release(dialog);
    co_return answer;
}

}  // namespace korvanta::library

#pragma once

// Recording and scripted stand-ins for the library screen's seams.

#include "core/notifier.h"
#include "platform/file_picker.h"
#include "recording_room_commands.h"
#include "screens/library/library_commands.h"

#include <QCoroSignal>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvanta::library::testing {

// The room's recording commands, with what went out gathered the way the
// library's tests read it: the songs added, the items removed and the random
// songs asked for. `connected = false` answers as a closed socket does.
class RecordingRoomCommands final : public korvanta::testing::RecordingRoomCommands {
    using Base = korvanta::testing::RecordingRoomCommands;

public:
    std::vector<std::string> added;
    std::vector<std::string> removed;
    struct Random {
        std::optional<std::string> folderId, label, ownerId;
        bool operator==(const Random&) const = default;
    };
    std::vector<Random> randoms;

    bool addToQueue(const std::string& trackId) override {
        const bool sent = Base::addToQueue(trackId);
        if (sent) added.push_back(trackId);
        return sent;
    }
    bool addRandomFromFolder(std::optional<std::string> folderId, std::optional<std::string> label,
                             std::optional<std::string> ownerId) override {
        const bool sent = Base::addRandomFromFolder(folderId, label, ownerId);
        if (sent) randoms.push_back({folderId, label, ownerId});
        return sent;
    }
    bool removeFromQueue(const std::string& itemId) override {
        const bool sent = Base::removeFromQueue(itemId);
        if (sent) removed.push_back(itemId);
        return sent;
    }
};

// Records each of the library's verbs as "<verb> <library> <arguments>",
// the library "own" or "<owner>@<room>", and answers from a script: a
// failure (its message) or success for each call in turn, success once the
// script is empty. A held verb waits until released.
class RecordingLibraryCommands final : public LibraryCommands {
public:
    bool signedIn = true;
    std::vector<std::string> calls;
    std::vector<std::string> patches;  // "track <id>" / "folder <id>"
    std::deque<std::optional<std::string>> failures;
    bool trackAnalysisStarts = true;
    std::optional<std::int64_t> queuedForAnalysis = 3;
    EraseLibraryResult erased{3, 1};

    bool available() const override { return signedIn; }
    // Made folders are named "new-1", "new-2", … in turn.
    QCoro::Task<std::string> createFolder(LibraryOwner owner, QString name,
                                          std::optional<QString> parentId) override {
        auto recorded =
            verb(std::string("createFolder"), owner, std::vector{name.toStdString(), text(parentId)});
        co_await std::move(recorded);
        co_return "new-" + std::to_string(++made_);
    }
    QCoro::Task<> updateFolder(LibraryOwner owner, QString folderId, FolderUpdate update) override {
        std::vector<std::string> args{folderId.toStdString()};
        if (update.name) args.push_back("name=" + update.name->toStdString());
        if (update.parentId) args.push_back("parent=" + text(*update.parentId));
        if (update.targetBpm) args.push_back("targetBpm=" + text(*update.targetBpm));
        return verb("updateFolder", owner, args);
    }
    QCoro::Task<> deleteFolder(LibraryOwner owner, QString folderId) override {
        return verb("deleteFolder", owner, {folderId.toStdString()});
    }
    QCoro::Task<> updateTrack(LibraryOwner owner, QString trackId, TrackUpdate update) override {
        std::vector<std::string> args{trackId.toStdString()};
        if (update.title) args.push_back("title=" + update.title->toStdString());
        if (update.folderId) args.push_back("folder=" + text(*update.folderId));
        if (update.manualBpm) args.push_back("manualBpm=" + text(*update.manualBpm));
        if (update.targetBpm) args.push_back("targetBpm=" + text(*update.targetBpm));
        return verb("updateTrack", owner, args);
    }
    QCoro::Task<> deleteTrack(LibraryOwner owner, QString trackId) override {
        return verb("deleteTrack", owner, {trackId.toStdString()});
    }
    QCoro::Task<bool> reanalyzeTrackBpm(LibraryOwner owner, QString trackId) override {
        auto recorded = verb(std::string("reanalyzeTrackBpm"), owner, std::vector{trackId.toStdString()});
        co_await std::move(recorded);
        co_return trackAnalysisStarts;
    }
    QCoro::Task<std::optional<std::int64_t>> reanalyzeFolderBpm(LibraryOwner owner,
                                                                QString folderId) override {
        auto recorded = verb(std::string("reanalyzeFolderBpm"), owner, std::vector{folderId.toStdString()});
        co_await std::move(recorded);
        co_return queuedForAnalysis;
    }
    QCoro::Task<std::optional<std::int64_t>> reanalyzeOwnLibraryBpm() override {
        auto recorded = verb(std::string("reanalyzeOwnLibraryBpm"), std::nullopt, {});
        co_await std::move(recorded);
        co_return queuedForAnalysis;
    }
    void patchOwnTrack(const std::string& trackId,
                       const std::function<protocol::Track(const protocol::Track&)>&) override {
        patches.push_back("track " + trackId);
    }
    void patchOwnFolder(const std::string& folderId,
                        const std::function<protocol::Folder(const protocol::Folder&)>&) override {
        patches.push_back("folder " + folderId);
    }
    QCoro::Task<EraseLibraryResult> eraseOwnLibrary() override {
        auto recorded = verb(std::string("eraseOwnLibrary"), std::nullopt, {});
        co_await std::move(recorded);
        co_return erased;
    }

    // "tiles -1" / "tiles +1" / "tiles store <size>" / "density compact" /
    // "density comfortable".
    std::vector<std::string> preferences;
    void stepTileSize(int direction) override {
        preferences.push_back(direction < 0 ? "tiles -1" : "tiles +1");
    }
    void storeTileSize(double size) override {
        preferences.push_back("tiles store " + QString::number(size).toStdString());
    }
    void setRowDensity(LibraryRowDensity density) override {
        preferences.push_back(density == LibraryRowDensity::compact ? "density compact"
                                                                    : "density comfortable");
    }
    FolderSyncResult syncResult{"ok"};
    ImportResult imported = ImportedPlaylist{};
    protocol::Library memberLibrary;
    CopyResult copied{1, 0};
    QCoro::Task<FolderSyncResult> syncOwnFolder(QString folderId) override {
        auto recorded = verb(std::string("syncOwnFolder"), std::nullopt, std::vector{folderId.toStdString()});
        co_await std::move(recorded);
        co_return syncResult;
    }
    QCoro::Task<ImportResult> importFromUrl(ImportTarget target, QString link, bool keepInSync) override {
        std::string where;
        if (const auto* queue = std::get_if<ImportTargetQueue>(&target))
            where = "queue=" + queue->roomId.toStdString();
        else
            where = "folder=" + text(std::get<ImportTargetLibrary>(target).folderId);
        auto recorded =
            verb(std::string("importFromUrl"), std::nullopt,
                 std::vector{where, link.toStdString(), std::string(keepInSync ? "sync" : "once")});
        co_await std::move(recorded);
        co_return imported;
    }
    QCoro::Task<protocol::Library> fetchMemberLibrary(LibraryOwnerContext member) override {
        auto recorded = verb(std::string("fetchMemberLibrary"), LibraryOwner(member), {});
        co_await std::move(recorded);
        co_return memberLibrary;
    }
    QCoro::Task<CopyResult> copyItems(std::vector<CopyItem> items, QString fromOwnerId, QString toOwnerId,
                                      std::optional<QString> toFolderId,
                                      std::optional<QString> roomId) override {
        std::vector<std::string> args;
        for (const auto& item : items) args.push_back(item.kind.toStdString() + ":" + item.id.toStdString());
        args.push_back("from=" + fromOwnerId.toStdString());
        args.push_back("to=" + toOwnerId.toStdString());
        args.push_back("folder=" + text(toFolderId));
        args.push_back("room=" + text(roomId));
        auto recorded = verb(std::string("copyItems"), std::nullopt, args);
        co_await std::move(recorded);
        co_return copied;
    }

private:
    int made_ = 0;
    static std::string text(const std::optional<QString>& value) {
        return value ? value->toStdString() : "-";
    }
    static std::string text(const std::optional<double>& value) {
        return value ? QString::number(*value).toStdString() : "-";
    }
    QCoro::Task<> verb(std::string name, const LibraryOwner& owner, std::vector<std::string> args) {
        std::string line =
            std::move(name) + " " +
            (owner ? (owner->ownerId + u'@' + owner->roomId).toStdString() : std::string("own"));
        for (const auto& arg : args) line += " " + arg;
        calls.push_back(line);
        std::optional<std::string> failure;
        if (!failures.empty()) {
            failure = failures.front();
            failures.pop_front();
        }
        if (failure) throw std::runtime_error(*failure);
        co_return;
    }
};

// Answers each dialog from a script, in order; an unscripted dialog is
// dismissed. Records what each was shown.
class ScriptedDialogs final : public LibraryDialogs {
public:
    std::deque<bool> confirms;
    std::deque<std::optional<QString>> prompts;
    std::deque<std::optional<PickResult>> picks;
    std::deque<std::optional<std::optional<double>>> tempos;
    std::deque<bool> erases;

    std::vector<Confirmation> shownConfirmations;
    std::vector<std::vector<protocol::Folder>> shownPickers;
    std::vector<QString> shownPrompts;  // their titles

    QCoro::Task<bool> confirm(Confirmation confirmation) override {
        shownConfirmations.push_back(confirmation);
        co_return take(confirms, false);
    }
    QCoro::Task<std::optional<QString>> promptText(QString title, QString, QString, QString) override {
        shownPrompts.push_back(std::move(title));
        co_return take(prompts, std::optional<QString>());
    }
    QCoro::Task<std::optional<PickResult>> pickFolder(std::vector<protocol::Folder> folders) override {
        shownPickers.push_back(std::move(folders));
        co_return take(picks, std::optional<PickResult>());
    }
    QCoro::Task<std::optional<std::optional<double>>> correctBpm(protocol::Track) override {
        co_return take(tempos, std::optional<std::optional<double>>());
    }
    QCoro::Task<std::optional<std::optional<double>>> trackTargetBpm(protocol::Track) override {
        co_return take(tempos, std::optional<std::optional<double>>());
    }
    QCoro::Task<std::optional<std::optional<double>>> folderTargetBpm(protocol::Folder) override {
        co_return take(tempos, std::optional<std::optional<double>>());
    }
    QCoro::Task<bool> eraseLibrary(std::int64_t, std::int64_t) override { co_return take(erases, false); }

private:
    template <class T>
    static T take(std::deque<T>& script, T dismissed) {
        if (script.empty()) return dismissed;
        T next = std::move(script.front());
        script.pop_front();
        return next;
    }
};

class RecordingFeedback final : public LibraryFeedback {
public:
    struct Report {
        QString message;
        AppToast tone;
        std::function<void()> undo;
    };
    std::vector<Report> reports;
    void report(const QString& message, AppToast tone, std::function<void()> undo) override {
        reports.push_back({message, tone, std::move(undo)});
    }
};

// Answers the dialogs from a script; an unscripted one is cancelled.
class ScriptedPicker final : public FilePicker {
public:
    std::deque<QStringList> files;
    std::deque<std::optional<QString>> folders;
    // Set: the dialog answers only once the gate fires.
    Notifier* gate = nullptr;
    QCoro::Task<QStringList> pickAudioFiles() override {
        if (gate) co_await qCoro(gate, &Notifier::changed);
        if (files.empty()) co_return QStringList{};
        QStringList next = files.front();
        files.pop_front();
        co_return next;
    }
    QCoro::Task<std::optional<QString>> pickFolder() override {
        if (folders.empty()) co_return std::nullopt;
        auto next = folders.front();
        folders.pop_front();
        co_return next;
    }
};

}  // namespace korvanta::library::testing

#pragma once

// Recording and scripted stand-ins for the library screen's seams.

#include "core/notifier.h"
#include "platform/file_picker.h"
#include "recording_room_commands.h"
#include "screens/library/library_commands.h"
#include "verb_recorder.h"

#include <QCoroSignal>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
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
// the library "own" or "<owner>@<room>". Each call answers, in turn: the
// next entry of `failures` where one is scripted (a failure's message, or
// success), else the verb's next answer queued with answer(), refuse() or
// fail(), else its own default below. holdNext() keeps the next verb on its
// way until release(), as a request still in flight.
//
// The calls are kept as strings in `calls` (the recorder's own list is not
// used), as the screen's tests read them.
class RecordingLibraryCommands final : public LibraryCommands, protected korvanta::testing::VerbRecorder {
    using Recorder = korvanta::testing::VerbRecorder;

public:
    using Recorder::answer;
    using Recorder::fail;
    using Recorder::heldCount;
    using Recorder::holdNext;
    using Recorder::refuse;
    using Recorder::release;
    using Recorder::succeed;

    bool signedIn = true;
    std::vector<std::string> calls;
    std::vector<std::string> patches;  // "track <id>" / "folder <id>"
    std::deque<std::optional<std::string>> failures;
    bool trackAnalysisStarts = true;
    std::optional<std::int64_t> queuedForAnalysis = 3;
    EraseLibraryResult erased{3, 1};

    bool available() const override { return signedIn; }
    // The fake stands for every session: bound, it is itself.
    std::shared_ptr<LibraryCommands> boundToSession() const override {
        if (!signedIn) return nullptr;
        return std::shared_ptr<LibraryCommands>(std::shared_ptr<void>(),
                                                const_cast<RecordingLibraryCommands*>(this));
    }
    // Made folders are named "new-1", "new-2", … by the call that made them.
    QCoro::Task<std::string> createFolder(LibraryOwner owner, QString name,
                                          std::optional<QString> parentId) override {
        return verb<std::string>("createFolder", owner, {name.toStdString(), text(parentId)},
                                 "new-" + std::to_string(++made_));
    }
    QCoro::Task<> updateFolder(LibraryOwner owner, QString folderId, FolderUpdate update) override {
        std::vector<std::string> args{folderId.toStdString()};
        if (update.name) args.push_back("name=" + update.name->toStdString());
        if (update.parentId) args.push_back("parent=" + text(*update.parentId));
        if (update.sortOrder) args.push_back("sortOrder=" + text(*update.sortOrder));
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
        if (update.sortOrder) args.push_back("sortOrder=" + text(*update.sortOrder));
        if (update.targetBpm) args.push_back("targetBpm=" + text(*update.targetBpm));
        return verb("updateTrack", owner, args);
    }
    QCoro::Task<> deleteTrack(LibraryOwner owner, QString trackId) override {
        return verb("deleteTrack", owner, {trackId.toStdString()});
    }
    QCoro::Task<bool> reanalyzeTrackBpm(LibraryOwner owner, QString trackId) override {
        return verb<bool>("reanalyzeTrackBpm", owner, {trackId.toStdString()}, trackAnalysisStarts);
    }
    QCoro::Task<std::optional<std::int64_t>> reanalyzeFolderBpm(LibraryOwner owner,
                                                                QString folderId) override {
        return verb<std::optional<std::int64_t>>("reanalyzeFolderBpm", owner, {folderId.toStdString()},
                                                 queuedForAnalysis);
    }
    QCoro::Task<std::optional<std::int64_t>> reanalyzeOwnLibraryBpm() override {
        return verb<std::optional<std::int64_t>>("reanalyzeOwnLibraryBpm", std::nullopt, {},
                                                 queuedForAnalysis);
    }
    // Set: the patches change it, as the app's verbs change one's own library.
    LibraryNotifier* own = nullptr;
    void patchOwnTrack(const std::string& trackId,
                       const std::function<protocol::Track(const protocol::Track&)>& change) override {
        patches.push_back("track " + trackId);
        if (own) own->patchTrack(trackId, change);
    }
    void patchOwnFolder(const std::string& folderId,
                        const std::function<protocol::Folder(const protocol::Folder&)>& change) override {
        patches.push_back("folder " + folderId);
        if (own) own->patchFolder(folderId, change);
    }
    QCoro::Task<EraseLibraryResult> eraseOwnLibrary() override {
        return verb<EraseLibraryResult>("eraseOwnLibrary", std::nullopt, {}, erased);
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
    // A sync answers "ok", an import an empty playlist into the root,
    // unless answered otherwise.
    QCoro::Task<FolderSyncResult> syncOwnFolder(QString folderId) override {
        return verb<FolderSyncResult>("syncOwnFolder", std::nullopt, {folderId.toStdString()}, {});
    }
    // "importFromUrl own queue=<room>|folder=<id> <link> sync|once".
    QCoro::Task<ImportResult> importFromUrl(ImportTarget target, QString link, bool keepInSync) override {
        std::string where;
        if (const auto* queue = std::get_if<ImportTargetQueue>(&target))
            where = "queue=" + queue->roomId.toStdString();
        else
            where = "folder=" + text(std::get<ImportTargetLibrary>(target).folderId);
        return verb<ImportResult>("importFromUrl", std::nullopt,
                                  {where, link.toStdString(), keepInSync ? "sync" : "once"},
                                  ImportedPlaylist{});
    }
    QCoro::Task<protocol::Library> fetchMemberLibrary(LibraryOwnerContext member) override {
        return verb<protocol::Library>("fetchMemberLibrary", LibraryOwner(member), {}, {});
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
        return verb<CopyResult>("copyItems", std::nullopt, args, CopyResult{1, 0});
    }

    // The profile answers with no grant at all unless answered otherwise.
    QCoro::Task<ProfileShareSettings> fetchShareProfile() override {
        return verb<ProfileShareSettings>("fetchShareProfile", std::nullopt, {}, {});
    }
    // "shareOwnFolder own <id> read|write".
    QCoro::Task<> shareOwnFolder(QString folderId, bool write) override {
        return verb("shareOwnFolder", std::nullopt, {folderId.toStdString(), write ? "write" : "read"});
    }
    QCoro::Task<> unshareOwnFolder(QString folderId) override {
        return verb("unshareOwnFolder", std::nullopt, {folderId.toStdString()});
    }

private:
    int made_ = 0;
    static std::string text(const std::optional<QString>& value) {
        return value ? value->toStdString() : "-";
    }
    static std::string text(const std::optional<double>& value) {
        return value ? QString::number(*value).toStdString() : "-";
    }
    // A verb's whole life here: recorded at once, failed where `failures`
    // says so, held if asked, then answered.
    template <typename T = void>
    QCoro::Task<T> verb(std::string name, LibraryOwner owner, std::vector<std::string> args,
                        std::conditional_t<std::is_void_v<T>, std::monostate, T> fallback = {}) {
        std::string line =
            name + " " + (owner ? (owner->ownerId + u'@' + owner->roomId).toStdString() : std::string("own"));
        for (const auto& arg : args) line += " " + arg;
        calls.push_back(line);
        std::optional<std::string> failure;
        if (!failures.empty()) {
            failure = failures.front();
            failures.pop_front();
        }
        if (failure) throw std::runtime_error(*failure);
        co_await held();
        const QString key = QString::fromStdString(name);
        if constexpr (std::is_void_v<T>) {
            take<void>(key);
        } else {
            if (!answerQueued(key)) co_return fallback;
            co_return take<T>(key);
        }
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

    // Held: each question stays open until the screen closes it unanswered
    // (closerOfLast) or the test lets it take its scripted answer.
    bool holdOpen = false;
    int closedByScreen = 0;
    bool heldOpen() const { return open_; }
    void answerHeld() {
        if (open_) gate_->set(0);
    }
    std::function<void()> closerOfLast() override {
        return [this, asked = asked_] {
            if (!open_ || asked != asked_) return;
            ++closedByScreen;
            dismissed_ = true;
            gate_->set(0);
        };
    }

    QCoro::Task<bool> confirm(Confirmation confirmation) override {
        shownConfirmations.push_back(confirmation);
        const bool closed = co_await held();
        if (closed) co_return false;
        co_return take(confirms, false);
    }
    QCoro::Task<std::optional<QString>> promptText(QString title, QString, QString, QString) override {
        shownPrompts.push_back(std::move(title));
        const bool closed = co_await held();
        if (closed) co_return std::nullopt;
        co_return take(prompts, std::optional<QString>());
    }
    QCoro::Task<std::optional<PickResult>> pickFolder(std::vector<protocol::Folder> folders) override {
        shownPickers.push_back(std::move(folders));
        co_return take(picks, std::optional<PickResult>());
    }
    QCoro::Task<std::optional<std::optional<double>>> correctBpm(protocol::Track) override {
        const bool closed = co_await held();
        if (closed) co_return std::nullopt;
        co_return take(tempos, std::optional<std::optional<double>>());
    }
    QCoro::Task<std::optional<std::optional<double>>> trackTargetBpm(protocol::Track) override {
        const bool closed = co_await held();
        if (closed) co_return std::nullopt;
        co_return take(tempos, std::optional<std::optional<double>>());
    }
    QCoro::Task<std::optional<std::optional<double>>> folderTargetBpm(protocol::Folder) override {
        const bool closed = co_await held();
        if (closed) co_return std::nullopt;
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
    // Whether the question just asked was closed unanswered.
    QCoro::Task<bool> held() {
        ++asked_;
        dismissed_ = false;
        if (!holdOpen) co_return false;
        open_ = true;
        co_await qCoro(gate_.get(), &Notifier::changed);
        open_ = false;
        co_return dismissed_;
    }

    std::unique_ptr<ValueNotifier<int>> gate_ = std::make_unique<ValueNotifier<int>>();
    int asked_ = 0;
    bool open_ = false;
    bool dismissed_ = false;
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

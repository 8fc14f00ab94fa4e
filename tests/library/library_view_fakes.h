#pragma once

// A recording stand-in for what a library screen tells the app.

#include "screens/library/library_view_commands.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::library::testing {

// Records what the screen tells the app: "show own" / "show <owner>",
// "search on" / "search off", "mounted on" / "mounted off", "hide <id>" /
// "unhide <id>", "take link", "remember <user> <folder>|root".
class RecordingLibraryViewCommands final : public LibraryViewCommands {
public:
    std::vector<std::string> calls;
    void showLibraryOf(std::optional<QString> ownerId) override {
        calls.push_back("show " + (ownerId ? ownerId->toStdString() : std::string("own")));
    }
    void setSearchActive(bool active) override { calls.push_back(active ? "search on" : "search off"); }
    void setMounted(bool mounted) override { calls.push_back(mounted ? "mounted on" : "mounted off"); }
    void setAppleMusicPlaylistHidden(const QString& playlistId, bool hidden) override {
        calls.push_back((hidden ? "hide " : "unhide ") + playlistId.toStdString());
    }
    void takePendingImport() override { calls.push_back("take link"); }
    // The folder answered as remembered for every user.
    std::optional<QString> rememberedFolder;
    QCoro::Task<std::optional<QString>> lastImportFolder(QString) override { co_return rememberedFolder; }
    QCoro::Task<> rememberImportFolder(QString userId, std::optional<QString> folderId) override {
        calls.push_back("remember " + userId.toStdString() + " " +
                        (folderId ? folderId->toStdString() : std::string("root")));
        co_return;
    }
};

}  // namespace korvanta::library::testing

#pragma once

#include "services/http/rest_conventions.h"

#include <vector>

namespace korvanta {

enum class ShareScope { none, all, specific };
enum class ShareMode { useProfile, none, all, specific };

const char* shareScopeWire(ShareScope scope);
const char* shareModeWire(ShareMode mode);
// Unknown texts fall back to "not shared" / "use the profile default".
ShareScope shareScopeFromWire(std::string_view text);
ShareMode shareModeFromWire(std::string_view text);

struct ShareDefault {
    ShareScope scope = ShareScope::none;
    bool writeDefault = false;
};

struct ShareOverride {
    ShareMode mode = ShareMode::useProfile;
    bool write = false;
};

struct FolderShareGrant {
    std::string folderId;
    bool write = false;
};

struct ProfileShareSettings {
    ShareDefault defaults;
    std::vector<FolderShareGrant> folderGrants;
};

struct RoomShareSettings {
    ShareOverride override_;
    std::vector<FolderShareGrant> folderGrants;
};

// A sharing call answered with another status than the expected one.
class SharingApiException : public ApiException {
public:
    SharingApiException(std::string label, int status, std::string body);
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// How the user's library is shared with the members of their rooms.
class SharingApi {
public:
    explicit SharingApi(RestContext context) : context_(std::move(context)) {}
    const RestContext& context() const { return context_; }

    QCoro::Task<ProfileShareSettings> fetchProfile() const;
    QCoro::Task<ShareDefault> setProfileDefault(ShareDefault value) const;
    QCoro::Task<> setProfileFolderShare(QString folderId, bool write) const;
    QCoro::Task<> deleteProfileFolderShare(QString folderId) const;
    QCoro::Task<RoomShareSettings> fetchRoom(QString roomId) const;
    QCoro::Task<ShareOverride> setRoomOverride(QString roomId, ShareOverride value) const;
    QCoro::Task<> setRoomFolderShare(QString folderId, QString roomId, bool write) const;
    QCoro::Task<> deleteRoomFolderShare(QString folderId, QString roomId) const;

private:
    RestContext context_;
};

}  // namespace korvanta

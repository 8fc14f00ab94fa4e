#include "ui/library_source_picker.h"
#include "core/embedded_name.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace korvanta {

QString defaultFolderCta(const QString& name) {
    return QStringLiteral("Random from ") + embeddedName(name);
}

QString countNoun(int count, const QString& singular, const QString& plural) {
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

LibrarySourcePickerConfig LibrarySourcePickerConfig::addSong() {
    LibrarySourcePickerConfig c;
    c.title = QStringLiteral("Add a song");
    c.subtitle = QStringLiteral(
        "Pick a song to queue now, or a folder / playlist to queue a random song from it (re-rolls when it "
        "repeats).");
    return c;
}

LibrarySourcePickerConfig LibrarySourcePickerConfig::moveTo(std::optional<std::string> movedFolderId) {
    LibrarySourcePickerConfig c;
    c.title = QStringLiteral("Move to…");
    c.subtitle = QStringLiteral("Pick a destination folder.");
    c.folderCtaLabel = [](const QString& name) { return QStringLiteral("Move to ") + embeddedName(name); };
    c.allowTracks = false;
    c.allowPlaylists = false;
    c.excluding = std::move(movedFolderId);
    return c;
}

LibrarySourcePickerConfig LibrarySourcePickerConfig::roundSlotSource() {
    LibrarySourcePickerConfig c;
    c.title = QStringLiteral("Pick a source");
    c.subtitle = QStringLiteral(
        "Drill into a folder to pick a specific track, or tap \"Random from this folder\" at any depth to "
        "let "
        "lumora pick one for you each time.");
    return c;
}

LibrarySourcePickerConfig LibrarySourcePickerConfig::socialAddDance() {
    LibrarySourcePickerConfig c;
    c.title = QStringLiteral("Pick a dance folder");
    c.subtitle = QStringLiteral(
        "Each dance draws random songs from a folder or playlist — e.g. point \"Cha-cha\" at your Cha-cha "
        "folder.");
    c.allowTracks = false;
    return c;
}

LibrarySourcePickerConfig LibrarySourcePickerConfig::socialDanceSource() {
    LibrarySourcePickerConfig c;
    c.title = QStringLiteral("Pick a dance folder");
    c.subtitle = QStringLiteral("Each dance draws random songs from a folder or playlist.");
    c.allowTracks = false;
    return c;
}

LibrarySourcePickerConfig LibrarySourcePickerConfig::chooseFiller() {
    LibrarySourcePickerConfig c;
    c.title = QStringLiteral("Choose filler");
    c.subtitle = QStringLiteral(
        "Plays during the gap instead of silence. Pick a song, a random song from a folder, or a playlist. "
        "Upload tracks only.");
    c.showNone = true;
    c.noneSubtitle = QStringLiteral("No audio plays during the spacer.");
    c.allowRoot = false;
    c.uploadOnlyPlaylists = true;
    return c;
}

PickerState initialPickerState(const LibrarySourcePickerConfig& config,
                               const std::optional<LibrarySourcePick>& initial) {
    PickerState state;
    if (!initial) return state;
    if (const auto* folder = std::get_if<LibrarySourcePickFolder>(&*initial)) {
        state.folderId = folder->folderId;
    } else if (const auto* track = std::get_if<LibrarySourcePickTrack>(&*initial)) {
        state.folderId = track->track.folderId;
    } else if (std::holds_alternative<LibrarySourcePickPlaylist>(*initial) && config.allowPlaylists) {
        state.mode = PickerMode::playlist;
    }
    return state;
}

namespace {

using Children = std::unordered_map<std::string, std::vector<const protocol::Folder*>>;

// Every folder reachable downwards from `roots`, the roots included. The
// visited set keeps a malformed tree with a cycle from looping.
std::unordered_set<std::string> descendants(const Children& children, std::vector<std::string> roots) {
    std::unordered_set<std::string> seen(roots.begin(), roots.end());
    std::deque<std::string> open(roots.begin(), roots.end());
    while (!open.empty()) {
        const std::string id = std::move(open.front());
        open.pop_front();
        const auto it = children.find(id);
        if (it == children.end()) continue;
        for (const protocol::Folder* child : it->second) {
            if (seen.insert(child->id).second) open.push_back(child->id);
        }
    }
    return seen;
}

using DirectCounts = std::unordered_map<std::string, int>;

// Uploads per folder they sit in directly, counted once per view.
DirectCounts directUploadCounts(const protocol::Library& library) {
    DirectCounts counts;
    for (const protocol::Track& track : library.tracks) {
        if (track.is<protocol::UploadTrack>() && track->folderId) counts[*track->folderId] += 1;
    }
    return counts;
}

int countUploadsIn(const DirectCounts& direct, const std::unordered_set<std::string>& folderIds) {
    int count = 0;
    for (const std::string& id : folderIds) {
        if (const auto it = direct.find(id); it != direct.end()) count += it->second;
    }
    return count;
}

bool isUploadOnly(const protocol::Playlist& playlist) {
    if (playlist.items.empty()) return false;
    return std::all_of(playlist.items.begin(), playlist.items.end(), [](const protocol::PlaylistItem& item) {
        return item.track.is<protocol::UploadTrack>();
    });
}

void computePlaylists(PickerView& view, const std::vector<protocol::Playlist>& playlists,
                      const LibrarySourcePickerConfig& config) {
    for (const protocol::Playlist& playlist : playlists) {
        if (config.uploadOnlyPlaylists && !isUploadOnly(playlist)) continue;
        view.playlists.push_back(
            PickerPlaylistRow{&playlist, QString::fromStdString(playlist.name),
                              countNoun(static_cast<int>(playlist.items.size()), QStringLiteral("item"),
                                        QStringLiteral("items"))});
    }
    if (view.playlists.empty()) {
        view.playlistHint = config.uploadOnlyPlaylists
                                ? QStringLiteral(
                                      "No playlists contain only upload tracks. Build one from songs in your "
                                      "library to use it as filler.")
                                : QStringLiteral("No saved playlists yet. Create one in the Playlists tab.");
    }
}

}  // namespace

PickerView computePickerView(const protocol::Library* library,
                             const std::vector<protocol::Playlist>& playlists,
                             const LibrarySourcePickerConfig& config, const PickerState& state) {
    PickerView view;
    view.mode = config.allowPlaylists ? state.mode : PickerMode::library;
    if (view.mode == PickerMode::playlist) {
        computePlaylists(view, playlists, config);
        return view;
    }
    if (!library) {
        view.loading = true;
        return view;
    }

    std::unordered_map<std::string, const protocol::Folder*> byId;
    Children children;
    for (const protocol::Folder& folder : library->folders) {
        byId.emplace(folder.id, &folder);
        if (folder.parentId) children[*folder.parentId].push_back(&folder);
    }

    const DirectCounts direct = directUploadCounts(*library);
    std::unordered_set<std::string> hidden;
    if (config.excluding) hidden = descendants(children, {*config.excluding});

    // The path from the browsed folder up, as far as the library knows it.
    std::deque<const protocol::Folder*> path;
    for (auto id = state.folderId; id && static_cast<int>(path.size()) < kPickerCrumbLimit;) {
        const auto it = byId.find(*id);
        if (it == byId.end()) break;
        path.push_front(it->second);
        id = it->second->parentId;
    }
    view.crumbs.push_back(PickerCrumb{std::nullopt, QStringLiteral("Library")});
    for (const protocol::Folder* folder : path) {
        view.crumbs.push_back(PickerCrumb{folder->id, QString::fromStdString(folder->name)});
    }

    if (!state.folderId) {
        view.currentName = QStringLiteral("Library");
    } else if (const auto it = byId.find(*state.folderId); it != byId.end()) {
        view.currentName = QString::fromStdString(it->second->name);
    }

    const QString& search = state.search;
    for (const protocol::Folder& folder : library->folders) {
        if (folder.parentId != state.folderId || hidden.contains(folder.id)) continue;
        const QString name = QString::fromStdString(folder.name);
        if (!search.isEmpty() && !name.toLower().contains(search)) continue;
        PickerFolderRow row{folder.id, name, countUploadsIn(direct, descendants(children, {folder.id})), {}};
        if (config.allowTracks)
            row.detail = countNoun(row.uploadCount, QStringLiteral("track"), QStringLiteral("tracks"));
        view.folders.push_back(std::move(row));
    }
    std::stable_sort(view.folders.begin(), view.folders.end(),
                     [](const auto& a, const auto& b) { return a.name.toLower() < b.name.toLower(); });

    if (config.allowTracks) {
        for (const protocol::Track& track : library->tracks) {
            const auto* upload = track.as<protocol::UploadTrack>();
            if (!upload || upload->folderId != state.folderId) continue;
            if (!search.isEmpty()) {
                const QString haystack = (QString::fromStdString(upload->title) + QLatin1Char(' ') +
                                          QString::fromStdString(upload->artist.value_or(std::string())))
                                             .toLower();
                if (!haystack.contains(search)) continue;
            }
            view.tracks.push_back(upload);
        }
        std::stable_sort(view.tracks.begin(), view.tracks.end(), [](const auto* a, const auto* b) {
            return QString::fromStdString(a->title).toLower() < QString::fromStdString(b->title).toLower();
        });
    }

    if (state.folderId) {
        view.uploadCount = countUploadsIn(direct, descendants(children, {*state.folderId}));
    } else {
        view.uploadCount =
            static_cast<int>(std::count_if(library->tracks.begin(), library->tracks.end(), [](const auto& t) {
                return t.template is<protocol::UploadTrack>();
            }));
    }

    // At the root a random source needs something to draw from; a
    // destination ("Move to…") does not, so moving to the root is always
    // offered there.
    const bool rootOffered = config.allowRoot && (!config.allowTracks || view.uploadCount >= 1);
    view.folderButton.shown = state.folderId.has_value() || rootOffered;
    view.folderButton.label =
        config.folderCtaLabel ? config.folderCtaLabel(view.currentName) : view.currentName;
    view.folderButton.random = config.allowTracks;
    if (config.allowTracks) {
        view.folderButton.detail =
            view.uploadCount == 0
                ? QStringLiteral("No upload tracks here yet — slot will be skipped at play time")
                : QStringLiteral("Picks a fresh track each play · %1 available (incl. subfolders)")
                      .arg(view.uploadCount);
    }

    if (view.folders.empty() && view.tracks.empty()) {
        view.emptyHint = search.isEmpty()
                             ? QStringLiteral("Nothing here yet — try another folder.")
                             : QStringLiteral("Nothing here matches \"%1\".").arg(embeddedName(search));
    }
    return view;
}

}  // namespace korvanta

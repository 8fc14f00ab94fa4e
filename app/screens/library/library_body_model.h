#pragma once

// The library tab's body as one flat list for one virtualised ListView:
// the error banner, the empty state, the dance quick pick, the section
// headers, and the folders and tracks as rows or as lines of tiles. Rows
// are keyed; each update announces exactly the rows that came, went, moved
// or changed, never a reset, so a delta touching one track repaints one
// row and the view keeps its scroll position and delegates.

#include "folder_view.h"
#include "library_drag.h"
#include "library_search.h"
#include "library_upload_logic.h"
#include "library_viewed_status.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvanta {
class Clock;
}

namespace korvanta::library {

enum class BodyRowKind {
    banner,
    empty,
    quickPick,
    header,
    folder,
    track,
    folderLine,
    trackLine,
    footer,
    // The search's results, in place of the folder while it has a query.
    searchLabel,
    searchFolder,
    searchTrack,
    searchEmpty,
    // Where dropped files will land or are still arriving.
    dropGap,
};

// The tone a line under an item's title is drawn in: the plain one, the
// accent's (a folder's target tempo) or the error's (a sync that failed).
enum class LineTone { plain, accent, fault };
// Its name as the views take it: "plain", "accent" or "fault".
QString lineToneName(LineTone tone);

struct ItemLine {
    QString text = {};
    LineTone tone = LineTone::plain;
    bool operator==(const ItemLine&) const = default;
};

// The one line under a folder's tile: a synced folder's status, else its
// target tempo, else "Folder".
ItemLine folderTileLine(const protocol::Folder& folder, std::int64_t nowEpochMs);
// The two lines under a folder's row title: a synced folder's status, then
// its target tempo; either is empty when the folder has none.
struct RowLines {
    ItemLine status = {};
    ItemLine detail = {};
    bool operator==(const RowLines&) const = default;
};
RowLines folderRowLines(const protocol::Folder& folder, std::int64_t nowEpochMs);
// A track's row shows no status, and its subtitle as the detail.
RowLines trackRowLines(const protocol::Track& track);

struct BodyRow {
    BodyRowKind kind = BodyRowKind::footer;
    std::string key = {};
    // The banner's message, a header's title, the empty state's title, a
    // search hit's path or subtitle.
    QString text = {};
    std::vector<protocol::Folder> folders = {};  // one per folder row, a line's worth per tile line
    std::vector<protocol::Track> tracks = {};
    std::vector<bool> selected = {};  // per track
    std::vector<QuickPickChip> chips = {};
    // A tile line's first item's place in its section, for the drag
    // handles. Rows leave it 0: their place is their model row less the
    // section's first row, so a delete does not touch every row after it.
    int firstIndex = 0;
    // A drop gap's preview; on a tile line, the preview tile among its tiles.
    std::optional<DropPhantom> phantom = {};
    // The empty state's text under its title, and the buttons under it.
    QString detail = {};
    EmptyLibraryOffers offers = {};
    bool operator==(const BodyRow&) const = default;
};

struct BodyInputs {
    std::shared_ptr<const protocol::Library> library;
    FolderId folder;
    bool grid = false;
    int columns = 1;
    std::optional<QString> error;
    std::set<std::string> selected;
    // A track or folder just moved away by a drag, kept out of sight until
    // the library no longer shows it here.
    std::optional<std::string> hiddenId;
    // The search's query as typed; results show while its trimmed text is
    // not empty.
    QString query;
    // Files hovering over the tracks, or dropped and still arriving.
    std::optional<DropPhantom> phantom;
    // Whose library the empty state speaks of: none for one's own.
    std::optional<QString> ownerName;
    // Whether the empty state may offer ways to fill it.
    bool canWrite = true;
    bool operator==(const BodyInputs&) const = default;
};

// The folder's rows, or with `results` the search's.
std::vector<BodyRow> bodyRows(const BodyInputs& in, const FolderContents& contents,
                              const SearchResults* results = nullptr);

class LibraryBodyModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The body belongs to its screen's controller")
    // The model rows where the folders and the tracks begin; -1 without any.
    Q_PROPERTY(int folderRowsStart READ folderRowsStart NOTIFY sectionsChanged)
    Q_PROPERTY(int trackRowsStart READ trackRowsStart NOTIFY sectionsChanged)
    // The model row of the drop gap among the track rows; -1 without one.
    Q_PROPERTY(int dropGapRow READ dropGapRow NOTIFY sectionsChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        TextRole,
        ItemIdRole,
        TitleRole,
        SubtitleRole,
        CoverUrlRole,
        SourceRole,
        SelectedRole,
        IndexRole,
        TargetLineRole,
        MirroredRole,
        ItemsRole,
        CoversRole,
        PhantomRole,
        // A folder kept in sync with Spotify: its status line, and whether
        // that line tells of a fault.
        SyncStatusRole,
        SyncFaultRole,
        DragShiftRole,
        // A folder's or a track's row: the lines under its title and their
        // tones (lineToneName); a line left empty is not drawn.
        StatusLineRole,
        StatusToneRole,
        DetailLineRole,
        DetailToneRole,
        // The empty state's buttons: "Upload files", "Import URL".
        UploadOfferedRole,
        ImportOfferedRole,
        // Where the keyboard may stand in the row: a folder's or a track's
        // id for its row, one per cell for a line of tiles ("" for a cell
        // holding none); the section they belong to ("folders", "tracks").
        StopIdsRole,
        StopSectionRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Where synced folders' "Synced 5m ago" counts from; none: every sync
    // reads as fresh.
    void setClock(Clock* clock) { clock_ = clock; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Does nothing for inputs equal to the last ones: a push that left the
    // shown library as it was costs one comparison.
    void update(const BodyInputs& in, const FolderContents& contents, const SearchResults* results = nullptr);
    const std::vector<BodyRow>& rows() const { return rows_; }
    int folderRowsStart() const { return folderRowsStart_; }
    int trackRowsStart() const { return trackRowsStart_; }
    int dropGapRow() const { return dropGapRow_; }

    // The place in the folders' or the tracks' section of what lies at
    // `column` of model row `row`, an upload placeholder not counted (it
    // stands for the track after it); -1 when the row is not of that
    // section.
    Q_INVOKABLE int sectionIndexAt(int row, int column, bool folders) const;
    // While a reorder drag runs, its section's rows and tiles slide apart
    // by their "dragShift": places for a row, grid cells per tile for a line;
    // the upload placeholder row goes along by track rows where it stands
    // among those that slide.
    void setReorderGap(std::optional<ReorderGap> gap);

Q_SIGNALS:
    void sectionsChanged();

private:
    void replaceRows(std::vector<BodyRow> next);
    int rowSectionIndex(std::size_t row) const;
    std::optional<int> gridPhantomIndex() const;
    QVariant dragShift(const BodyRow& row, std::size_t at) const;

    std::int64_t nowEpochMs() const;

    Clock* clock_ = nullptr;
    std::optional<BodyInputs> last_;
    std::vector<BodyRow> rows_;
    int folderRowsStart_ = -1;
    int trackRowsStart_ = -1;
    int dropGapRow_ = -1;
    std::optional<ReorderGap> gap_;
};

}  // namespace korvanta::library

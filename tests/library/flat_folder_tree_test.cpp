#include "screens/library/flat_folder_tree.h"
#include "library_builders.h"
#include "screens/library/folder_share.h"

#include "screens/library/library_import.h"

#include <QThread>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;

std::vector<std::string> rows(const FlatFolderTree& tree) {
    std::vector<std::string> out;
    for (const auto& row : tree.visibleRows()) {
        out.push_back(std::string(static_cast<std::size_t>(row.depth) * 2, ' ') + row.folder->name +
                      (row.hasChildren ? (row.expanded ? " v" : " >") : ""));
    }
    return out;
}

TEST(FlatFolderTree, StartsCollapsedAndOpensOneLevelAtATime) {
    const std::vector<protocol::Folder> folders = {
        folder("b", "Ballroom", std::nullopt, 2),
        folder("l", "Latin", std::nullopt, 1),
        folder("w", "Waltz", "b", 2),
        folder("t", "Tango", "b", 1),
        folder("vw", "Viennese", "w", 0),
        folder("o", "Orphan", "gone", 0.5),
    };
    std::vector<const protocol::Folder*> all;
    for (const auto& f : folders) all.push_back(&f);
    FlatFolderTree tree(all);
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"Orphan", "Latin", "Ballroom >"}));
    tree.toggle("b");
    EXPECT_EQ(rows(tree),
              (std::vector<std::string>{"Orphan", "Latin", "Ballroom v", "  Tango", "  Waltz >"}));
    tree.toggle("w");
    EXPECT_EQ(rows(tree).back(), "    Viennese");
    tree.toggle("b");
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"Orphan", "Latin", "Ballroom >"}));
    tree.toggle("b");  // the inner folder kept its state
    EXPECT_EQ(rows(tree).back(), "    Viennese");
}

TEST(FlatFolderTree, AMovedFolderCannotGoIntoItselfOrBelow) {
    const std::vector<protocol::Folder> folders = {folder("a", "A"), folder("b", "B", "a"),
                                                   folder("c", "C", "b"), folder("d", "D", "a")};
    std::vector<std::string> kept;
    for (const auto* f : foldersOutside(folders, "b")) kept.push_back(f->id);
    EXPECT_EQ(kept, (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(foldersOutside(folders, std::nullopt).size(), 4u);
}

TEST(FolderShare, LevelsAndHints) {
    ProfileShareSettings profile;
    profile.folderGrants = {{"read", false}, {"write", true}, {"write", false}};
    EXPECT_EQ(folderShareLevel(profile, "none"), FolderShareLevel::off);
    EXPECT_EQ(folderShareLevel(profile, "read"), FolderShareLevel::read);
    EXPECT_EQ(folderShareLevel(profile, "write"), FolderShareLevel::write);  // the first grant counts
    EXPECT_TRUE(folderShareHint(ShareScope::all)->contains(QStringLiteral("\"Share whole library\"")));
    EXPECT_TRUE(folderShareHint(ShareScope::none)->contains(QStringLiteral("\"Don't share\"")));
    EXPECT_FALSE(folderShareHint(ShareScope::specific));
}

// The import sheet opens the tree down to the remembered folder: 10,000
// nested folders on a thread with a 1 MiB stack (a Windows main thread's).
TEST(FlatFolderTree, TenThousandOpenLevelsFitInASmallStack) {
    std::vector<protocol::Folder> folders;
    for (int i = 0; i < 10'000; ++i) {
        folders.push_back(folder("f" + std::to_string(i), "n",
                                 i ? std::optional("f" + std::to_string(i - 1)) : std::nullopt, 0));
    }
    const ImportFolderTree tree(folders, "f9999");
    std::vector<FlatFolderTree::Row> shown;
    std::unique_ptr<QThread> thread(QThread::create([&] { shown = tree.visibleRows(); }));
    thread->setStackSize(1024 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait());
    ASSERT_EQ(shown.size(), folders.size());
    EXPECT_EQ(shown.back().depth, 9'999);
}

}  // namespace
}  // namespace korvanta::library

#include "platform/web_view_data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

// Where each profile keeps its sign-in: under LOCALAPPDATA (made at once, so
// the engine never starts on a folder it cannot write), else under the
// app's local data folder, left alone.
TEST(WebViewDataFolderTest, PicksTheFolderByLocalAppData) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString localAppData = root.filePath(QStringLiteral("Local"));
    const QString appData = root.filePath(QStringLiteral("share/Korvanta"));
    struct Case {
        const char* name;
        QString localAppData;
        QString expected;
        bool created;
    };
    const Case cases[] = {
        {"lumora.WebView2", localAppData, localAppData + QStringLiteral("/Korvanta/lumora.WebView2"), true},
        {"lumora_yt_player.WebView2", localAppData,
         localAppData + QStringLiteral("/Korvanta/lumora_yt_player.WebView2"), true},
        {"lumora.WebView2", QString(), appData + QStringLiteral("/lumora.WebView2"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = webView2DataFolder(QString::fromLatin1(c.name), c.localAppData, appData);
        EXPECT_EQ(QDir::fromNativeSeparators(folder), c.expected);
        EXPECT_EQ(QFileInfo(folder).isDir(), c.created);
    }
    EXPECT_FALSE(QFileInfo::exists(appData)) << "the app's folder is left to the web engine";
}

}  // namespace
}  // namespace korvanta

#pragma once

#include <QString>

namespace korvanta {

// The folder a named web-view profile keeps its cookies, storage and cache
// in. With LOCALAPPDATA set (Windows) it is "<LOCALAPPDATA>\Korvanta\<name>",
// created at once with any missing parents; elsewhere it lies under the
// app's local data folder and is left for the web engine to create.
QString webView2DataFolder(const QString& name);

// The same decision on given inputs, so it is tested without touching the
// environment: `localAppData` is the variable's value (empty: unset),
// `appLocalData` the app's local data folder.
QString webView2DataFolder(const QString& name, const QString& localAppData, const QString& appLocalData);

}  // namespace korvanta

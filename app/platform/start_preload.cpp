#include "platform/start_preload.h"

#include <utility>

#if defined(Q_OS_WIN)
#include <QDir>

#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace korvanta {

namespace {

// Never unloaded, as the type loader never unloads a plugin either: when it
// opens the same file, the library is already mapped and relocated.
bool loadForGood(const QString& path) {
#if defined(Q_OS_WIN)
    // The altered search path (the plugin's own folder for what it links)
    // wants a full path with the system's separators.
    const QString native = QDir::toNativeSeparators(path);
    return LoadLibraryExW(reinterpret_cast<const wchar_t*>(native.utf16()), nullptr,
                          LOAD_WITH_ALTERED_SEARCH_PATH) != nullptr;
#else
    // Every symbol bound now, on this thread, rather than one at a time on
    // the threads that first call them.
    return dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL) != nullptr;
#endif
}

QString pluginFile(const QString& folder, const char* module, const char* name) {
#if defined(Q_OS_WIN)
    return folder + u'/' + QLatin1String(module) + u'/' + QLatin1String(name) + QStringLiteral(".dll");
#else
    return folder + u'/' + QLatin1String(module) + QStringLiteral("/lib") + QLatin1String(name) +
           QStringLiteral(".so");
#endif
}

}  // namespace

LibraryPreload::LibraryPreload(QStringList libraries) : libraries_(std::move(libraries)) {
    // Only strings and the system's loader here: Qt takes the first thread
    // that makes a QObject for its main thread.
    thread_ = std::thread([this] {
        for (const QString& library : std::as_const(libraries_)) {
            if (loadForGood(library)) ++loaded_;
        }
    });
}

LibraryPreload::~LibraryPreload() {
    if (thread_.joinable()) thread_.join();
}

int LibraryPreload::loaded() {
    if (thread_.joinable()) thread_.join();
    return loaded_;
}

QStringList signInFormQmlPlugins(const QString& qmlModulesFolder) {
    static constexpr std::pair<const char*, const char*> kPlugins[] = {
        {"QtQml/WorkerScript", "workerscriptplugin"},
        {"QtQuick/Controls", "qtquickcontrols2plugin"},
        {"QtQuick/Controls/Material", "qtquickcontrols2materialstyleplugin"},
        {"QtQuick/Controls/Material/impl", "qtquickcontrols2materialstyleimplplugin"},
        {"QtQuick/Controls/Basic", "qtquickcontrols2basicstyleplugin"},
        {"QtQuick/Templates", "qtquicktemplates2plugin"},
        {"QtQuick/Layouts", "qquicklayoutsplugin"},
        {"QtQuick/Window", "quickwindowplugin"},
    };
    QStringList files;
    for (const auto& [module, name] : kPlugins) files.append(pluginFile(qmlModulesFolder, module, name));
    return files;
}

}  // namespace korvanta

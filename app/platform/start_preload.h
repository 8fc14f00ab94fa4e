#pragma once

#include <QString>
#include <QStringList>

#include <thread>

namespace korvanta {

// Libraries the start loads on a thread of its own while the GUI thread
// connects to the display and makes the web engine's context: the QML
// plugins the first view imports, loaded and relocated ahead, so the type
// loader finds them mapped and only registers their types while the GUI
// thread waits for it. It makes no QObject and needs no application object;
// nothing waits for it but its own end (`loaded`, the destructor). A library
// that is missing or fails to load is left to the type loader, which reports
// it as it always did.
class LibraryPreload final {
public:
    explicit LibraryPreload(QStringList libraries);
    ~LibraryPreload();
    LibraryPreload(const LibraryPreload&) = delete;
    LibraryPreload& operator=(const LibraryPreload&) = delete;

    // How many of its libraries it loaded; waits for its thread.
    int loaded();

private:
    QStringList libraries_;
    int loaded_ = 0;
    std::thread thread_;
};

// The plugin library files, under the folder Qt keeps its QML modules in, of
// the modules the sign-in form's imports open: the Controls in the Material
// style and what those import.
QStringList signInFormQmlPlugins(const QString& qmlModulesFolder);

}  // namespace korvanta

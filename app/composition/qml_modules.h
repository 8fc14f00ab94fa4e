#pragma once

// Every QML module of the app is a static plugin; an executable that loads
// the views includes this once so the linker keeps each of them. A new
// screen area adds its plugin here.

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvantaPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaHomePlugin)
Q_IMPORT_QML_PLUGIN(KorvantaRoomPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaQueuePlugin)
Q_IMPORT_QML_PLUGIN(KorvantaLibraryPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaUiPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaNowPlayingPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaAccountPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaWebHostsPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaPlaylistsPlugin)

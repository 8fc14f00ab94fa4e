#pragma once

#include <QLoggingCategory>

// One category per area, so QT_LOGGING_RULES can quiet or select an area
// ("korvanta.rest.debug=false") without changing what a line says.
Q_DECLARE_LOGGING_CATEGORY(lcSession)  // korvanta.session: the room connection and the signed-in session
Q_DECLARE_LOGGING_CATEGORY(lcStore)    // korvanta.store: the credential store and settings
Q_DECLARE_LOGGING_CATEGORY(lcRest)     // korvanta.rest: REST calls and uploads
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)   // korvanta.update: the app update
Q_DECLARE_LOGGING_CATEGORY(lcLinks)    // korvanta.links: join and import links
Q_DECLARE_LOGGING_CATEGORY(lcCrash)    // korvanta.crash: reported errors
Q_DECLARE_LOGGING_CATEGORY(lcAudio)    // korvanta.audio: the player, decks, cache and beeps
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // korvanta.app: start-up and the app's own facts
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)  // korvanta.library: the library browser, its drags, imports and syncs

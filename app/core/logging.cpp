#include "core/logging.h"

Q_LOGGING_CATEGORY(lcSession, "korvanta.session")
Q_LOGGING_CATEGORY(lcStore, "korvanta.store")
Q_LOGGING_CATEGORY(lcRest, "korvanta.rest")
Q_LOGGING_CATEGORY(lcUpdate, "korvanta.update")
Q_LOGGING_CATEGORY(lcLinks, "korvanta.links")
Q_LOGGING_CATEGORY(lcCrash, "korvanta.crash")
Q_LOGGING_CATEGORY(lcAudio, "korvanta.audio")
Q_LOGGING_CATEGORY(lcApp, "korvanta.app")
Q_LOGGING_CATEGORY(lcLibrary, "korvanta.library")

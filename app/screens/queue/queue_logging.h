#pragma once

#include <QLoggingCategory>

// korvanta.queue: what the queue panels did (removals, drops and uploads).
Q_DECLARE_LOGGING_CATEGORY(lcQueue)

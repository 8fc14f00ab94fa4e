#include "queue_logging.h"

Q_LOGGING_CATEGORY(lcQueue, "korvanta.queue")

#!/usr/bin/env bash
# The include checker passes a tree whose includes point down and fails,
# naming file and line, on one planted include that points up.
set -euo pipefail
checker="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/app/core" "$tree/app/state" "$tree/app/ui" "$tree/app/composition" "$tree/protocol/src/protocol"
printf '#pragma once\n' > "$tree/protocol/src/protocol/room.h"
printf '#pragma once\n#include "protocol/room.h"\n' > "$tree/app/core/notifier.h"
printf '#pragma once\n#include "core/notifier.h"\n#include <QObject>\n#include "sibling.h"\n' > "$tree/app/state/room_notifier.h"
printf '#include "state/room_notifier.h"\n#include "core/notifier.h"\n' > "$tree/app/ui/theme.cpp"
printf '#include "ui/theme.h"\n#include "state/room_notifier.h"\n' > "$tree/app/composition/app_container.cpp"
printf '#include "composition/app_container.h"\n' > "$tree/app/main.cpp"

if ! out="$("$checker" "$tree")"; then
    echo "FAIL: a tree whose includes point down was refused:"; echo "$out"; exit 1
fi

printf '#pragma once\n#include "core/notifier.h"\n\n#include "ui/theme.h"\n' > "$tree/app/state/room_notifier.h"
if out="$("$checker" "$tree")"; then
    echo "FAIL: an include of ui from state passed:"; echo "$out"; exit 1
fi
echo "$out" | grep -q '^app/state/room_notifier.h:4: state includes ui/theme.h' || {
    echo "FAIL: the fault does not name file and line:"; echo "$out"; exit 1
}

printf '#include "composition/app_container.h"\n' > "$tree/app/state/room_notifier.h"
printf '#include "state/room_notifier.h"\n#include "app/x.h"\n' > "$tree/protocol/src/protocol/room.h"
out="$("$checker" "$tree")" && { echo "FAIL: two upward includes passed"; exit 1; }
[ "$(echo "$out" | grep -c 'includes')" -eq 2 ] || { echo "FAIL: expected two faults:"; echo "$out"; exit 1; }
# The gallery program sits on top; an include of it from below is a fault.
printf '#pragma once\n#include "protocol/room.h"\n' > "$tree/app/core/notifier.h"
printf '#pragma once\n' > "$tree/app/state/room_notifier.h"
printf '#include "core/notifier.h"\n' > "$tree/protocol/src/protocol/room.h"
mkdir -p "$tree/app/gallery/pages" "$tree/app/ui/webhosts"
printf '#pragma once\n#include "ui/theme.h"\n#include "state/room_notifier.h"\n' > "$tree/app/gallery/gallery_context.h"
printf '#include "gallery_context.h"\n#include "pages/page.h"\n' > "$tree/app/gallery/main.cpp"
printf '#pragma once\n' > "$tree/app/gallery/pages/page.h"
printf '#pragma once\n' > "$tree/app/ui/route_stack.h"
printf '#include "route_stack.h"\n' > "$tree/app/ui/webhosts/host.cpp"
out="$("$checker" "$tree")" || true
[ "$(echo "$out" | grep -c 'includes')" -eq 1 ] || {
    echo "FAIL: the gallery and own-folder includes were refused, or the planted fault missed:"; echo "$out"; exit 1
}
printf '#include "gallery_context.h"\n' > "$tree/protocol/src/protocol/room.h"
printf '#pragma once\n#include "route_stack.h"\n' > "$tree/app/state/room_notifier.h"
out="$("$checker" "$tree")" && { echo "FAIL: includes of the gallery and of ui by bare name passed"; exit 1; }
echo "$out" | grep -q '^app/state/room_notifier.h:2: state includes route_stack.h of the layer ui' || {
    echo "FAIL: a bare include of another layer's header was not named:"; echo "$out"; exit 1
}
echo "$out" | grep -q 'protocol includes gallery_context.h of the layer gallery' || {
    echo "FAIL: an include of the gallery from below was not named:"; echo "$out"; exit 1
}
echo "check-layers fixture: 5 passed, 0 failed"

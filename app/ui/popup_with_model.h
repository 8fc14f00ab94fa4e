#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class QQuickItem;

namespace korvanta {

// Opens the popup type at `url` (a sheet or dialog with a required `model`)
// over the window of `over`. The popup is made in the engine's root
// context, not in the one of the item that asked: when that item goes (a
// panel rebuilt by a resize), the popup and its handlers keep working.
// `makeModel` builds the model for the new popup and with it as parent, so
// the popup is its one owner; the popup has it before any of its bindings
// run. The popup deletes itself once closed. Null, with a warning, when
// `over` has no window or the popup does not load; `makeModel` is not
// called then.
QObject* openPopupWithModel(QQuickItem* over, const QUrl& url,
                            const std::function<QObject*(QObject* popup)>& makeModel);

}  // namespace korvanta

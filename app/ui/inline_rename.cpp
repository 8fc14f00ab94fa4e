#include "inline_rename.h"

namespace korvanta {

QString committedRename(const QString& current, const QString& typed) {
    const QString name = typed.trimmed();
    return name == current ? QString() : name;
}

}  // namespace korvanta

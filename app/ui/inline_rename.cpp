#include "inline_rename.h"

#include "seeded.h"

namespace korvanta {

QString committedRename(const QString& current, const QString& typed) {
    Seeded<QString> name(current);
    name.set(typed.trimmed());
    return name.changed() ? name() : QString();
}

}  // namespace korvanta

#pragma once

// A title typed in place on a page (a template's, a playlist's) and not yet
// committed. The page's model holds one: should the model go with the text
// still pending (the room ended under the page), the text goes to its
// keeper, which lives with the session and offers it again where the user
// lands, in the name prompt. Nothing is sent that the user did not confirm.

#include <QString>

#include <functional>
#include <utility>

namespace korvanta {

class TitleDraft {
public:
    using Keeper = std::function<void(const QString& typed)>;

    TitleDraft() = default;
    TitleDraft(const TitleDraft&) = delete;
    TitleDraft& operator=(const TitleDraft&) = delete;
    ~TitleDraft() {
        if (keeper_ && !typed_.trimmed().isEmpty()) keeper_(typed_);
    }

    void setKeeper(Keeper keeper) { keeper_ = std::move(keeper); }
    // What the field holds as the user types; empty once it is committed
    // or cancelled.
    void typed(const QString& text) { typed_ = text; }
    void settled() { typed_.clear(); }

private:
    Keeper keeper_;
    QString typed_;
};

}  // namespace korvanta

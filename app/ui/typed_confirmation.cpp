#include "typed_confirmation.h"

namespace korvanta {

bool typedWordConfirms(const QString& typed, const QString& word, bool ignoreCase) {
    if (word.isEmpty()) return false;
    return typed.trimmed().compare(word, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

void TypedConfirmation::setWord(const QString& word) {
    if (word == word_) return;
    word_ = word;
    Q_EMIT changed();
}

void TypedConfirmation::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    Q_EMIT changed();
}

void TypedConfirmation::setIgnoreCase(bool ignoreCase) {
    if (ignoreCase == ignoreCase_) return;
    ignoreCase_ = ignoreCase;
    Q_EMIT changed();
}

}  // namespace korvanta

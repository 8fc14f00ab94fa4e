#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace korvanta {

// Whether what was typed is the confirming word: the blanks around it do not
// count, and letter case only where the question says so.
bool typedWordConfirms(const QString& typed, const QString& word, bool ignoreCase);

// A step that cannot be taken back, armed only while its word is typed out.
// The typed confirmation dialog asks it; the step itself checks the answer
// again with the same rule.
class TypedConfirmation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString word READ word WRITE setWord NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool ignoreCase READ ignoreCase WRITE setIgnoreCase NOTIFY changed)
    Q_PROPERTY(bool armed READ armed NOTIFY changed)

public:
    explicit TypedConfirmation(QObject* parent = nullptr) : QObject(parent) {}

    QString word() const { return word_; }
    void setWord(const QString& word);
    QString text() const { return text_; }
    void setText(const QString& text);
    bool ignoreCase() const { return ignoreCase_; }
    void setIgnoreCase(bool ignoreCase);
    bool armed() const { return typedWordConfirms(text_, word_, ignoreCase_); }

Q_SIGNALS:
    void changed();

private:
    QString word_;
    QString text_;
    bool ignoreCase_ = false;
};

}  // namespace korvanta

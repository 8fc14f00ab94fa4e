#pragma once

#include "platform/audio_deck.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace korvanta {

// The count-in beep. The engine reads files and URLs, not the app's
// resources, so the tone is written to a temporary file on first use.
class BeepPlayer : public QObject {
    Q_OBJECT
public:
    explicit BeepPlayer(AudioDeckFactory deckFactory, QObject* parent = nullptr);
    ~BeepPlayer() override;

    // Sounds one beep from its start; a tone that cannot be loaded is skipped
    // without a message and tried again on the next beep.
    virtual void beep();
    virtual void dispose();

    // The tone: a short 880 Hz sine, as a WAV file.
    static QByteArray toneWav();

private:
    static QCoro::Task<> run(QPointer<BeepPlayer> self);
    static QCoro::Task<bool> ensureLoaded(QPointer<BeepPlayer> self);

    AudioDeckFactory deckFactory_;
    std::unique_ptr<AudioDeck> player_;
    std::unique_ptr<QTemporaryDir> dir_;
    bool loaded_ = false;
    bool loading_ = false;
};

}  // namespace korvanta

#pragma once

#include "platform/audio_deck.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace korvanta {

// The count-in beep. The engine reads files and URLs, not the app's
// resources, so the tone is written to a temporary file on first use.
//
// The tone stays open between beeps: a deck unloads a source that plays to
// its end, and opening it again would put each beep late. So the file holds
// the tone and then silence, and the deck is paused in that silence once the
// tone is over; the next beep only seeks back and plays.
class BeepPlayer : public QObject {
    Q_OBJECT
public:
    // The audible tone, and the whole file with its silence after it.
    static constexpr std::int64_t toneMs = 120;
    static constexpr std::int64_t toneFileMs = 2000;

    explicit BeepPlayer(AudioDeckFactory deckFactory, QObject* parent = nullptr);
    ~BeepPlayer() override;

    // Sounds one beep from its start; a tone that cannot be loaded is skipped
    // without a message and tried again on the next beep. Beeps asked for
    // while the tone opens make one beep once it is open.
    virtual void beep();
    virtual void dispose();

    // The tone: a short 880 Hz sine and its silence, as a WAV file.
    static QByteArray toneWav();

private:
    static QCoro::Task<> load(QPointer<BeepPlayer> self);
    bool ready() const;
    void sound();
    void onPosition(std::int64_t positionMs);

    AudioDeckFactory deckFactory_;
    std::unique_ptr<AudioDeck> player_;
    std::unique_ptr<QTemporaryDir> dir_;
    bool loaded_ = false;
    bool loading_ = false;
    // A beep waits for the tone to open.
    bool wanted_ = false;
};

}  // namespace korvanta

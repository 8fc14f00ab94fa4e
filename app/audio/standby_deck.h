#pragma once

#include "platform/audio_deck.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvanta {

// The next upload, opened ahead on a deck of its own and left paused at its
// start at full volume, so that a linear advance starts it the moment the
// current file ends instead of opening it only then.
class StandbyDeck final : public QObject {
    Q_OBJECT
public:
    explicit StandbyDeck(AudioDeckFactory factory, QObject* parent = nullptr);
    ~StandbyDeck() override;

    // Opens `source` for `key` unless that is what is held already; whatever
    // else was held is dropped.
    void prepare(const std::string& key, const QString& source, double speed);
    void drop();
    // A deck the player is done with (the file it played ended): it opens
    // the next file ahead, so an evening of changes does not make a new
    // engine per track (each one let go keeps some memory).
    void recycle(std::unique_ptr<AudioDeck> deck);
    // The deck, once it holds `key` and its source is open; the standby is
    // empty afterwards. Null otherwise (the caller opens the file itself).
    std::unique_ptr<AudioDeck> take(const std::string& key);
    const std::optional<std::string>& key() const { return key_; }
    bool ready() const { return ready_; }

private:
    void open(QString source, std::uint64_t generation);
    void onDeckFailed();

    AudioDeckFactory factory_;
    std::unique_ptr<AudioDeck> deck_;
    // A stopped deck kept for the next prepare.
    std::unique_ptr<AudioDeck> spare_;
    std::optional<std::string> key_;
    bool ready_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace korvanta

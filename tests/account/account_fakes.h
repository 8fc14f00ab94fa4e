#pragma once

#include "core/completion.h"
#include "screens/account/account_ports.h"

#include <QFile>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvanta::testing {

class FakeClipboard final : public account::Clipboard {
public:
    void setText(const QString& text) override { texts.push_back(text); }
    std::vector<QString> texts;
};

class FakeRoomCommands final : public account::RoomCommands {
public:
    void leaveRoom() override { sent.push_back("leave_room"); }
    void closeRoom() override { sent.push_back("close_room"); }
    void disconnectOthers() override { sent.push_back("disconnect_others"); }
    void disconnectMember(const std::string& connId) override {
        sent.push_back("disconnect_member " + connId);
    }
    void promoteMaster(const std::string& deviceId) override { sent.push_back("promote_master " + deviceId); }
    void setPlaying(bool playing) override {
        sent.push_back(playing ? "set_playing true" : "set_playing false");
    }
    void addToQueue(const std::string& trackId) override { sent.push_back("add_to_queue " + trackId); }
    std::vector<std::string> sent;
};

// A reply the test gives when it wants to: hold() makes the next call wait.
template <class T>
struct HeldReply {
    std::shared_ptr<Completion<std::function<T()>>> completion;
    void answer(T value) {
        completion->complete([value] { return value; });
    }
    void fail(std::string message) {
        completion->complete([message]() -> T { throw std::runtime_error(message); });
    }
};

}  // namespace korvanta::testing

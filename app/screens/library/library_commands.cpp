#include "library_commands.h"

#include "protocol/client_messages.h"
#include "ws/connection_controller.h"

namespace korvanta::library {

bool SessionLibraryRoomCommands::addToQueue(const std::string& trackId) {
    return session_.send(protocol::QueueAdd(trackId));
}

bool SessionLibraryRoomCommands::addRandomFromFolder(std::optional<std::string> folderId,
                                                     std::optional<std::string> label,
                                                     std::optional<std::string> ownerId) {
    return session_.send(protocol::QueueAddRandom({.kind = protocol::QueueAddRandomKind::folder,
                                                   .folderId = std::move(folderId),
                                                   .ownerId = std::move(ownerId),
                                                   .label = std::move(label)}));
}

bool SessionLibraryRoomCommands::removeFromQueue(const std::string& itemId) {
    return session_.send(protocol::QueueRemove(itemId));
}

}  // namespace korvanta::library

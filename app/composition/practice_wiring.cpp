#include "composition/practice_wiring.h"

#include "composition/app_container.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "ws/connection_controller.h"

namespace korvanta {

PracticeWiring::PracticeWiring(AppContainer& container, SnackBarController* snackBars, QObject* parent)
    : QObject(parent),
      commands_(std::make_unique<practice::AppPracticeCommands>(container.apis(), snackBars,
                                                                &container.roomCommands())) {
    AppContainer& c = container;
    practice::PracticeSourceInputs inputs{
        {{&c.rounds(), [&c] { return c.rounds().value(); }},
         {&c.heats(), [&c] { return c.heats().value(); }},
         {&c.socials(), [&c] { return c.socials().value(); }}},
        {&c.library(), [&c] { return c.library().value(); }},
        {&c.playlists(), [&c] { return c.playlists().shared(); }},
        {&c.room(),
         [&c]() -> std::optional<QString> {
             const auto& room = c.room().value();
             return room ? std::optional<QString>(QString::fromStdString(room->id)) : std::nullopt;
         }},
        {&c.room(), [&c] { return c.room().value() ? c.room().value()->activeSocial : std::nullopt; }},
        {&c.room(), [&c] { return !c.room().value() && !c.connection().rejoiningRoom(); }},
    };
    viewModels_ = std::make_unique<practice::PracticeViewModels>(std::move(inputs), *commands_, c.clock(),
                                                                 &c.library(), &c.playlists());
}

PracticeWiring::~PracticeWiring() = default;

}  // namespace korvanta

#pragma once

#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "screens/practice/practice_view_models.h"
#include "ui/dialog_host.h"
#include "ui/route_stack.h"

#include <memory>
#include <optional>
#include <vector>

namespace korvanta::practice {

// What the practice views stand on in their tests: the template lists, the
// library and playlists, the room and its running social as values the test
// sets, scripted commands (recorded verbs, or the real verbs on a recording
// transport), virtual time and the route stack, with the view models made
// over them.
template <typename Commands>
struct PracticeViewWorldOf {
    testing::FakeClock clock;
    Commands commands;
    ValueNotifier<std::vector<protocol::RoundTemplate>> rounds;
    ValueNotifier<std::vector<protocol::HeatTemplate>> heats;
    ValueNotifier<std::vector<protocol::SocialTemplate>> socials;
    LibrarySource library;
    PlaylistSource playlists;
    ValueNotifier<std::optional<QString>> room{QString("room1")};
    ValueNotifier<std::optional<protocol::ActiveSocial>> active;
    ValueNotifier<bool> roomGone;
    RouteStack routes;
    DialogHost dialogs{&routes};
    std::unique_ptr<PracticeViewModels> viewModels;
    // The screen's model as the room holds it: one, outliving every screen
    // shown on it.
    std::unique_ptr<PracticeScreenModel> screenModel;

    PracticeViewWorldOf() {
        PracticeSourceInputs inputs{{{&rounds, [this] { return rounds.value(); }},
                                     {&heats, [this] { return heats.value(); }},
                                     {&socials, [this] { return socials.value(); }}},
                                    {&library, [this] { return library.value(); }},
                                    {&playlists, [this] { return playlists.shared(); }},
                                    {&room, [this] { return room.value(); }},
                                    {&active, [this] { return active.value(); }},
                                    {&roomGone, [this] { return roomGone.value(); }}};
        viewModels = std::make_unique<PracticeViewModels>(inputs, commands, clock, &library, &playlists);
        viewModels->setDialogs(&dialogs);
        screenModel.reset(viewModels->screen(nullptr));
    }
    // What a practice screen is handed.
    QVariantMap screenProperties() const {
        return {{"viewModels", QVariant::fromValue(viewModels.get())},
                {"model", QVariant::fromValue(screenModel.get())}};
    }
};

using PracticeViewWorld = PracticeViewWorldOf<testing::RecordingPracticeCommands>;

}  // namespace korvanta::practice

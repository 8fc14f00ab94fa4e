#pragma once

// The practice area on the container's state, as start-up makes it: its
// commands over the template clients and the snack bar, and the source of
// its view models.

#include "screens/practice/practice_view_models.h"

#include <QObject>

#include <memory>

namespace korvanta {

class AppContainer;
class SnackBarController;

class PracticeWiring final : public QObject {
    Q_OBJECT
public:
    PracticeWiring(AppContainer& container, SnackBarController* snackBars, QObject* parent = nullptr);
    ~PracticeWiring() override;

    practice::PracticeViewModels* viewModels() const { return viewModels_.get(); }
    practice::PracticeCommands& commands() const { return *commands_; }

private:
    // The view models go before the commands they send through.
    std::unique_ptr<practice::PracticeCommands> commands_;
    std::unique_ptr<practice::PracticeViewModels> viewModels_;
};

}  // namespace korvanta

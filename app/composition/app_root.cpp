#include "composition/app_root.h"

#include "composition/app_container.h"
#include "services/account/theme_seed.h"

namespace korvanta {

AppRoot::AppRoot(AppContainer& container, Window window, QObject* parent) : QObject(parent) {
    ActiveThemeSeedNotifier& seed = container.activeThemeSeed();
    shell_ = new AppShell(window.fullScreen, window.textScale,
                          ThemeSeedSource{&seed, [&seed] { return seed.value(); }}, this);
    snackBars_ = new SnackBarController(container.clock(), this);
    routes_ = new RouteStack(this);
    viewModels_ = new ViewModelFactory(container, snackBars_, this);
    viewModels_->setRoutes(routes_);
}

}  // namespace korvanta

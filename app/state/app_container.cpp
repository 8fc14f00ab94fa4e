#include "state/app_container.h"

#include "platform/clock.h"
#include "platform/keychain_key_value_store.h"
#include "state/device_id_provider.h"
#include "state/server_url_notifier.h"

namespace korvanta {

namespace {

// The service name under which the credential store keeps our secrets.
constexpr auto kCredentialService = "Korvanta";

}  // namespace

AppContainer::AppContainer(Dependencies dependencies, QObject* parent) : QObject(parent) {
    // --- platform -----------------------------------------------------
    clock_ = dependencies.clock ? std::move(dependencies.clock) : std::make_unique<QtClock>();
    store_ = dependencies.store
                 ? std::move(dependencies.store)
                 : std::make_unique<KeychainKeyValueStore>(QString::fromLatin1(kCredentialService));

    // --- session ------------------------------------------------------
    serverUrl_ = std::make_unique<ServerUrlNotifier>(*store_);
    deviceId_ = std::make_unique<DeviceIdProvider>(*store_);
    KeyValueStore* store = store_.get();
    initialSession_ = std::make_unique<AsyncProvider<std::optional<Session>>>(
        [store] { return loadStoredSession(*store); });

    wire();
}

AppContainer::~AppContainer() = default;

void AppContainer::wire() {}

void AppContainer::invalidate(Entry entry) {
    switch (entry) {
        case Entry::initialSession:
            initialSession_->invalidate();
            break;
    }
}

}  // namespace korvanta

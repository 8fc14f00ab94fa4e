#pragma once

#include "platform/clock.h"
#include "platform/key_value_store.h"
#include "state/async_provider.h"
#include "state/session.h"

#include <QObject>

#include <memory>
#include <optional>

namespace korvanta {

class ServerUrlNotifier;
class DeviceIdProvider;

// Owns the application's shared state and the objects that feed it
// ("providers"). Members are created in dependency order and destroyed in
// reverse: each section below may use every section above it, never one
// below. To add an entry: declare its unique_ptr in the right section,
// create it in the matching step of the constructor, and add an accessor.
// Wiring (who listens to whom) happens in wire(), after every entry exists.
class AppContainer final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // Null means the production implementation (QtClock, the
        // credential-store-backed KeyValueStore); tests pass fakes.
        std::unique_ptr<Clock> clock;
        std::unique_ptr<KeyValueStore> store;
    };

    explicit AppContainer(Dependencies dependencies = {}, QObject* parent = nullptr);
    ~AppContainer() override;

    // --- platform -----------------------------------------------------
    Clock& clock() const { return *clock_; }
    KeyValueStore& store() const { return *store_; }

    // --- session ------------------------------------------------------
    ServerUrlNotifier& serverUrl() const { return *serverUrl_; }
    DeviceIdProvider& deviceId() const { return *deviceId_; }
    // The session stored by the last sign-in, loaded once and kept until
    // invalidated (sign-out, refused credentials).
    AsyncProvider<std::optional<Session>>& initialSession() const { return *initialSession_; }

    // "invalidate": the entry is rebuilt (or reloaded on its next read).
    enum class Entry { initialSession };
    void invalidate(Entry entry);

private:
    void wire();

    // Declaration order is construction order; destruction runs backwards.
    // --- platform -----------------------------------------------------
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<KeyValueStore> store_;

    // --- session ------------------------------------------------------
    std::unique_ptr<ServerUrlNotifier> serverUrl_;
    std::unique_ptr<DeviceIdProvider> deviceId_;
    std::unique_ptr<AsyncProvider<std::optional<Session>>> initialSession_;
};

}  // namespace korvanta

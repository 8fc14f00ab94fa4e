#pragma once

#include "services/api/template_client.h"
#include "services/api/template_models.h"
#include "services/api/template_patch.h"

#include <vector>

namespace korvanta {

struct SocialSlotWarning {
    std::string label;
    std::string reason;
    std::string describe() const;
};

struct SocialStartResult {};

class SocialNotConfiguredException : public std::runtime_error {
public:
    explicit SocialNotConfiguredException(std::vector<SocialSlotWarning> warnings);
    std::vector<SocialSlotWarning> warnings;
};

class SocialAlreadyActiveException : public std::runtime_error {
public:
    explicit SocialAlreadyActiveException(std::string message)
        : std::runtime_error(message), message(std::move(message)) {}
    std::string message;
};

struct SocialPatch {
    std::optional<QString> name;
    std::optional<std::int64_t> defaultDurationMs;
    bool clearDefaultDuration = false;
    std::optional<std::int64_t> fadeDurationMs;
    bool clearFadeDuration = false;
};

struct SocialSlotPatch {
    std::optional<QString> label;
    std::optional<std::int64_t> weight;
    std::optional<std::int64_t> durationMs;
    bool clearDuration = false;
    std::optional<std::int64_t> fadeDurationMs;
    bool clearFadeDuration = false;
    std::optional<double> targetBpm;
    bool clearTargetBpm = false;
    std::optional<protocol::RoundSlotSource> source;
};

struct SocialKind {
    using Template = protocol::SocialTemplate;
    static constexpr const char* collection = "/api/socials";
    static constexpr const char* children = "slots";
    static constexpr const char* removeChildLabel = "DELETE social slot";
    static Template decode(const NetReply& reply);
};

class SocialsApi : public TemplateClient<SocialKind> {
public:
    using TemplateClient::TemplateClient;

    QCoro::Task<protocol::SocialTemplate> createSocial(QString name) const;
    QCoro::Task<protocol::SocialTemplate> updateSocial(QString socialId, SocialPatch patch = {}) const;
    QCoro::Task<> deleteSocial(QString socialId) const;
    QCoro::Task<protocol::SocialTemplate> addSlot(QString socialId, QString label,
                                                  protocol::RoundSlotSource source) const;
    QCoro::Task<protocol::SocialTemplate> updateSlot(QString socialId, QString slotId,
                                                     SocialSlotPatch patch = {}) const;
    QCoro::Task<protocol::SocialTemplate> removeSlot(QString socialId, QString slotId) const;
    QCoro::Task<SocialStartResult> playInRoom(QString socialId, QString roomId) const;
};

}  // namespace korvanta

#pragma once

#include "services/api/template_client.h"
#include "services/api/template_models.h"
#include "services/api/template_patch.h"

#include <vector>

namespace korvanta {

struct RoundSlotWarning {
    std::string label;
    std::string reason;
    std::string describe() const;
};

struct RoundMaterializeResult {
    std::int64_t appended = 0;
};

class RoundNotConfiguredException : public std::runtime_error {
public:
    explicit RoundNotConfiguredException(std::vector<RoundSlotWarning> warnings);
    std::vector<RoundSlotWarning> warnings;
};

struct RoundPatch : BreakSettingsPatch {
    std::optional<QString> name;
    std::optional<std::int64_t> fadeStartAtMs;
    bool clearFadeStart = false;
};

struct RoundSlotPatch {
    std::optional<QString> label;
    std::optional<std::int64_t> durationMs;
    bool clearDuration = false;
    std::optional<std::int64_t> breakAfterMs;
    std::optional<protocol::RoundSlotSource> source;
    std::optional<std::int64_t> fadeDurationMs;
    bool clearFadeDuration = false;
    std::optional<double> targetBpm;
    bool clearTargetBpm = false;
};

struct RoundKind {
    using Template = protocol::RoundTemplate;
    static constexpr const char* collection = "/api/rounds";
    static constexpr const char* children = "slots";
    static constexpr const char* removeChildLabel = "DELETE slot";
    static Template decode(const NetReply& reply);
};

class RoundsApi : public TemplateClient<RoundKind> {
public:
    using TemplateClient::TemplateClient;

    QCoro::Task<protocol::RoundTemplate> createRound(QString name) const;
    QCoro::Task<protocol::RoundTemplate> updateRound(QString roundId, RoundPatch patch = {}) const;
    QCoro::Task<> deleteRound(QString roundId) const;
    QCoro::Task<protocol::RoundTemplate> addSlot(QString roundId, QString label,
                                                 protocol::RoundSlotSource source,
                                                 std::optional<double> targetBpm = std::nullopt) const;
    QCoro::Task<protocol::RoundTemplate> updateSlot(QString roundId, QString slotId,
                                                    RoundSlotPatch patch = {}) const;
    QCoro::Task<protocol::RoundTemplate> removeSlot(QString roundId, QString slotId) const;
    QCoro::Task<RoundMaterializeResult> playInRoom(QString roundId, QString roomId) const;
};

}  // namespace korvanta

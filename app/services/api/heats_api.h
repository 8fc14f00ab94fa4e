#pragma once

#include "services/api/template_client.h"
#include "services/api/template_models.h"
#include "services/api/template_patch.h"

#include <vector>

namespace korvanta {

struct HeatSlotWarning {
    std::string roundName;
    std::int64_t slotIndex = 0;  // counted from 0
    std::string slotLabel;       // may be empty
    std::string reason;
    std::string describe() const;
};

struct HeatMaterializeResult {
    std::int64_t appended = 0;
    std::vector<HeatSlotWarning> warnings;
};

class HeatEmptyException : public std::runtime_error {
public:
    explicit HeatEmptyException(std::vector<HeatSlotWarning> warnings)
        : std::runtime_error("Heat resolved to nothing — every slot was empty."),
          warnings(std::move(warnings)) {}
    std::vector<HeatSlotWarning> warnings;
};

struct HeatKind {
    using Template = protocol::HeatTemplate;
    static constexpr const char* collection = "/api/heats";
    static constexpr const char* children = "rounds";
    static constexpr const char* removeChildLabel = "DELETE heat round ref";
    static Template decode(const NetReply& reply);
};

class HeatsApi : public TemplateClient<HeatKind> {
public:
    using TemplateClient::TemplateClient;

    QCoro::Task<protocol::HeatTemplate> createHeat(QString name) const;
    QCoro::Task<protocol::HeatTemplate> renameHeat(QString heatId, QString name) const;
    QCoro::Task<> deleteHeat(QString heatId) const;
    QCoro::Task<protocol::HeatTemplate> addRound(QString heatId, QString roundTemplateId) const;
    QCoro::Task<protocol::HeatTemplate> reorderRound(QString heatId, QString refId, double position) const;
    QCoro::Task<protocol::HeatTemplate> removeRound(QString heatId, QString refId) const;
    // Fails before any request when the patch is empty.
    QCoro::Task<protocol::HeatTemplate> updateRefSettings(QString heatId, QString refId,
                                                          BreakSettingsPatch patch) const;
    QCoro::Task<HeatMaterializeResult> playInRoom(QString heatId, QString roomId) const;
};

}  // namespace korvanta

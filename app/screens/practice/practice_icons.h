#pragma once

// The icon font's glyphs for the icons the practice area's rules name.

#include "practice_pills.h"
#include "practice_sources.h"

#include <QString>

namespace korvanta::practice::icons {

inline const QString kMusicNote = QStringLiteral("\ue405");
inline const QString kFolderOpen = QStringLiteral("\ue2c8");
inline const QString kQueueMusic = QStringLiteral("\ue03d");
inline const QString kGradient = QStringLiteral("\ue3e9");
inline const QString kPause = QStringLiteral("\ue034");
inline const QString kPauseCircle = QStringLiteral("\ue036");
inline const QString kRaisedHand = QStringLiteral("\ue925");
inline const QString kSpeed = QStringLiteral("\ue9e4");
inline const QString kTimer = QStringLiteral("\ue425");
inline const QString kDashboard = QStringLiteral("\ue871");
inline const QString kNightlife = QStringLiteral("\uea62");

inline QString glyph(PillIcon icon) {
    switch (icon) {
        case PillIcon::musicNote:
            return kMusicNote;
        case PillIcon::fade:
            return kGradient;
        case PillIcon::pause:
            return kPause;
        case PillIcon::speed:
            return kSpeed;
        case PillIcon::pauseCircle:
            return kPauseCircle;
        case PillIcon::raisedHand:
            return kRaisedHand;
    }
    return {};
}

inline QString glyph(SourceIcon icon) {
    switch (icon) {
        case SourceIcon::musicNote:
            return kMusicNote;
        case SourceIcon::openFolder:
            return kFolderOpen;
        case SourceIcon::queueMusic:
            return kQueueMusic;
    }
    return {};
}

}  // namespace korvanta::practice::icons

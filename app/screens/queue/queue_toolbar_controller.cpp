#include "queue_toolbar_controller.h"

#include "queue_commands.h"
#include "queue_dialog_models.h"
#include "queue_icons.h"
#include "queue_rows_controller.h"
#include "queue_texts.h"

#include "state/last_fade_memory.h"

#include <utility>

namespace korvanta::queue {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

constexpr int kLastMode = static_cast<int>(protocol::PlaybackMode::repeatRandom);

}  // namespace

QueueToolbarController::QueueToolbarController(QueueRowsController& rows, QueueCommands& commands,
                                               LastFadeMemory& lastFade, bool workspaceMode,
                                               QObject* parent)
    : QObject(parent),
      rows_(rows),
      commands_(commands),
      lastFade_(lastFade),
      workspaceMode_(workspaceMode) {
    shown_ = shownNow();
    connect(&rows_, &QueueRowsController::queueChanged, this, &QueueToolbarController::update);
}

QueueToolbarController::Shown QueueToolbarController::shownNow() const {
    return {canClear(),   playMode(),     playModeLabel(), fadeOn(),
            faderLabel(), faderTooltip(), breakTooltip(),  breakSettingsText()};
}

void QueueToolbarController::update() {
    const Shown now = shownNow();
    const Shown before = std::exchange(shown_, now);
    if (now.canClear != before.canClear) Q_EMIT queueChanged();
    if (now.playMode != before.playMode || now.playModeLabel != before.playModeLabel)
        Q_EMIT playModeChanged();
    if (now.fadeOn != before.fadeOn || now.faderLabel != before.faderLabel ||
        now.faderTooltip != before.faderTooltip)
        Q_EMIT faderChanged();
    if (now.breakTooltip != before.breakTooltip || now.breakSettingsText != before.breakSettingsText)
        Q_EMIT breakChanged();
}

void QueueToolbarController::setAvailableWidth(double width) {
    if (width == availableWidth_) return;
    const bool before = singleRow();
    availableWidth_ = width;
    if (singleRow() != before) Q_EMIT layoutChanged();
}

bool QueueToolbarController::singleRow() const {
    return toolbarSingleRow(availableWidth_);
}

bool QueueToolbarController::canClear() const {
    return !rows_.queueEmpty();
}

int QueueToolbarController::playMode() const {
    return rows_.room() ? static_cast<int>(rows_.room()->playbackMode) : 0;
}

QString QueueToolbarController::playModeLabel() const {
    return rows_.room() ? q(playbackModeLabel(rows_.room()->playbackMode)) : QString();
}

QString QueueToolbarController::playModeIcon() const {
    return q(iconGlyph(playbackModeIcon(static_cast<protocol::PlaybackMode>(playMode()))));
}

QStringList QueueToolbarController::playModeLabels() {
    QStringList labels;
    for (int mode = 0; mode <= kLastMode; ++mode)
        labels << q(playbackModeLabel(static_cast<protocol::PlaybackMode>(mode)));
    return labels;
}

QStringList QueueToolbarController::playModeIcons() {
    QStringList icons;
    for (int mode = 0; mode <= kLastMode; ++mode)
        icons << q(iconGlyph(playbackModeIcon(static_cast<protocol::PlaybackMode>(mode))));
    return icons;
}

bool QueueToolbarController::fadeOn() const {
    return rows_.room() && rows_.room()->queueDefaults.fadeDurationMs > 0;
}

QString QueueToolbarController::faderLabel() const {
    return rows_.room() ? q(queue::faderLabel(rows_.room()->queueDefaults)) : QString();
}

QString QueueToolbarController::faderTooltip() const {
    return rows_.room() ? q(queue::faderTooltip(rows_.room()->queueDefaults)) : QString();
}

QString QueueToolbarController::breakTooltip() const {
    return rows_.room() ? q(breakButtonTooltip(rows_.room()->queueDefaults)) : QString();
}

QString QueueToolbarController::breakSettingsText() const {
    return rows_.room() ? q(breakSettingsMenuText(rows_.room()->queueDefaults)) : QString();
}

void QueueToolbarController::choosePlaybackMode(int mode) {
    if (mode < 0 || mode > kLastMode) return;
    commands_.setPlaybackMode(static_cast<protocol::PlaybackMode>(mode));
}

void QueueToolbarController::toggleFade() {
    const auto* room = rows_.room();
    if (!room) return;
    QueueCommands::QueueDefaultsChange change;
    if (room->queueDefaults.fadeDurationMs > 0) {
        lastFade_.remember(room->queueDefaults.fadeDurationMs);
        change.fadeDurationMs = 0;
    } else {
        change.fadeDurationMs = lastFade_.value();
    }
    commands_.setQueueDefaults(std::move(change));
}

void QueueToolbarController::addBreak() {
    commands_.addSpacerToQueue();
}

void QueueToolbarController::addClapBreak() {
    commands_.addSpacerToQueue(0, protocol::SpacerMode::clap);
}

}  // namespace korvanta::queue

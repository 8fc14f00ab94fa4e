#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvanta {

// The desktop's dialogs for choosing files from disk, each answering later.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // Several audio files by their paths; empty when cancelled.
    virtual QCoro::Task<QStringList> pickAudioFiles() = 0;
    // One folder's path; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFolder() = 0;
};

}  // namespace korvanta

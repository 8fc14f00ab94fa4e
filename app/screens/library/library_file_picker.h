#pragma once

#include "platform/file_picker.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>
#include <QVariantList>

namespace korvanta::library {

// The desktop's file and folder dialogs as the library screen's view shows
// them. The app runs without Qt Widgets, so the dialogs are Qt Quick's (the
// platform's native ones where there are any): this side asks, the view
// opens the dialog and answers.
class QuickFilePicker : public QObject, public FilePicker {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each library screen has its own file dialogs")
    // Where the dialogs open: the user's music folder, else the home folder
    // (never the program's working folder).
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)
    // The file dialog's one filter: the extensions a drop takes too.
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)

public:
    using QObject::QObject;

    QCoro::Task<QStringList> pickAudioFiles() override;
    static QUrl startFolder();
    static QStringList nameFilters();
    QCoro::Task<std::optional<QString>> pickFolder() override;

    // The dialog's answer: its file addresses, or none when cancelled.
    Q_INVOKABLE void filesChosen(const QVariantList& urls);
    Q_INVOKABLE void folderChosen(const QUrl& url);
    Q_INVOKABLE void cancelled();

Q_SIGNALS:
    // The view opens the dialog.
    void audioFilesRequested();
    void folderRequested();
    void answered(const QStringList& paths);
};

}  // namespace korvanta::library

#pragma once

#include "pages/picker_page_fixture.h"
#include "platform/clock.h"
#include "ui/library_avatar.h"
#include "ui/snack_bar_controller.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace korvanta {

// What the gallery's pages are handed as `gallery`: the page list and the
// few objects a page cannot make itself (snack bars need the clock).
class GalleryContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList pages READ pages CONSTANT)
    Q_PROPERTY(QStringList builtPages READ builtPages CONSTANT)
    Q_PROPERTY(QString page READ page CONSTANT)
    Q_PROPERTY(bool shooting READ shooting CONSTANT)
    Q_PROPERTY(korvanta::LibraryAvatarDropRegistry* avatarRegistry READ avatarRegistry CONSTANT)
    Q_PROPERTY(korvanta::LibrarySourcePickerModel* pickerModel READ pickerModel CONSTANT)

public:
    GalleryContext(QStringList pages, QStringList built, QString page, bool shooting,
                   QObject* parent = nullptr);

    QStringList pages() const { return pages_; }
    QStringList builtPages() const { return built_; }
    QString page() const { return page_; }
    bool shooting() const { return shooting_; }
    LibraryAvatarDropRegistry* avatarRegistry() { return &avatarRegistry_; }
    // The "picker" page browses a fixture library through this model.
    LibrarySourcePickerModel* pickerModel() const { return pickerFixture_.model(); }

    // A snack-bar queue of its own, so one page can show every tone at once.
    Q_INVOKABLE korvanta::SnackBarController* makeSnackBars();
    // The qrc address of a page's view.
    Q_INVOKABLE static QString pageUrl(const QString& page);

private:
    QStringList pages_;
    QStringList built_;
    QString page_;
    bool shooting_ = false;
    QtClock clock_;
    LibraryAvatarDropRegistry avatarRegistry_;
    gallery::PickerPageFixture pickerFixture_;
    std::vector<std::unique_ptr<SnackBarController>> snackBars_;
};

}  // namespace korvanta

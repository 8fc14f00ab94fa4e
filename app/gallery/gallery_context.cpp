#include "gallery_context.h"

#include <QQmlEngine>

namespace korvanta {

GalleryContext::GalleryContext(QStringList pages, QStringList built, QString page, bool shooting,
                               QObject* parent)
    : QObject(parent),
      pages_(std::move(pages)),
      built_(std::move(built)),
      page_(std::move(page)),
      shooting_(shooting) {}

SnackBarController* GalleryContext::makeSnackBars() {
    snackBars_.push_back(std::make_unique<SnackBarController>(clock_));
    SnackBarController* bars = snackBars_.back().get();
    QQmlEngine::setObjectOwnership(bars, QQmlEngine::CppOwnership);
    return bars;
}

QString GalleryContext::pageUrl(const QString& page) {
    const QString name = page.left(1).toUpper() + page.mid(1);
    return QStringLiteral("qrc:/gallery/pages/%1Page.qml").arg(name);
}

}  // namespace korvanta

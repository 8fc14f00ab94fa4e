#include "ui/app_fonts.h"

#include <QFontDatabase>
#include <QString>

namespace korvanta {

void loadAppFonts() {
    // A second registration would add the same faces again.
    static const bool loaded = [] {
        for (const char* font :
             {":/fonts/opentype/inter/Inter-Regular.otf", ":/fonts/opentype/inter/Inter-Medium.otf",
              ":/fonts/opentype/inter/Inter-SemiBold.otf", ":/fonts/opentype/inter/Inter-Bold.otf",
              ":/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",
              ":/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"}) {
            QFontDatabase::addApplicationFont(QString::fromLatin1(font));
        }
        return true;
    }();
    (void)loaded;
}

}  // namespace korvanta

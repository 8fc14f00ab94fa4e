#include "platform/font_files.h"

#if defined(__linux__)
#include <fontconfig/fontconfig.h>
#endif

namespace korvanta {

void leaveWebFontFilesOut() {
#if defined(__linux__)
    // The system's configuration with one rule more; the rule applies as the
    // font list is built, so the list is built here, ahead of its first use.
    FcConfig* config = FcInitLoadConfig();
    if (!config) return;
    static const FcChar8 kRule[] = R"(<?xml version="1.0"?>
<fontconfig>
  <selectfont><rejectfont><glob>*.woff2</glob><glob>*.woff</glob></rejectfont></selectfont>
</fontconfig>)";
    if (FcConfigParseAndLoadFromMemory(config, kRule, FcFalse) && FcConfigBuildFonts(config)) {
        FcConfigSetCurrent(config);
    }
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
#endif
}

}  // namespace korvanta

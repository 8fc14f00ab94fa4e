#include "platform/font_files.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace korvanta::testing {
namespace {

// Each (family, file) fontconfig lists under `config` (nullptr: the current).
std::set<std::pair<std::string, std::string>> listedFaces(FcConfig* config) {
    std::set<std::pair<std::string, std::string>> faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            faces.emplace(reinterpret_cast<const char*>(family), reinterpret_cast<const char*>(file));
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return faces;
}

bool isWebFontFile(const std::string& file) {
    const auto endsWith = [&file](const std::string& end) {
        return file.size() >= end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith(".woff2") || endsWith(".woff");
}

// The machine's fonts as fontconfig lists them by default, against the list
// the app's start leaves: the web formats go and nothing else does, so a
// family installed in both (the icon font's package) opens from its font file.
TEST(FontFiles, TheStartListsEveryInstalledFaceButTheWebFormats) {
    FcConfig* defaults = FcInitLoadConfigAndFonts();
    ASSERT_NE(defaults, nullptr);
    const auto before = listedFaces(defaults);
    FcConfigDestroy(defaults);

    leaveWebFontFilesOut();
    const auto after = listedFaces(nullptr);

    std::set<std::pair<std::string, std::string>> expected;
    for (const auto& face : before) {
        if (!isWebFontFile(face.second)) expected.insert(face);
    }
    EXPECT_EQ(after, expected);
    // This machine's setup installs the icon font with a WOFF2 file beside
    // its TrueType file, which is what made the start slow.
    const bool iconFontInBothFormats =
        std::any_of(before.begin(), before.end(), [](const auto& face) {
            return face.first == "Material Icons" && isWebFontFile(face.second);
        }) &&
        std::any_of(before.begin(), before.end(), [](const auto& face) {
            return face.first == "Material Icons" && !isWebFontFile(face.second);
        });
    if (iconFontInBothFormats) {
        EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                                [](const auto& face) { return face.first == "Material Icons"; }));
    }
}

}  // namespace
}  // namespace korvanta::testing
#endif

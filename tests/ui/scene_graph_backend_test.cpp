#include "platform/gui/scene_graph_backend.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

struct RendererCase {
    const char* renderer;
    bool software;
};

TEST(SceneGraphBackendTest, TheProcessorsRasterisersAreToldFromGraphicsCards) {
    const RendererCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Microsoft Basic Render Driver", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"ANGLE (Intel, Intel(R) Iris(R) Xe Graphics Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
        {"", false},
    };
    for (const RendererCase& c : cases)
        EXPECT_EQ(isSoftwareRasteriser(QString::fromLatin1(c.renderer)), c.software) << c.renderer;
}

TEST(SceneGraphBackendTest, TheSoftwareRendererOnlyWhereNoGraphicsCardDrawsAndNobodyChoseOtherwise) {
    EXPECT_EQ(sceneGraphBackendFor(false, QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)")),
              SceneGraphBackend::Software);
    EXPECT_EQ(sceneGraphBackendFor(false, QStringLiteral("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2")),
              SceneGraphBackend::Default);
    // No OpenGL at all: the GPU path would fail to start the window.
    EXPECT_EQ(sceneGraphBackendFor(false, std::nullopt), SceneGraphBackend::Software);
    // QT_QUICK_BACKEND and its kin are the user's word.
    EXPECT_EQ(sceneGraphBackendFor(true, QStringLiteral("llvmpipe")), SceneGraphBackend::Default);
    EXPECT_EQ(sceneGraphBackendFor(true, std::nullopt), SceneGraphBackend::Default);
}

}  // namespace
}  // namespace korvanta

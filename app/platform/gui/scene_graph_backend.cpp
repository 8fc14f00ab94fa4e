#include "platform/gui/scene_graph_backend.h"

#include "core/logging.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <array>

namespace korvanta {

bool isSoftwareRasteriser(QStringView rendererName) {
    // Mesa's three (llvmpipe, softpipe, and the classic swrast's "Software
    // Rasterizer"), Windows' own OpenGL 1.1 and its Direct3D fallback, and
    // the rasterisers virtual machines and browsers ship.
    static constexpr std::array<QStringView, 7> names{
        u"llvmpipe", u"softpipe", u"Software Rasterizer", u"GDI Generic",
        u"Microsoft Basic Render Driver", u"SwiftShader", u"lavapipe"};
    for (QStringView name : names)
        if (rendererName.contains(name, Qt::CaseInsensitive)) return true;
    return false;
}

SceneGraphBackend sceneGraphBackendFor(bool explicitChoice, const std::optional<QString>& glRenderer) {
    if (explicitChoice) return SceneGraphBackend::Default;
    if (!glRenderer || isSoftwareRasteriser(*glRenderer)) return SceneGraphBackend::Software;
    return SceneGraphBackend::Default;
}

std::optional<QString> sharedContextRenderer() {
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    if (!context || !context->isValid()) return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface)) return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    std::optional<QString> renderer = name ? std::optional(QString::fromLatin1(name)) : std::nullopt;
    // The web engine makes it current on its own thread later.
    context->doneCurrent();
    return renderer;
}

SceneGraphBackend chooseSceneGraphBackend() {
    const bool explicitChoice = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
                                qEnvironmentVariableIsSet("QMLSCENE_DEVICE") ||
                                qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    const std::optional<QString> renderer = explicitChoice ? std::nullopt : sharedContextRenderer();
    const SceneGraphBackend backend = sceneGraphBackendFor(explicitChoice, renderer);
    if (backend == SceneGraphBackend::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qCInfo(lcApp).noquote() << QStringLiteral("[render] the window draws with Qt Quick's software renderer (OpenGL: %1)")
                                       .arg(renderer.value_or(QStringLiteral("none")));
    }
    return backend;
}

}  // namespace korvanta

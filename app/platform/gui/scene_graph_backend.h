#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace korvanta {

// How Qt Quick draws the window. Where the only OpenGL is a rasteriser on the
// processor (a virtual machine, a remote desktop, a PC without its graphics
// driver), the emulated GPU redraws the whole window for every frame, a
// scrolled list or a moving position alike; Qt Quick's own software renderer
// redraws only what changed. Everywhere else the GPU stays.
enum class SceneGraphBackend { Default, Software };

// True for the names the processor-only OpenGL drivers give their renderer.
bool isSoftwareRasteriser(QStringView rendererName);

// The choice for a machine: an explicit choice in Qt's own environment
// variables is kept; no OpenGL context at all (no renderer) or a software
// rasteriser picks the software renderer.
SceneGraphBackend sceneGraphBackendFor(bool explicitChoice, const std::optional<QString>& glRenderer);

// The renderer of the OpenGL context Qt shares with the web engine (made with
// the application object); nothing when there is none or it cannot be made
// current.
std::optional<QString> sharedContextRenderer();

// Reads the machine and sets Qt Quick's backend; after the application
// object, before the first window.
SceneGraphBackend chooseSceneGraphBackend();

}  // namespace korvanta

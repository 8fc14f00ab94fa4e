#include "ui/popup_with_model.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvanta {

QObject* openPopupWithModel(QQuickItem* over, const QUrl& url,
                            const std::function<QObject*(QObject* popup)>& makeModel) {
    QQmlEngine* engine = over ? qmlEngine(over) : nullptr;
    QQuickWindow* window = over ? over->window() : nullptr;
    if (!engine || !window) {
        qWarning().noquote() << "[popup]" << url.fileName() << "has no window to open over";
        return nullptr;
    }
    QQmlComponent component(engine, url);
    // Qt 6.4 crashes creating a component that did not compile.
    if (!component.isReady()) {
        qWarning().noquote() << "[popup]" << url.fileName() << "did not load:" << component.errorString();
        return nullptr;
    }
    QObject* popup = component.beginCreate(engine->rootContext());
    if (!popup) {
        qWarning().noquote() << "[popup]" << url.fileName() << "did not load:" << component.errorString();
        return nullptr;
    }
    QObject* model = makeModel(popup);
    component.setInitialProperties(popup,
                                   {{QStringLiteral("model"), QVariant::fromValue(model)},
                                    {QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}});
    popup->setParent(window->contentItem());
    component.completeCreate();
    // Made here, it is not the engine's to destroy(): it goes from here.
    QObject::connect(popup, SIGNAL(closed()), popup, SLOT(deleteLater()));
    QMetaObject::invokeMethod(popup, "open");
    return popup;
}

}  // namespace korvanta

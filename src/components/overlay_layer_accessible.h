#pragma once

#include <QAccessibleWidget>

class OverlayLayer;

// What screen readers and UI automation read of a modal layer: a modal dialog named by its
// content (a dialog's title, or the layer's own name when it has one) and described by it.
class OverlayLayerAccessible : public QAccessibleWidget {
public:
    explicit OverlayLayerAccessible(OverlayLayer* layer);

    // For QAccessible::installFactory: the interface of every OverlayLayer.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

private:
    OverlayLayer* layer() const;
};

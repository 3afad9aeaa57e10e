#include "components/first_field_focus.h"

#include "components/overlay_host.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace first_field_focus {

namespace {

void focusFirstEmptyField(QWidget* page) {
    QWidget* focused = QApplication::focusWidget();
    if (!page->isVisible() || (focused && page->isAncestorOf(focused)))
        return;
    QLineEdit* field = firstEmptyField(page);
    if (!field)
        return;
    // A popup open over the page keeps the keyboard; the field has it once the popups close.
    auto* host = page->window()->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly);
    if (host && host->topLayer()) {
        host->setFocusAfterwards(field);
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
}

// Waits for the page's first show; the focus moves once the page is laid out and drawn.
class FirstShow : public QObject {
public:
    explicit FirstShow(QWidget* page)
        : QObject(page) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        watched->removeEventFilter(this);
        const QPointer<QWidget> page = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, this, [this, page] {
            if (page)
                focusFirstEmptyField(page);
            deleteLater();
        });
        return false;
    }
};

} // namespace

void install(QWidget* page) {
    new FirstShow(page);
}

QLineEdit* firstEmptyField(QWidget* root) {
    // The focus chain runs through the whole window; its part under the root is the root's
    // tab order.
    QWidget* w = root;
    do {
        auto* field = qobject_cast<QLineEdit*>(w);
        if (field && root->isAncestorOf(field) && field->isVisible() && field->isEnabled() &&
            !field->isReadOnly() && field->text().isEmpty() && field->focusPolicy() & Qt::TabFocus)
            return field;
        w = w->nextInFocusChain();
    } while (w && w != root);
    return nullptr;
}

} // namespace first_field_focus

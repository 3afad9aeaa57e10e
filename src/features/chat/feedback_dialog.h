#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <optional>

class OverlayLayer;
class QPlainTextEdit;
class QPushButton;

// "Feedback Message": asks why an answer was not good. Only its buttons close it.
class FeedbackDialog : public QWidget {
    Q_OBJECT

public:
    // Opens over the window of the context widget. The reason typed, trimmed (possibly empty),
    // after "Send Feedback"; nothing after "Cancel" or when the window goes away.
    static QCoro::Task<std::optional<QString>> ask(QWidget* context);

    QPlainTextEdit* field() const { return m_field; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* sendButton() const { return m_send; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FeedbackDialog(std::shared_ptr<std::optional<QString>> result);
    void close(std::optional<QString> reason);
    void fitFieldToText();

    std::shared_ptr<std::optional<QString>> m_result;
    QPlainTextEdit* m_field;
    QPushButton* m_cancel;
    QPushButton* m_send;
    QPointer<OverlayLayer> m_layer;
};

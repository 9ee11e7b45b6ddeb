#pragma once

#include "kit/surface/NotchCardPanel.h"
#include "screen/api/TextPromptPanel.h"
#include "screen/TypePromptModel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

// The typed question: a dark card hanging from the top edge of the display
// under the pointer, taking keys. Return hands the text on as typed; Esc
// while the card has the keyboard closes it.
class TypedQuestionPanel final : public QObject, public TextPromptPanel {
    Q_OBJECT

public:
    struct Dependencies {
        QQmlEngine* engine = nullptr;
        std::function<QPointF()> pointer;
        // The screens' frames in the global top-left space, the primary first.
        std::function<QList<QRect>()> screens;
    };

    explicit TypedQuestionPanel(Dependencies dependencies, QObject* parent = nullptr);
    ~TypedQuestionPanel() override;

    void show() override;
    void textChanged(const QString& text);
    void submit(const QString& text);

    TypePromptModel& model() { return m_model; }
    NotchCardPanel* panel() const { return m_panel.data(); }
    int escapeHandlers() const { return m_escapeHandlers; }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // "vimsel.typePromptShown": every opening.
    void typePromptShown();

private:
    void closePanel();

    Dependencies m_deps;
    TypePromptModel m_model;
    QPointer<NotchCardPanel> m_panel;
    int m_escapeHandlers = 0;
};

} // namespace vimsel

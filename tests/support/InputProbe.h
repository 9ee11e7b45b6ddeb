#pragma once

#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWheelEvent>

namespace vimsel::test {

// A window that records what reaches it: clicks (where, which button, how
// many in a row), the text typed, each key with its modifiers, and wheel
// turns.
class InputProbe final : public QPlainTextEdit {
public:
    struct Press {
        QPoint at;
        Qt::MouseButton button;
        bool doubled;
    };
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
    };

    InputProbe()
    {
        setTabChangesFocus(false);
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    QList<Press> presses;
    QList<Key> keys;
    QList<int> wheel; // angle delta of each turn

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        presses.append({event->position().toPoint(), event->button(), false});
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        presses.append({event->position().toPoint(), event->button(), true});
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.append({event->key(), event->modifiers()});
        QPlainTextEdit::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        wheel.append(event->angleDelta().y());
        event->accept();
    }
};

} // namespace vimsel::test

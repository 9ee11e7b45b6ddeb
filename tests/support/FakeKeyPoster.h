#pragma once

#include "platform/KeyPoster.h"

#include <QCoroTimer>
#include <QList>
#include <QStringList>

#include <functional>

namespace vimsel::test {

// Records every keystroke, pointer event and typed text; `onPost` plays the
// target application.
class FakeKeyPoster final : public platform::KeyPoster {
public:
    struct Keystroke {
        qint64 code;
        quint64 flags;
        bool operator==(const Keystroke&) const = default;
    };
    struct Click {
        QPoint at;
        int button;
        int count;
        bool operator==(const Click&) const = default;
    };
    struct Scroll {
        std::optional<QPoint> at;
        bool up;
        int clicks;
        bool operator==(const Scroll&) const = default;
    };

    QCoro::Task<bool> postKeystroke(qint64 code, quint64 flags) override
    {
        co_await heldBack();
        posted.append({code, flags});
        if (onPost)
            onPost(code, flags);
        co_return true;
    }
    bool movePointer(QPoint at) override
    {
        moves.append(at);
        return true;
    }
    bool movePointerAsUser(QPoint at) override
    {
        userMoves.append(at);
        return true;
    }
    bool click(QPoint at, int button, int count) override
    {
        clicks.append({at, button, count});
        return true;
    }
    bool scroll(std::optional<QPoint> at, bool up, int count) override
    {
        scrolls.append({at, up, count});
        return true;
    }
    QCoro::Task<bool> typeText(QString text, Halt halt) override
    {
        halts.append(halt);
        co_await heldBack();
        if (halt && *halt)
            co_return false;
        typed.append(text);
        co_return true;
    }

    // While set, keys and typing wait to go out, as behind keys the user
    // holds.
    bool holding = false;

    QList<Keystroke> posted;
    QList<QPoint> moves;
    QList<QPoint> userMoves;
    QList<Click> clicks;
    QList<Scroll> scrolls;
    QStringList typed;
    QList<Halt> halts;
    std::function<void(qint64 code, quint64 flags)> onPost;

private:
    QCoro::Task<> heldBack()
    {
        while (holding)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
};

} // namespace vimsel::test

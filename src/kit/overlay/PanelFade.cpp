#include "kit/overlay/PanelFade.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWindow>

namespace vimsel {

void PanelFade::in(QWindow& window, int milliseconds)
{
    window.setOpacity(0);
    window.show();
    window.raise();
    auto* fade = new QPropertyAnimation(&window, "opacity", &window);
    fade->setDuration(milliseconds);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PanelFade::out(QWindow& window, int milliseconds, std::function<void()> done)
{
    auto* fade = new QPropertyAnimation(&window, "opacity", &window);
    fade->setDuration(milliseconds);
    fade->setEndValue(0.0);
    QPointer<QWindow> target(&window);
    QObject::connect(fade, &QAbstractAnimation::finished, &window, [target, done = std::move(done)] {
        if (target)
            target->hide();
        if (done)
            done();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PanelFade::away(QWindow& window, bool compositing, int milliseconds, std::function<void()> done)
{
    if (window.isVisible() && compositing) {
        out(window, milliseconds, std::move(done));
        return;
    }
    window.hide();
    if (done)
        done();
}

} // namespace vimsel

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QWindow;

namespace vimsel {

// Opacity fades of the free panels.
class PanelFade {
public:
    // From nothing to full, the window shown and raised.
    static void in(QWindow& window, int milliseconds);
    // To nothing, then hidden; `done` after that.
    static void out(QWindow& window, int milliseconds, std::function<void()> done = {});
    // Faded out when the window is shown and a compositor draws its opacity,
    // else hidden at once; `done` after either.
    static void away(QWindow& window, bool compositing, int milliseconds, std::function<void()> done);

    // A `done` for away(): drops `closing`'s entry `raw` of `owner` on a
    // later turn of the event loop, outside the fade's own call, unless the
    // owner is gone by then.
    template <typename Owner, typename Entry>
    static std::function<void()> dropLater(Owner* owner, std::vector<std::unique_ptr<Entry>> Owner::*closing,
                                           Entry* raw)
    {
        QPointer<Owner> self(owner);
        return [self, closing, raw] {
            QMetaObject::invokeMethod(
                self.data(),
                [self, closing, raw] {
                    if (!self)
                        return;
                    auto& entries = self.data()->*closing;
                    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                                 [raw](const auto& e) { return e.get() == raw; }),
                                  entries.end());
                },
                Qt::QueuedConnection);
        };
    }
};

} // namespace vimsel

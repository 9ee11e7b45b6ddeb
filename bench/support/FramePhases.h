#pragma once

#include "MedianTime.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace vimsel::bench {

// Where one show of a window to its first frame spends its wall time: the
// making of its objects, the wait for the server to expose it with the
// polish (layouts, text laid out), the scene graph's sync, the render and the
// swap.
// Each phase's median over the shows taken.
class FramePhases {
public:
    enum Phase { made, polished, synced, rendered, swapped, count };

    // A show started now.
    void start() { m_clock.start(); }
    // The show's objects are made: the window's frame signals are heard from here.
    void madeWindow(QQuickWindow& window)
    {
        m_at = {};
        m_at[made] = now();
        m_heard = {
            QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window,
                             [this] { once(polished); }, Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::beforeRendering, &window,
                             [this] { once(synced); }, Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::afterRendering, &window,
                             [this] { once(rendered); }, Qt::DirectConnection),
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                             [this] { once(swapped); }, Qt::DirectConnection),
        };
    }
    // The show's first frame came: its phases are kept.
    void framed()
    {
        for (const QMetaObject::Connection& heard : m_heard)
            QObject::disconnect(heard);
        // A phase a frame skipped takes no time of its own.
        for (int phase = polished; phase < count; ++phase)
            if (m_at[phase] == 0)
                m_at[phase] = m_at[phase - 1];
        double before = 0;
        for (int phase = 0; phase < count; ++phase) {
            m_took[phase].push_back(m_at[phase] - before);
            before = m_at[phase];
        }
    }

    // One line: each phase's median in milliseconds.
    std::string line() const
    {
        static const char* const names[count] = {"made", "exposed and polished", "sync", "render", "swap"};
        std::string text;
        for (int phase = 0; phase < count; ++phase) {
            char part[64];
            std::snprintf(part, sizeof part, "%s%s %.1f", phase ? ", " : "", names[phase], median(m_took[phase]));
            text += part;
        }
        return text + " ms";
    }

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    void once(Phase phase)
    {
        if (m_at[phase] == 0)
            m_at[phase] = now();
    }

    QElapsedTimer m_clock;
    std::array<double, count> m_at{};
    std::array<std::vector<double>, count> m_took;
    std::array<QMetaObject::Connection, 4> m_heard;
};

} // namespace vimsel::bench

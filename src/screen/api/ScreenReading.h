#pragma once

#include "screen/api/ScreenElement.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

// What Talk reads of the screen for a prompt. Reads never fail: whatever
// cannot be read gives an empty list, an empty text, false or none.
class ScreenReading {
public:
    struct WindowText {
        // Lines, each ended by a line feed.
        QString text;
        // Every element was visited and no line was left out.
        bool complete = false;
    };

    virtual ~ScreenReading() = default;

    // Blocking, bounded by their budgets: call them off the main thread.
    // The numbered controls and texts of the process's focused window that
    // touch `in`, at most `limit`.
    virtual QList<ScreenElement> read(qint64 pid, int limit, const QRectF& in, double budget) = 0;
    // On-screen windows front to back (id 0: the caller numbers them).
    virtual QList<ScreenElement> windowsOnScreen(int limit, const QRectF& in) = 0;
    virtual std::optional<QString> focusedWindowTitle(qint64 pid) = 0;
    virtual bool focusIsTextEntry(qint64 pid) = 0;
    // A search or address field, where a draft must not be pasted.
    virtual bool focusIsSearchField(qint64 pid) = 0;
    virtual WindowText windowText(qint64 pid, qsizetype limit, bool keepRepeats, double budget) = 0;
    // "Front app: Files, window \"Downloads\"".
    virtual std::optional<QString> frontAppLine(std::optional<qint64> pid) = 0;

    // Main thread. Text recognised on the display within `in`, numbered in
    // reading order; empty when the budget runs out first.
    virtual QCoro::Task<QList<ScreenElement>> recognizedText(quint32 display, QRectF in, double budget) = 0;
    // Main thread. Our windows that stay in screenshots: normal ones, and
    // raised ones marked as real windows.
    virtual QSet<quint64> ownWindowNumbers() = 0;
    // Main thread. Whether one of our real windows is visible over `in`.
    virtual bool ownRealWindowVisible(const QRectF& in) = 0;
};

} // namespace vimsel

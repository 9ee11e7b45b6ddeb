#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// What the interview's bubbles and voice bars show: a line typed out by
// characters, the tail of the words heard, and the bars' heights.
class BubbleText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int heardTail = 160;
    static constexpr int barCount = 7;

    using QObject::QObject;

    // The first `revealed` characters (none below 0).
    Q_INVOKABLE static QString shown(const QString& text, int revealed);
    // The caret follows until the whole line is shown.
    Q_INVOKABLE static bool typing(const QString& text, int revealed);
    // "…" before any word, else the last 160 characters.
    Q_INVOKABLE static QString heard(const QString& words);
    // Bar i at `seconds` since 2001-01-01; its base height when `still`.
    Q_INVOKABLE static double barHeight(int i, double seconds, bool still);
    // Seconds since 2001-01-01 UTC of a JavaScript time.
    Q_INVOKABLE static double referenceSeconds(double msSinceEpoch) { return msSinceEpoch / 1000.0 - 978307200.0; }
};

} // namespace vimsel

#pragma once

#include "screen/FocusReader.h"
#include "screen/ScreenElementReader.h"
#include "screen/ScreenTextReader.h"
#include "screen/api/ScreenReading.h"

namespace vimsel {

// The screen as Talk reads it, over the desktop's accessibility trees, its
// window list, screen capture and text recognition.
class ScreenReader final : public ScreenReading {
public:
    struct Platform {
        platform::AccessibilityTree& tree;
        platform::WindowList& windows;
        platform::DisplayList& displays;
        platform::ScreenCapture& capture;
        platform::TextRecognizer& recognizer;
    };

    explicit ScreenReader(Platform platform);

    QList<ScreenElement> read(qint64 pid, int limit, const QRectF& in, double budget) override;
    QList<ScreenElement> windowsOnScreen(int limit, const QRectF& in) override;
    std::optional<QString> focusedWindowTitle(qint64 pid) override;
    bool focusIsTextEntry(qint64 pid) override;
    bool focusIsSearchField(qint64 pid) override;
    WindowText windowText(qint64 pid, qsizetype limit, bool keepRepeats, double budget) override;
    std::optional<QString> frontAppLine(std::optional<qint64> pid) override;
    QCoro::Task<QList<ScreenElement>> recognizedText(quint32 display, QRectF in, double budget) override;
    QSet<quint64> ownWindowNumbers() override;
    bool ownRealWindowVisible(const QRectF& in) override;

private:
    ScreenElementReader m_elements;
    FocusReader m_focus;
    ScreenTextReader m_text;
};

} // namespace vimsel

#pragma once

#include "boards/BoardEnvironment.h"
#include "boards/WrittenTextLook.h"

#include <memory>

namespace vimsel {

// A page: ruled paper with a red margin whose text writes itself in step
// with the voice, "Writing as Vimsel speaks" under it while the voice runs.
class PageItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(WrittenTextLook* text READ text CONSTANT)
    Q_PROPERTY(QPointF textAt READ textAt CONSTANT)
    Q_PROPERTY(bool voiced READ voiced NOTIFY voicedChanged)

public:
    PageItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                 const Board::Page& page, double width, QObject* parent = nullptr);
    ~PageItemLook() override;

    double implicitHeight() const override;
    WrittenTextLook* text() const { return m_text; }
    QPointF textAt() const;
    // True while the voice speaks, or a line is about to.
    bool voiced() const { return m_voiced; }
    // The font size and line pitch for a text of `characters`.
    static double fontSize(int characters, double scale) { return (characters <= 380 ? 24 : 20) * scale; }
    static double pitch(int characters, double scale) { return (characters <= 380 ? 34 : 29) * scale; }
    // The y of every rule on a page `height` high.
    QList<double> rules() const;
    void paint(QPainter& painter) const override;
    bool update(const Board::Item& item) override;
    // The voice watch still runs.
    bool watching() const;
    // The caption's opacity as it fades.
    Q_INVOKABLE double captionOpacity(double time) const;

    static constexpr double watchSeconds = 0.25;

Q_SIGNALS:
    void voicedChanged();

protected:
    void onBegin() override;

private:
    void watch();
    void setVoiced(bool voiced);

    BoardEnvironment m_environment;
    double m_pitch;
    double m_extra;
    double m_ascent;
    WrittenTextLook* m_text;
    bool m_voiced = false;
    std::optional<double> m_voicedChanged;
    bool m_first = true;
    bool m_heard = false;
    double m_quiet = 0;
    std::unique_ptr<platform::Clock::Timer> m_watch;
};

} // namespace vimsel

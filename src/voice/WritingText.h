#pragma once

#include "platform/Clock.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace vimsel {

class VoicePace;

// Text that writes itself character by character with a pen mark at the
// writing point; a new text strikes and erases the words that differ, then
// writes the new ones. Characters are grapheme clusters. Main thread.
class WritingText : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        platform::Clock* clock = nullptr;
        // Read when the voice is followed; none writes at 1/70 s.
        VoicePace* pace = nullptr;
        std::function<bool()> reduceMotion;
    };

    struct Range {
        int from = 0;
        int to = 0;
        bool operator==(const Range&) const = default;
    };

    // One styled piece of a picture.
    struct Run {
        enum class Style { written, struck, pen, hidden };
        QString text;
        Style style = Style::written;
        bool operator==(const Run&) const = default;
    };

    WritingText(Dependencies dependencies, double speed, bool followsVoice, QObject* parent = nullptr);
    ~WritingText() override;

    // Cancels the writer and writes `text` from what is shown, after `delay`.
    void start(const QString& text, double delay);
    // Leaves what is shown as far as it got.
    void cancel();
    bool writing() const { return m_timer != nullptr; }

    const QStringList& shown() const { return m_shown; }
    QString shownText() const { return m_shown.join(QString()); }
    const std::optional<Range>& struck() const { return m_struck; }
    const std::optional<int>& pen() const { return m_pen; }

    // What shows: while a still picture is rendered, the fixed progress, else
    // the struck piece when found, else the whole text; otherwise the live runs.
    QList<Run> content(const QString& text, std::optional<int> stillProgress,
                       const std::optional<QString>& stillStruck) const;
    // The pictures: live, a fixed progress (for still rendering), a piece struck.
    QList<Run> liveRuns() const;
    static QList<Run> stillRuns(const QString& text, int progress);
    static QList<Run> struckRuns(const QString& text, const QString& struck);
    // The runs as one wrapped paragraph, `lineSpacing` between its lines;
    // struck runs fade with a line in `ink`.
    static void paint(QPainter& painter, const QList<Run>& runs, const QFont& font, const QColor& color,
                      const QColor& ink, double width, double lineSpacing = 0);
    // The height of the whole text painted so.
    static double paragraphHeight(const QString& text, const QFont& font, double width, double lineSpacing = 0);

    // The wait after writing `character`: per-character time by weight, or
    // a short hold while the voice is about to start.
    struct Wait {
        double seconds = 0;
        bool hold = false;
    };
    static Wait pause(const QString& character, bool followsVoice, double perCharacter, const VoicePace* pace,
                      double now);

    static constexpr char16_t penMark = u'\u258F';

Q_SIGNALS:
    void changed();

private:
    void begin();
    void strikeStep();
    void writeStep();
    void waitAfter(const QString& character);
    void finish();

    Dependencies m_deps;
    double m_perCharacter;
    bool m_followsVoice;
    QStringList m_shown;
    QStringList m_target;
    std::optional<Range> m_struck;
    std::optional<int> m_pen;
    int m_keep = 0;
    int m_next = 0;
    int m_writeEnd = 0;
    std::unique_ptr<platform::Clock::Timer> m_timer;
};

} // namespace vimsel

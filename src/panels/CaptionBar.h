#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vimsel {

// The subtitle strip at the bottom of the screen under the pointer: the
// line the voice is speaking, with how far it has got. Counts are in
// user-perceived characters. Main thread.
class CaptionBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int revealed READ revealed NOTIFY changed)
    Q_PROPERTY(QString before READ before NOTIFY changed)
    Q_PROPERTY(QString word READ word NOTIFY changed)
    Q_PROPERTY(QString after READ after NOTIFY changed)
public:
    static constexpr int textLimit = 260;
    static constexpr double fadeSeconds = 0.25;
    // One-line width rule of the caption text, in points.
    static constexpr double oneLineLimit = 684;
    static constexpr double wrapWidth = 688;

    // The caption window, placed on the screen under the pointer.
    class Surface {
    public:
        virtual ~Surface() = default;
        // Places the bar on the pointer's screen; false when there is none.
        virtual bool place() = 0;
        virtual bool isVisible() const = 0;
        // Fades in from nothing; fades out, then calls `done`.
        virtual void fadeIn() = 0;
        virtual void fadeOut(std::function<void()> done) = 0;
        // Full opacity again after a fade that a newer caption caught.
        virtual void restore() = 0;
        virtual void hide() = 0;
    };

    struct Parts {
        QString before;
        QString word;
        QString after;
        bool operator==(const Parts&) const = default;
    };

    explicit CaptionBar(platform::Clock& clock, QObject* parent = nullptr);
    ~CaptionBar() override;

    // The window is made on the first show.
    void setSurfaceFactory(std::function<std::unique_ptr<Surface>()> make) { m_makeSurface = std::move(make); }

    void show(const QString& text);
    void reveal(int count);
    void finish(double afterSeconds);
    void showWhole(const QString& text);

    QString text() const { return m_text; }
    int revealed() const { return m_revealed; }
    int generation() const { return m_generation; }
    QString before() const { return m_parts.before; }
    QString word() const { return m_parts.word; }
    QString after() const { return m_parts.after; }

    // The spoken part, the word being spoken, and the rest.
    static Parts captionParts(const QString& text, int revealed);
    // Seconds a caption that is not read out stays: words split at " ".
    static double readingSeconds(const QString& text);
    // Whether a caption this wide on one line wraps at `wrapWidth`.
    static bool wraps(double oneLineWidth) { return oneLineWidth > oneLineLimit; }

Q_SIGNALS:
    void changed();

private:
    void setRevealed(int count);
    void fadeOut();

    platform::Clock& m_clock;
    std::function<std::unique_ptr<Surface>()> m_makeSurface;
    std::unique_ptr<Surface> m_surface;
    std::unique_ptr<platform::Clock::Timer> m_hide;
    QString m_text;
    int m_count = 0;
    int m_revealed = 0;
    int m_generation = 0;
    Parts m_parts;
};

} // namespace vimsel

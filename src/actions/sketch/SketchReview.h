#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class Sketch;
class SketchManager;
class TalkAI;

// Once a Talk turn's sketch has built, shows the model its own sketch from
// three angles (beside the turn's reference photo when it has one) and
// rebuilds the sketch in place from a corrected program, after the voice
// has gone quiet. A late result of a superseded turn or a closed sketch
// drops. Main thread.
class SketchReview : public QObject {
    Q_OBJECT
public:
    struct Reference {
        QString subject;
        QImage photo;
    };

    struct Services {
        SketchManager* sketches = nullptr;
        TalkAI* ai = nullptr;
        platform::Clock* clock = nullptr;
        std::function<int()> talkRun;
        // A prompt-bundle template rendered with its variables.
        std::function<QString(QString id, QHash<QString, QString> variables)> renderPrompt;
        // The turn's reference photo, when it found one.
        std::function<std::optional<Reference>(int run)> reference;
        std::function<void()> releaseHeld;
        // Held lines, system-voice lines in flight or the natural voice's queue.
        std::function<bool()> stillSpeaking;
        // The companion cursor's bubble, without reading time.
        std::function<void(QString)> showBubble;
    };

    static constexpr qsizetype shortestProgram = 41;
    static constexpr qsizetype longestProgram = 19'999;
    static constexpr double viewWidth = 420;
    static constexpr double viewHeight = 330;
    static constexpr double voiceWait = 180.0;
    static constexpr double voicePoll = 0.3;

    explicit SketchReview(Services services, QObject* parent = nullptr);
    const Services& services() const { return m_services; }

    // Reviews the built sketch of turn `run` when its program has 41 to
    // 19,999 characters; otherwise only lets the held speech go.
    void reviewWhenBuilt(int run, const QString& question, QPointer<Sketch> sketch, QRectF display);

    // Image data in any format read here, as JPEG at quality 80; none when
    // it cannot be read or written.
    static std::optional<QByteArray> jpegData(const QByteArray& imageData);
    static std::optional<QByteArray> jpegData(const QImage& image);

private:
    QCoro::Task<> review(QString program, int run, QString question, QPointer<Sketch> sketch, QRectF display);
    bool current(int run) const { return m_services.talkRun && m_services.talkRun() == run; }
    void releaseHeld() const;

    Services m_services;
};

} // namespace vimsel

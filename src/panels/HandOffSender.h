#pragma once

#include "dictation/ClipboardSnapshot.h"
#include "panels/HandOffTarget.h"
#include "platform/Clock.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

class QClipboard;
class QMimeData;

namespace vimsel {

class HandOffApps;
class HandOffScreenshots;
class SoundCues;

namespace platform {
class KeyPoster;
}

// Brings the target to the front and pastes the picture and the words
// into it, pressing Return when asked. One send at a time; the user's
// clipboard is put back at the end. Before every key press the target
// must still be in front, else nothing more is sent. Main thread.
class HandOffSender : public QObject {
    Q_OBJECT
public:
    static constexpr int frontChecks = 30;
    static constexpr double frontCheckSeconds = 0.1;
    static constexpr double launchSeconds = 1.5;
    static constexpr double settleSeconds = 0.25;
    static constexpr double pictureSeconds = 0.6;
    static constexpr double wordsSeconds = 0.3;
    // A paste the target has not fetched by then did not land.
    static constexpr double fetchLimitSeconds = 3.0;
    static constexpr double fetchPollSeconds = 0.05;

    struct Services {
        HandOffApps& apps;
        platform::KeyPoster& keys;
        QClipboard& clipboard;
        platform::Clock& clock;
        HandOffScreenshots& screenshots;
        SoundCues* cues = nullptr;
    };

    explicit HandOffSender(Services services, QObject* parent = nullptr);
    ~HandOffSender() override;

    // One sentence for the user.
    QCoro::Task<QString> send(std::optional<QImage> picture, QString text, HandOffTarget target, bool sends);

    // The words a coding agent gets: the words, a blank line, the path line.
    static QString withPath(const QString& words, const QString& path);

Q_SIGNALS:
    void idle();

private:
    struct Run;
    struct Paste {
        QMimeData* data;
        std::shared_ptr<bool> fetched;
    };
    QCoro::Task<QString> run(std::optional<QImage> picture, QString text, HandOffTarget target, bool sends);
    // Resumes after `seconds` on the services' clock.
    QCoro::Task<> pause(double seconds);
    QCoro::Task<bool> comeToFront(const HandOffTarget& target);
    bool targetInFront(const HandOffTarget& target);
    QCoro::Task<> awaitFetch(Run& run);
    QCoro::Task<bool> paste(Run& run, Paste next, const HandOffTarget& target, double wait);

    Services m_services;
    bool m_sending = false;
};

} // namespace vimsel

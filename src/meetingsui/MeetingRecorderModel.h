#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

class MeetingRecorder;
class Store;

// The meeting recorder as the recording card, the Take notes button and the
// live row show it: its state, texts redrawn once a second while recording,
// and its controls. Main thread.
class MeetingRecorderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Meetings tab")
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString takeNotesTitle READ takeNotesTitle NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY ticked)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY ticked)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY ticked)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY ticked)
    Q_PROPERTY(QString pauseTitle READ pauseTitle NOTIFY changed)
    Q_PROPERTY(QString liveRowText READ liveRowText NOTIFY ticked)

public:
    struct Services {
        MeetingRecorder& recorder;
        Store& store;
        // Whether the meeting window's video can be recorded here.
        std::function<bool()> canRecordWindow;
        std::function<QDateTime()> now;
    };

    explicit MeetingRecorderModel(Services services, QObject* parent = nullptr);

    bool recording() const;
    bool paused() const;
    bool starting() const;
    QString error() const;
    QString takeNotesTitle() const;
    // How calls are picked up, and what video is taken.
    QString hint() const;
    QString title() const;
    QString status() const;
    // The title, the app and the video being taken, or the paused line.
    QString detail() const;
    QString elapsedText() const;
    QString accessibleText() const;
    QString pauseTitle() const;
    // "Today · 2:05 PM · 12:34 so far".
    QString liveRowText() const;

    Q_INVOKABLE void takeNotes();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void changed();
    // The once-a-second texts.
    void ticked();

private:
    void follow();
    double elapsed() const;

    Services m_services;
    QTimer m_timeline;
};

} // namespace vimsel

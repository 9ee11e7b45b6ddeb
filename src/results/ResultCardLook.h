#pragma once

#include "results/ResultCardValues.h"

#include <QImage>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

class ResultDeckService;

// What both result cards share: the job they show and its derived values,
// the thumbnail of its first output, and the buttons' actions. Recomputed
// whenever the deck changes.
class ResultCardLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the result deck")
    Q_PROPERTY(QString jobId READ jobId NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool interrupted READ interrupted NOTIFY changed)
    Q_PROPERTY(QVariantMap mark READ mark NOTIFY changed)
    Q_PROPERTY(QStringList answers READ answers NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(QString groupTitle READ groupTitle NOTIFY changed)
    Q_PROPERTY(QImage thumbnail READ thumbnail NOTIFY thumbnailChanged)
    Q_PROPERTY(bool showsThumbnail READ showsThumbnail NOTIFY thumbnailChanged)
    Q_PROPERTY(QString thumbnailLabel READ thumbnailLabel NOTIFY changed)

public:
    static constexpr qint64 thumbnailFileLimit = 100000000;

    // Asks for a picture of the regular file at `path`, `pixels` on its
    // longer side; `done` runs later on the main thread, with a null image
    // when none could be made.
    using Thumbnails = std::function<void(const QString& path, int pixels, std::function<void(const QImage&)> done)>;
    struct Services {
        ResultDeckService& deck;
        Thumbnails thumbnails;
    };
    // The thumbnail's frame: its side in points and its corner radius.
    struct Frame {
        int side;
        double radius;
    };

    ResultCardLook(Services services, Frame frame, bool compact, QObject* parent = nullptr);

    // Runs after an action brought something up, so that the container
    // can close itself.
    std::function<void()> onOpen;

    void setJob(const QUuid& job);
    QUuid job() const { return m_job; }
    const ResultCardValues& values() const { return m_values; }

    QString jobId() const { return m_job.toString(QUuid::WithoutBraces); }
    bool shown() const { return m_shown; }
    bool interrupted() const { return m_values.interrupted(); }
    QVariantMap mark() const;
    QStringList answers() const { return m_values.answers; }
    QVariantList buttons() const { return ResultCardValues::toVariant(m_buttons); }
    QString groupTitle() const { return m_values.groupTitle(); }
    QImage thumbnail() const { return m_thumbnail; }
    virtual bool showsThumbnail() const;
    QString thumbnailLabel() const;

    // A button's action: "reply", "runAgain", "signIn", "skill" or "open".
    Q_INVOKABLE void act(const QString& action);
    // Sends the answer to the job; put away once it was delivered.
    Q_INVOKABLE void sendAnswer(const QString& answer);
    Q_INVOKABLE void putAway();
    // Runs each of the jobs again, then puts the interrupted results away.
    void runAgainAll(const QList<Job>& jobs);

    // The picture cut to fill a square of `pixels` with round corners.
    static QImage roundedSquare(const QImage& picture, int pixels, double radius);

Q_SIGNALS:
    void changed();
    void thumbnailChanged();

protected:
    // Recomputes the values from the job list; the cards add their own.
    virtual void refresh();
    ResultDeckService& deck() const { return m_services.deck; }

private:
    void loadThumbnail();

    Services m_services;
    Frame m_frame;
    bool m_compact;
    QUuid m_job;
    bool m_shown = false;
    ResultCardValues m_values;
    QList<ResultCardValues::Button> m_buttons;
    QImage m_thumbnail;
};

} // namespace vimsel

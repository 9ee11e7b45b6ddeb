#pragma once

#include "store/MeetingSegment.h"

#include <QDateTime>
#include <QPointer>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class AIService;
class CloudService;
class MeetingRecorder;

// The meeting being recorded as its page shows it: the title and badge, the
// status line redrawn once a second, the live lines, the level meter and
// the "What did I miss?" catch-up. Only reads the recorder. Main thread.
class LiveMeetingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Meetings tab")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY ticked)
    Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)
    Q_PROPERTY(bool hasSegments READ hasSegments NOTIFY segmentsChanged)
    Q_PROPERTY(QVariantList bars READ bars NOTIFY levelsChanged)
    Q_PROPERTY(bool canUseAI READ canUseAI NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool catchUpShown READ catchUpShown NOTIFY changed)
    Q_PROPERTY(QString catchUp READ catchUp NOTIFY changed)
    Q_PROPERTY(QString span READ span NOTIFY changed)
    Q_PROPERTY(QString menuTitle READ menuTitle NOTIFY changed)
    Q_PROPERTY(bool menuEnabled READ menuEnabled NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

public:
    static constexpr qsizetype shownLevels = 7;

    struct Services {
        MeetingRecorder& recorder;
        CloudService& cloud;
        AIService& ai;
        std::function<QDateTime()> now;
    };

    explicit LiveMeetingModel(Services services, QObject* parent = nullptr);

    // A level bar's height in points: 3 + 11·min(4·level, 1); 3 for NaN.
    static double barHeight(float level);
    // "Started 2:05 PM · 12:34 so far · you and 2 others".
    static QString statusLine(const MeetingRecorder& recorder, const QDateTime& now);

    QString title() const;
    bool paused() const;
    QString statusLine() const;
    QVariantList segments() const;
    bool hasSegments() const;
    QVariantList bars() const;
    bool canUseAI() const;
    bool working() const { return m_working; }
    bool catchUpShown() const { return m_catchUp.has_value(); }
    QString catchUp() const { return m_catchUp.value_or(QString()); }
    QString span() const { return m_span; }
    QString menuTitle() const;
    bool menuEnabled() const;
    QString hint() const;

    // `minutes` below 0 reads the whole meeting.
    Q_INVOKABLE void startCatchUp(double minutes, const QString& label);
    Q_INVOKABLE void hideCatchUp();

Q_SIGNALS:
    void changed();
    void ticked();
    void segmentsChanged();
    void levelsChanged();
    // New lines arrived while listening: the transcript scrolls to its end.
    void linesAdded();

private:
    void followSegments();
    static QCoro::Task<> runCatchUp(QPointer<LiveMeetingModel> self, AIService& ai,
                                    QList<MeetingSegment> segments, double minutes);

    Services m_services;
    QTimer m_timeline;
    qsizetype m_count = 0;
    std::optional<QString> m_catchUp;
    QString m_span = QStringLiteral("Last 5 minutes");
    bool m_working = false;
};

} // namespace vimsel

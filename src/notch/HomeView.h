#pragma once

#include "jobs/api/JobSnapshot.h"
#include "platform/Clock.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vimsel {

class HomeMorphState;
class HomePanelController;

// What the home panel's content draws and what its buttons do: the header,
// the heading, the starter cards, the morning brief, the working rows, the
// result section and the Earlier chips. The panel shows one; the measuring
// copy sets `wideOverride` to lay out the other layout before it shows.
class HomeView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home panel")
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY changed)
    Q_PROPERTY(double pillHeight READ pillHeight NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString wideSubtitle READ wideSubtitle NOTIFY changed)
    Q_PROPERTY(QStringList holdCaps READ holdCaps NOTIFY changed)
    Q_PROPERTY(bool starterHints READ starterHints NOTIFY changed)
    Q_PROPERTY(QVariantList modeTiles READ modeTiles NOTIFY changed)
    Q_PROPERTY(QString lastAnswer READ lastAnswer NOTIFY changed)
    Q_PROPERTY(QString lastAnswerLabel READ lastAnswerLabel NOTIFY changed)
    Q_PROPERTY(bool jobsIntro READ jobsIntro NOTIFY changed)
    Q_PROPERTY(QVariantList waitingChips READ waitingChips NOTIFY changed)
    Q_PROPERTY(QVariantList working READ working NOTIFY changed)
    Q_PROPERTY(QString workingLabel READ workingLabel NOTIFY changed)
    Q_PROPERTY(int deckCount READ deckCount NOTIFY changed)
    Q_PROPERTY(QString pagerText READ pagerText NOTIFY changed)
    Q_PROPERTY(QVariantMap frontCard READ frontCard NOTIFY changed)
    Q_PROPERTY(QVariantList otherCards READ otherCards NOTIFY changed)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
    Q_PROPERTY(QString deckHint READ deckHint NOTIFY changed)
    Q_PROPERTY(QVariantList earlier READ earlier NOTIFY changed)
    Q_PROPERTY(QString libraryText READ libraryText NOTIFY changed)
    Q_PROPERTY(QVariantMap retry READ retry NOTIFY changed)

public:
    HomeView(HomePanelController& panel, std::optional<bool> wideOverride, QObject* parent = nullptr);

    bool wide() const;
    double headerHeight() const;
    double pillHeight() const;

    QString greeting() const;
    // The narrow heading's line: the morning line; empty for the hint.
    QString subtitle() const;
    // The wide heading's line: the status line, else the morning line.
    QString wideSubtitle() const;
    QStringList holdCaps() const;
    bool starterHints() const;
    QVariantList modeTiles() const;
    QString lastAnswer() const;
    QString lastAnswerLabel() const;
    bool jobsIntro() const;
    QVariantList waitingChips() const;

    QVariantList working() const;
    QString workingLabel() const;

    int deckCount() const;
    QString pagerText() const;
    QVariantMap frontCard() const;
    QVariantList otherCards() const;
    QString moreText() const;
    QString deckHint() const;

    QVariantList earlier() const;
    QString libraryText() const;
    QVariantMap retry() const;

    // Header.
    Q_INVOKABLE void showHome();
    Q_INVOKABLE void showQuickSettings();
    Q_INVOKABLE void close();
    Q_INVOKABLE void typeQuestion();
    // Morning brief and results.
    Q_INVOKABLE void askMorning(const QString& text);
    Q_INVOKABLE void openResult(const QString& id);
    Q_INVOKABLE void stepDeck(int delta);
    Q_INVOKABLE void bringToFront(const QString& id);
    // A two-finger scroll over the front card: one step per sideways swipe
    // past 40 points. X scrolling has no gesture phases, so a swipe ends
    // after 0.3 s without scrolling.
    Q_INVOKABLE void scrolled(double dx, double dy);
    Q_INVOKABLE void openLastAnswer();
    // Earlier chips.
    Q_INVOKABLE void pressEarlier(const QString& id);
    Q_INVOKABLE void cancelRetry();
    Q_INVOKABLE void runAgain();
    Q_INVOKABLE void openLibrary();
    // Working rows.
    Q_INVOKABLE void hoverRow(const QString& id, bool entered);
    Q_INVOKABLE void toggleStop(const QString& id);
    Q_INVOKABLE void confirmStop(const QString& id);
    Q_INVOKABLE void openRow(const QString& id);

    // Whether the job's folder holds the named regular file.
    bool jobHasFile(const QUuid& job, const QString& name) const;

Q_SIGNALS:
    void changed();

private:
    QList<JobSnapshot> deck() const;
    QList<JobSnapshot> shownWorking() const;
    QList<JobSnapshot> earlierJobs() const;
    std::optional<JobSnapshot> retryJob() const;
    QDateTime now() const;
    void openJob(const JobSnapshot& job);

    HomePanelController& m_panel;
    HomeMorphState& m_state;
    std::optional<bool> m_wideOverride;
    double m_swipe = 0;
    bool m_swiped = false;
    std::unique_ptr<platform::Clock::Timer> m_swipeEnd;
};

} // namespace vimsel

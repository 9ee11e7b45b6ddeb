#pragma once

#include "jobs/api/JobSnapshot.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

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
    Q_PROPERTY(QUrl frontCardView READ frontCardView CONSTANT)
    Q_PROPERTY(QObject* frontCardModel READ frontCardModel NOTIFY changed)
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
    // The compact result card of the front job.
    QUrl frontCardView() const;
    QObject* frontCardModel();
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

    // Reads every property again, as for the clock or a source that gives
    // no signal, and says `changed` only when one of them differs from
    // what the last `changed` showed: the bindings are not read again for
    // nothing.
    void refresh();

Q_SIGNALS:
    void changed();

private:
    QList<JobSnapshot> deck() const;
    QList<JobSnapshot> shownWorking() const;
    QList<JobSnapshot> earlierJobs() const;
    struct Earlier {
        QList<JobSnapshot> jobs;
        QVariantList chips;
    };
    const Earlier& shownEarlier() const;
    QVariantList values();
    std::optional<JobSnapshot> retryJob(const QList<JobSnapshot>& earlier) const;
    QDateTime now() const;
    void openJob(const JobSnapshot& job);

    HomePanelController& m_panel;
    HomeMorphState& m_state;
    std::optional<bool> m_wideOverride;
    // The front card's model and the job it shows.
    QPointer<QObject> m_frontCard;
    QUuid m_frontJob;
    // The Earlier jobs and chips as of the last change: a view reads them at
    // each use, and three properties read the jobs.
    mutable std::optional<Earlier> m_earlier;
    // Every property's value as the last `changed` showed it; kept once
    // `refresh` is used.
    std::optional<QVariantList> m_shown;
};

} // namespace vimsel

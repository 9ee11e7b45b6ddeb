#pragma once

#include "actions/reply/ReplyGates.h"
#include "actions/reply/TurnMarks.h"
#include "store/Routine.h"
#include "talk/TalkLine.h"
#include "talk/TalkTurn.h"
#include "talk/api/AssistantController.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class ScreenOverlay;
class StickyCards;

// Carries out every reply line of a Talk turn: parses it, lets an event
// turn's line only show or say, refuses what would act on outside content
// alone, and runs the rest: spoken lines with their marks and boards,
// the follow-up strip, notes, routines, jobs, openings and the cards.
// Guide, lesson and sketch lines go to their own hook. Main thread.
class ReplyDispatcher : public QObject {
    Q_OBJECT
public:
    using State = AssistantController::State;

    // The assistant the lines run on.
    struct Assistant {
        std::function<int()> talkRun;
        // Says a line; `started` runs when it starts to sound (or at once
        // when it is not spoken).
        std::function<void(QString text, std::function<void()> started)> speakLine;
        std::function<void(QString text)> announce;
        std::function<void(QString text)> showCaption;
        std::function<void(QString text)> noteLastAnswer;
        std::function<State()> state;
        std::function<void(State)> setState;
        std::function<void(bool keepCards, double seconds)> scheduleDismiss;
        std::function<void()> countAnswered;  // an event turn answered
        std::function<bool()> isSpeaking;
    };

    // The screen the turn looked at.
    struct Screen {
        std::function<std::optional<ScreenShot>()> shot;
        std::function<QList<ScreenElement>()> elements;
        TurnMarks::Snap snap;
        ScreenOverlay* overlay = nullptr;
        std::function<QRect()> displayUnderMouse;
    };

    // Boards of charts, notes and lists.
    struct Boards {
        struct Info {
            QString id;
            QString title;
        };
        std::function<std::optional<Info>(QString json)> parse;
        std::function<bool()> anyOpen;
        std::function<void()> closeAll;
        std::function<bool(QString id)> isShowing;
        // Shown on the display; false when not shown.
        std::function<bool(QString json, QRect display)> show;
        std::function<void(QString json, QString question)> addToLibrary;
    };

    // The answer and result cards.
    struct Cards {
        std::function<void(QString title, QRect display)> openAnswerCard;
        std::function<void(QString text, std::optional<QUrl> link)> appendAnswerItem;
        std::function<void(QString subject)> findPhotos;
        std::function<void(QString subject)> findPhoto;
        std::function<void(QString subject, QByteArray jpeg)> showReference;  // the turn's own reference photo
        std::function<void(QString query)> findPlaces;
        std::function<void(QString symbol, QString range, QRect display)> showStock;
        std::function<void(QString title, QDateTime start, std::optional<QDateTime> end, std::optional<QString> location)>
            presentEvent;
        std::function<std::optional<QDateTime>(QString text, QDateTime now)> parseEventDate;
    };

    // A job a reply line asks for.
    struct JobRequest {
        QString title;
        QString brief;
        std::optional<QString> helper;
    };

    // Everything else a line can do.
    struct Acting {
        StickyCards* stickies = nullptr;
        std::function<void(QString note)> addProfileNote;
        std::function<void(Routine)> addRoutine;
        std::function<bool(QString topic)> researchSkill;  // false: refused
        // The hand-off's sentence; none when no such app is installed.
        std::function<QCoro::Task<std::optional<QString>>(QString app, QString text)> handOff;
        std::function<void(QString sentence)> showHandOffOutcome;
        // Web addresses only (http, https) and the music search; false when
        // the address was refused or could not be opened.
        std::function<bool(QUrl url)> openURL;
        // The desktop entry of an application by name, and starting it.
        std::function<std::optional<QString>(QString name)> findApplication;
        std::function<bool(QString entry)> launchApplication;
        std::function<void(QString text)> playMusic;
        // Background jobs.
        std::function<QStringList()> helperNames;
        // Starts a job: title, brief, the index of the helper, the turn whose
        // screen is the material, and the page's text to add to it (may be empty).
        std::function<void(QString title, QString brief, std::optional<qsizetype> helper, const TalkRun& run,
                           QString page)>
            startBackgroundJob;
        std::function<QString(const TalkRun&)> ownWordsPreamble;
        std::function<std::optional<qint64>()> targetPID;
        // The page in front's text, read for a job.
        std::function<QCoro::Task<QString>(qint64 pid)> readPage;
        // Guide, plan, part, guide-done, step, lesson, replay, sketch and
        // save lines, after their gate.
        std::function<void(const TalkLine& line, TalkRun& run)> guideLine;
        // A line inside an open sketch block: true when it took the line.
        std::function<bool(const QString& raw, TalkRun& run)> sketchBlock;
        // The turn built a 3-D sketch.
        std::function<bool(const TalkRun& run)> builtSketch;
        std::function<bool()> guideExists;
        std::function<int()> guideGeneration;
    };

    struct Clock {
        std::function<QDateTime()> now;
        std::function<double()> steady;  // seconds
        std::function<QCoro::Task<>(double seconds)> sleep;
    };

    struct Services {
        Assistant assistant;
        Screen screen;
        Boards boards;
        Cards cards;
        Acting acting;
        Clock clock;
        std::function<void(const QString&)> log;
    };

    static constexpr double boardsWait = 90.0;
    static constexpr double boardsPoll = 0.2;

    explicit ReplyDispatcher(Services services, QObject* parent = nullptr);
    const Services& services() const { return m_services; }

    // One reply line of the turn, as the model wrote it.
    void perform(const QString& raw, TalkRun& run);
    void performActions(const QStringList& lines, TalkRun& run);
    // End of the turn: the boards still waiting, now or once the voice is quiet.
    void placeWaitingBoards(TalkRun& run);
    void cancelWaitingBoards() { ++m_boardsToken; }
    // An answer not spoken line by line, with its marks.
    void showAnswer(const QString& text, const QList<MarkPoint>& points);

    static QString refusedJobNotice(const ReplyGates::Reading& reading);

private:
    void carryOut(const TalkLine& line, TalkRun& run);
    static void addSpoken(TalkRun& run, const QString& text);
    void say(const TalkLine::Say& say, TalkRun& run);
    void item(const TalkLine::Item& item, TalkRun& run);
    void card(const TalkLine::Card& card, TalkRun& run);
    void refuseJob(const TalkLine::Job& job, TalkRun& run);
    void job(const TalkLine::Job& job, TalkRun& run);
    void open(const TalkLine::Open& open, TalkRun& run);
    void routine(const TalkLine::Routine& routine);
    void event(const TalkLine::Event& event, TalkRun& run);
    void images(const TalkLine::Images& images, TalkRun& run);
    void board(const TalkLine::Board& board, TalkRun& run);
    void handOff(const TalkLine::HandOff& handOff);
    QCoro::Task<> handOffTask(TalkLine::HandOff handOff);
    QCoro::Task<> jobAfterReadingPage(JobRequest request, std::shared_ptr<TalkRun> run, qint64 pid);
    void startJob(const JobRequest& request, const TalkRun& run, const QString& page = {});
    void showMarks(const std::shared_ptr<TalkRun>& run, const QStringList& boards,
                   const std::optional<QString>& noteBoard, const std::optional<TurnMark>& mark);
    void placeBoard(const QString& json, TalkRun& run);
    QCoro::Task<> placeBoardsWhenQuiet(std::shared_ptr<TalkRun> run, QStringList boards, int token);
    void notice(const QString& text);
    bool current(const TalkRun& run) const;
    std::optional<QRect> shotDisplay() const;
    QRect displayForCards() const;
    TurnMarks marks() const;
    ReplyGates::Reading reading(const TalkRun& run) const;
    QString outsideText(const TalkRun& run) const;
    void log(const QString& line) const;
    static std::shared_ptr<TalkRun> shared(TalkRun& run);

    Services m_services;
    int m_boardsToken = 0;
    // What the last acting line's turn read, kept while its parts are the
    // very same lists (a changed list is a new one).
    struct OutsideRead {
        QStringList material;
        std::optional<QString> front;
        QList<ScreenElement> elements;
        QString text;
    };
    mutable std::optional<OutsideRead> m_outside;
};

} // namespace vimsel

// The reply dispatcher over a recorded 200-line reply, with recording
// stand-ins behind it, beside parsing the same lines alone (target: ratio <= 2).
// Both sides are timed on the thread's CPU clock (the work runs on this
// thread alone, and a loaded machine's other work is left out of either),
// a run of each in turn.
//
// The ratio misses for a measured cause: performing the lines is work of
// its own beside parsing them. Full runs at load 17-25 on 15 cores: 0.8
// against 0.3 ms (2.69), 0.6 against 0.3 ms (2.48); with a diagnostic
// line's time stamp formatted once a second, 0.59-0.69 against 0.27-0.28 ms
// (2.21-2.50). perf over ours: of the dispatcher's samples 48% parse the
// lines as the floor does; the spoken lines and their marks take 22% (the
// mark's log line 9%, the stand-ins' then missing overlay hook logged 8%),
// routines 10%, cards and what was seen 8%, the gates 6%. With an overlay
// stand-in that counts the marks, at load 22: 2.13-2.31.

#include "actions/reply/ReplyDispatcher.h"
#include "MedianTime.h"
#include "ResultLine.h"
#include "screen/api/ScreenOverlay.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

using namespace vimsel;

namespace {

QStringList recordedReply()
{
    const QStringList kinds{
        QStringLiteral("Here is what I found on the page in front of you."),
        QStringLiteral("[POINT:#4:Save] Press Save to keep the file."),
        QStringLiteral("[NOTE:#7:Check this total] The total looks off by one row."),
        QStringLiteral("[BOX:20,30,60,50] This block holds the prices."),
        QStringLiteral("[CARD: Three cheaper plans]"),
        QStringLiteral("[ITEM: Basic, nine a month https://example.org/basic]"),
        QStringLiteral("[SOURCE: https://example.org/pricing | Pricing]"),
        QStringLiteral("[NEXT: Compare the yearly prices]"),
        QStringLiteral("[ACTION: Copy the table | copy Basic 9, Plus 19, Team 49]"),
        QStringLiteral("[REMEMBER: they prefer yearly plans]"),
        QStringLiteral(R"([STICKY: {"text":"Cancel the trial"}])"),
        QStringLiteral(R"([ROUTINE: {"name":"Prices","prompt":"Check the prices","time":"8:15"}])"),
        QStringLiteral("[OPEN: https://example.org/plans]"),
        QStringLiteral("[PLAY: music | quiet piano]"),
        QStringLiteral("[SEEN: a pricing page with three plans]"),
        QStringLiteral("[JOB: Plan comparison | compare the plans | helper: Scout]"),
        QStringLiteral("[EVENT: {\"title\":\"Renewal\",\"start\":\"2026-12-30T09:00:00\"}]"),
        QStringLiteral("[BOARD: {\"id\":\"plans\",\"title\":\"Plans\"}]"),
        QStringLiteral("[PLACES: coffee near the station]"),
        QStringLiteral("[STOCK: ACME | 1M]"),
    };
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << kinds[i % kinds.size()];
    return lines;
}

// Counts what reaches the screen, as the app's overlay would draw it.
class CountingOverlay final : public ScreenOverlay {
public:
    explicit CountingOverlay(int& calls) : m_calls(calls) {}
    int markCount() const override { return m_marks; }
    bool showMark(const MarkPoint&, const MarkShot&) override
    {
        ++m_calls;
        ++m_marks;
        return true;
    }
    void showMarks(const QList<MarkPoint>& points, const MarkShot&) override
    {
        ++m_calls;
        m_marks = int(points.size());
    }
    void clear() override { m_marks = 0; }
    void showGuideStep(const MarkPoint&, const QList<MarkPoint>&, const MarkShot&) override { ++m_calls; }
    void showStepResult(bool, int) override { ++m_calls; }
    void showActionTarget(const MarkPoint&, QSizeF) override { ++m_calls; }
    void showClick(QPointF, const QRectF&, const std::optional<MarkShot>&) override { ++m_calls; }
    void setGuideHooks(std::function<void()>, std::function<void()>) override {}

private:
    int& m_calls;
    int m_marks = 0;
};

ReplyDispatcher::Services standIns(int& calls, ScreenOverlay& overlay)
{
    ReplyDispatcher::Services s;
    s.screen.overlay = &overlay;
    s.log = [&calls](const QString&) { ++calls; };
    s.assistant.talkRun = [] { return 1; };
    s.assistant.speakLine = [&calls](QString, std::function<void()> started) {
        ++calls;
        if (started)
            started();
    };
    s.assistant.state = [] { return AssistantController::State(); };
    s.assistant.setState = [&calls](AssistantController::State) { ++calls; };
    s.assistant.noteLastAnswer = [&calls](QString) { ++calls; };
    ScreenShot shot;
    shot.displayBounds = QRect(0, 0, 1920, 1080);
    shot.pixelSize = QSize(1920, 1080);
    s.screen.shot = [shot] { return std::optional<ScreenShot>(shot); };
    QList<ScreenElement> elements;
    for (int id = 1; id <= 60; ++id)
        elements << ScreenElement{id, QStringLiteral("AXButton"), QStringLiteral("Button %1").arg(id),
                                  QRectF(id * 20, id * 10, 80, 24), std::nullopt, std::nullopt};
    s.screen.elements = [elements] { return elements; };
    s.acting.findApplication = [](QString) { return std::optional<QString>(); };
    s.acting.openURL = [&calls](QUrl) {
        ++calls;
        return true;
    };
    s.acting.startBackgroundJob = [&calls](QString, QString, std::optional<qsizetype>, const TalkRun&, QString) {
        ++calls;
    };
    s.acting.helperNames = [] { return QStringList{QStringLiteral("Research Scout"), QStringLiteral("Writer")}; };
    s.acting.addRoutine = [&calls](Routine) { ++calls; };
    s.acting.addProfileNote = [&calls](QString) { ++calls; };
    s.acting.playMusic = [&calls](QString) { ++calls; };
    s.cards.parseEventDate = [](QString text, QDateTime) {
        return std::optional<QDateTime>(QDateTime::fromString(text, Qt::ISODate));
    };
    s.clock.now = [] { return QDateTime::currentDateTime(); };
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList lines = recordedReply();
    int calls = 0;
    CountingOverlay overlay(calls);
    ReplyDispatcher dispatcher(standIns(calls, overlay));
    const auto question = QStringLiteral("please remember that and compare the plans for me every morning");
    int parsed = 0;
    const auto parse = [&] {
        parsed = 0;
        for (const QString& line : lines)
            parsed += TalkLine::parse(line) ? 1 : 0;
    };
    const auto perform = [&] {
        auto run = std::make_shared<TalkRun>();
        run->id = 1;
        run->question = question;
        run->readJobs = true;
        dispatcher.performActions(lines, *run);
    };
    // A run of each in turn, so the machine's changing load falls on both.
    std::vector<double> parses, performs;
    for (int i = 0; i < bench::runCount(501); ++i) {
        parses.push_back(bench::medianCpuMs(parse, 1));
        performs.push_back(bench::medianCpuMs(perform, 1));
    }
    const double parsing = bench::median(parses);
    const double performing = bench::median(performs);
    std::printf("perform of 200 lines: %.2f ms, parse alone %.2f ms, ratio %.2f (target <= 2.0)\n", performing,
                parsing, performing / parsing);
    // The lines' actions reached the stand-ins; the floor read the lines.
    bench::checkWork("perform of 200 lines", calls > 0 && parsed > 0, "a side did nothing with the lines");
    bench::printResult("perform of 200 lines", performing, parsing, bench::Target::ratio(2.0));
    return 0;
}

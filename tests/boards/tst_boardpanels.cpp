// The board manager on fakes: opening, updating in place, eviction at the
// fifth board, the zoom re-fit, placement under a fake notch stack, the
// cursor's badge and flight, the pen, the log lines and the prompt text.

#include "BoardFakes.h"
#include "FakeClock.h"
#include "FakeNotchStack.h"
#include "LogTail.h"

#include "boards/BoardMetrics.h"
#include "boards/BoardPanels.h"
#include "boards/BoardViewModel.h"
#include "kit/BrandFonts.h"
#include "kit/Graphemes.h"
#include "kit/overlay/OverlayPresenter.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

const QRectF screen(0, 0, 1512, 982);

QString board(const QString& id, int texts, const QString& title = QStringLiteral("Plan"), int repeat = 1)
{
    QJsonArray items;
    for (int i = 0; i < texts; ++i)
        items.append(QJsonObject{{"text", QStringLiteral("Line %1 of the board, written in. ").arg(i).repeated(repeat)}});
    QJsonObject object{{"title", title}, {"items", items}};
    if (!id.isEmpty())
        object.insert(QStringLiteral("id"), id);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

class Drawing final : public TraceDrawing {
public:
    void setProgress(double) override {}
    void fadeOutAndRemove(double) override {}
};

} // namespace

class TestBoardPanels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
        registerBrandFonts();
    }
    void init()
    {
        m_clock = std::make_unique<test::FakeClock>();
        m_stack = std::make_unique<test::FakeNotchStack>();
        m_cursor = std::make_unique<test::FakeCursor>();
        m_cues = std::make_unique<test::FakeCues>();
        m_shaping = std::make_unique<test::FakeShaping>();
        // Panels are shaped by their presenters, as in the app.
        OverlayPresenter::install(m_shaping.get());
        m_logs.clear();
        m_traced.clear();
        m_steps.clear();
        BoardPanels::Services services;
        services.engine = &m_engine;
        services.shaping = m_shaping.get();
        services.clock = m_clock.get();
        services.stack = m_stack.get();
        services.cursor = m_cursor.get();
        services.cues = m_cues.get();
        services.screens = [] { return ScreenSpace({{screen.toRect(), screen.toRect()}}); };
        services.environment.writing.clock = m_clock.get();
        services.trace.playfulCharacters = [] { return true; };
        services.trace.reduceMotion = [] { return false; };
        services.trace.drawingFor = [this](const QRectF& frame) {
            m_traced << frame;
            return std::make_unique<Drawing>();
        };
        services.trace.addFrameStep = [this](std::function<bool(double)> step) { m_steps << std::move(step); };
        services.log = [this](const QString& line) { m_logs << line; };
        m_boards = std::make_unique<BoardPanels>(services);
    }
    void cleanup()
    {
        m_boards.reset();
        OverlayPresenter::install(nullptr);
    }

    void opensBesideTheNotchWithThePen()
    {
        QVERIFY(m_boards->show(board(QStringLiteral("a"), 2), screen, 1));
        QCOMPARE(m_boards->openCount(), 1);
        QVERIFY(m_boards->isShowing(QStringLiteral("a")));
        QCOMPARE(m_logs.last(), QStringLiteral("board: shown a with 2 items"));
        QWindow* panel = m_boards->panel(QStringLiteral("a"));
        QVERIFY(panel);
        const QRectF paper = m_boards->view(QStringLiteral("a"))->paper().translated(panel->position());
        // A regular board is too wide beside the zone: 84 in, 12 under it.
        QCOMPARE(paper.left(), 84.0);
        QCOMPARE(paper.top(), 300.0 + 12);
        QCOMPARE(m_traced, QList<QRectF>{paper});
        QCOMPARE(m_cursor->flights, QList<QRectF>{QRectF(paper.left(), paper.top(), paper.width(), 24)});
        QCOMPARE(m_cursor->badges, QStringList{"plus"});
        QVERIFY(m_cues->played.isEmpty());
        QCOMPARE(m_shaping->allDesktops, 1);
        // The pen runs, then the panel fades in.
        QCOMPARE(m_steps.size(), 1);
        QCOMPARE(panel->opacity(), 0.0);
        while (m_steps.first()(1.0 / 60)) {
        }
        QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, 20000);
        m_clock->advance(1.9);
        QCOMPARE(m_cursor->badges.size(), 1);
        m_clock->advance(0.2);
        QCOMPARE(m_cursor->badges, (QStringList{"plus", "-"}));
        QCOMPARE(m_boards->lastBoardScreenFrame(), std::optional<QRectF>(screen));
    }

    void anUpdateKeepsLeftAndTopAndCuesNothing()
    {
        QVERIFY(m_boards->show(board(QStringLiteral("a"), 1), screen, 1));
        QWindow* panel = m_boards->panel(QStringLiteral("a"));
        const QPoint at = panel->position();
        const int height = panel->height();
        const qsizetype flights = m_cursor->flights.size();
        QVERIFY(m_boards->show(board(QStringLiteral("a"), 5, QStringLiteral("New plan")), QRectF(0, 0, 800, 600), 1.5));
        QCOMPARE(m_boards->openCount(), 1);
        QCOMPARE(m_boards->panel(QStringLiteral("a")), panel);
        QCOMPARE(panel->position(), at);
        QVERIFY(panel->height() > height);
        QCOMPARE(m_boards->view(QStringLiteral("a"))->scale(), 1.0);
        QCOMPARE(m_logs.last(), QStringLiteral("board: updated a"));
        QCOMPARE(m_cursor->flights.size(), flights);
        QCOMPARE(m_cursor->badges.size(), 1);
        QVERIFY(m_cues->played.isEmpty());
    }

    void boardsWithoutIdOpenAnewAndFiveKeepFour()
    {
        QVERIFY(m_boards->show(board(QString(), 1), screen, 1));
        QVERIFY(m_boards->show(board(QString(), 1), screen, 1));
        QCOMPARE(m_boards->openCount(), 2);
        m_boards->closeAll();
        QCOMPARE(m_boards->openCount(), 0);
        QWindow* first = nullptr;
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(m_boards->show(board(QString::number(i), 1), screen, 1));
            if (i == 1)
                first = m_boards->panel(QStringLiteral("1"));
        }
        QCOMPARE(m_boards->openIds(), (QStringList{"2", "3", "4", "5"}));
        QVERIFY(first);
        QPointer<QWindow> gone(first);
        QTRY_VERIFY_WITH_TIMEOUT(!gone || !gone->isVisible(), 20000);
        // Each new paper stays clear of the others.
        QList<QRectF> papers;
        for (const QString& id : m_boards->openIds())
            papers << m_boards->view(id)->paper().translated(m_boards->panel(id)->position());
        for (qsizetype i = 0; i < papers.size(); ++i)
            for (qsizetype j = i + 1; j < papers.size(); ++j)
                QVERIFY2(!papers[i].intersects(papers[j]), "two boards overlap");
    }

    void aZoomRefitsTallPapers()
    {
        QVERIFY(m_boards->show(board(QStringLiteral("tall"), 8, QStringLiteral("Tall"), 8), screen, 1.5));
        const double scale = m_boards->view(QStringLiteral("tall"))->scale();
        QVERIFY2(scale < 1.5 && scale >= 1, qPrintable(QString::number(scale)));
        // Only the refitted panel was ever shown.
        QCOMPARE(m_traced.size(), 1);
        QVERIFY(m_boards->show(board(QStringLiteral("short"), 1), screen, 1.5));
        QCOMPARE(m_boards->view(QStringLiteral("short"))->scale(), 1.5);
    }

    // A board taller than the screen allows is drawn smaller, whole and on
    // screen, its title and close button where the user can reach them;
    // but never with text under 9 points: past that it scrolls inside its
    // panel, and what takes clicks follows the scroll.
    void aTallBoardFitsTheScreen_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("a little too tall: smaller") << 8 << 4 << false;
        QTest::newRow("eight long items: scrolls") << 8 << 8 << true;
    }
    void aTallBoardFitsTheScreen()
    {
        QFETCH(int, items);
        QFETCH(int, repeat);
        QFETCH(bool, scrolls);
        const QRectF small(0, 0, 1512, 700);
        QVERIFY(m_boards->show(board(QStringLiteral("tall"), items, QStringLiteral("Tall"), repeat), small, 1));
        BoardViewModel* view = m_boards->view(QStringLiteral("tall"));
        const double tallest = BoardMetrics::forScreen(small, 1).maxHeight;
        QVERIFY2(view->panelHeight() > tallest, qPrintable(QString::number(view->panelHeight())));
        QVERIFY2(view->fit() * BoardViewModel::smallestText * view->scale() >= 9,
                 qPrintable(QString::number(view->fit())));
        QWindow* panel = m_boards->panel(QStringLiteral("tall"));
        QCOMPARE(panel->size(), view->fittedSize().toSize());
        QVERIFY(panel->height() <= tallest + 1);
        QCOMPARE(view->panelHeight() * view->fit() > tallest + 1, scrolls);
        QCOMPARE(!view->scrollBar().isEmpty(), scrolls);
        QVERIFY2(small.contains(QRectF(panel->geometry())), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                              .arg(panel->x()).arg(panel->y())
                                                                              .arg(panel->width()).arg(panel->height())));
        const QRectF close = view->closeRect();
        const QPointF closeOnScreen = QPointF(panel->position()) + close.center() * view->fit();
        QVERIFY(small.contains(closeOnScreen));
        // What takes clicks is what is drawn, at the drawn size.
        const auto drawnBounds = [view] {
            QRect drawn;
            for (const QRect& rect : view->drawnRegion())
                drawn |= rect;
            return drawn;
        };
        const QRect before = drawnBounds();
        QVERIFY(before.height() <= panel->height());
        QVERIFY(before.top() > 0);

        // Scrolled to the end and past it: the paper's top goes up by what
        // was hidden, and no further.
        const double hidden = std::ceil(view->panelHeight() * view->fit()) - panel->height();
        view->scrollBy(1e6);
        QCOMPARE(view->scroll(), scrolls ? hidden : 0.0);
        const QRect after = drawnBounds();
        QCOMPARE(after.top(), scrolls ? 0 : before.top());
        QVERIFY(after.bottom() < panel->height());
        if (scrolls)
            QVERIFY(view->scrollBar().bottom() > view->fittedSize().height() / 2);
        view->scrollBy(-1e6);
        QCOMPARE(view->scroll(), 0.0);
        QCOMPARE(drawnBounds(), before);
    }

    void aModelBoardFloatsWithoutPen()
    {
        const QString json = QStringLiteral(R"({"id":"m","items":[{"model":{"parts":[{"shape":"box"}]}}]})");
        QVERIFY(m_boards->show(json, screen, 1));
        BoardViewModel* view = m_boards->view(QStringLiteral("m"));
        QVERIFY(view->modelBoard());
        QCOMPARE(view->paper(), QRectF(QPointF(0, 0), view->panelSize()));
        QVERIFY(m_traced.isEmpty());
        QCOMPARE(m_cues->played, QList<SoundCues::Cue>{SoundCues::Cue::whoosh});
        QTRY_COMPARE_WITH_TIMEOUT(m_boards->panel(QStringLiteral("m"))->opacity(), 1.0, 20000);
    }

    void aRejectedTextChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("not JSON") << R"({"id":"a")" << "board: couldn't read (not JSON, 9 chars)";
        QTest::newRow("nothing usable") << R"({"id":"a"})" << "board: couldn't read (no usable items, 10 chars)";
        QTest::newRow("an array") << "[1]" << "board: couldn't read (no usable items, 3 chars)";
    }
    void aRejectedTextChangesNothing()
    {
        QFETCH(QString, text);
        QVERIFY(m_boards->show(board(QStringLiteral("a"), 1), screen, 1));
        const QString before = m_boards->contextText();
        const QRect frame = m_boards->panel(QStringLiteral("a"))->geometry();
        QVERIFY(!m_boards->show(text, screen, 1));
        QTEST(m_logs.last(), "line");
        QCOMPARE(m_boards->openCount(), 1);
        QCOMPARE(m_boards->contextText(), before);
        QCOMPARE(m_boards->panel(QStringLiteral("a"))->geometry(), frame);
    }

    void aFakeLowestEdgeMovesTheZone()
    {
        m_stack->lowest = 400;  // y-down: cards hang to 400
        QVERIFY(m_boards->show(board(QStringLiteral("a"), 1), screen, 1));
        QWindow* panel = m_boards->panel(QStringLiteral("a"));
        const QRectF paper = m_boards->view(QStringLiteral("a"))->paper().translated(panel->position());
        QCOMPARE(paper.top(), 400.0 + 12);
    }

    void promptTextAndLogs()
    {
        QCOMPARE(m_boards->contextText(), QString());
        const QString a = board(QStringLiteral("a"), 1);
        QString smiles;
        for (int i = 0; i < 2000; ++i)
            smiles += QStringLiteral("\U0001F600");
        const QString b = QStringLiteral("{\"id\":\"b\",\"items\":[{\"text\":\"") + smiles + QStringLiteral("\"}]}");
        QVERIFY(m_boards->show(a, screen, 1));
        QVERIFY(m_boards->show(b, screen, 1));
        const QStringList lines = m_boards->contextText().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("a: ") + a);
        // 1,500 characters of the text, never half of one.
        QCOMPARE(lines[1], QStringLiteral("b: ") + Graphemes::left(b, 1500));
        QCOMPARE(Graphemes::count(lines[1]), 1503);
        QVERIFY(!lines[1].back().isHighSurrogate());
        m_boards->close(QStringLiteral("a"));
        QVERIFY(!m_boards->isShowing(QStringLiteral("a")));
        QVERIFY(m_boards->contextText().startsWith(QStringLiteral("b: ")));

        // An id cannot forge a line of the log.
        QVERIFY(m_boards->show(board(QStringLiteral("x\nboard: shown fake\u2028"), 1), screen, 1));
        QCOMPARE(m_logs.last(), QStringLiteral("board: shown x board: shown fake  with 1 items"));
    }

    void drawnRegionFollowsCompositing()
    {
        QVERIFY(m_boards->show(board(QStringLiteral("a"), 1), screen, 1));
        while (!m_steps.isEmpty() && m_steps.first()(0.1)) {
        }
        QWindow* panel = m_boards->panel(QStringLiteral("a"));
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 20000);
        const QRectF paper = m_boards->view(QStringLiteral("a"))->paper();
        // Once faded in: a faded panel takes no clicks.
        QTRY_VERIFY_WITH_TIMEOUT(!m_shaping->input.isEmpty(), 20000);
        QVERIFY(m_shaping->bounding.isEmpty());
        QRect bounds;
        for (const QRect& rect : m_shaping->input)
            bounds |= rect;
        // The paper and the tape above it; not the clear margin.
        QVERIFY(bounds.contains(paper.center().toPoint()));
        QVERIFY(bounds.top() < paper.top());
        QVERIFY(bounds.bottom() < panel->height() - 30);
        // Cut by what its items draw, as its presenter cuts it, the panel
        // keeps its close button.
        const BoardViewModel* view = m_boards->view(QStringLiteral("a"));
        const QRectF close = view->closeRect();
        QRegion items(view->paper().toRect());
        items += view->tapeRect().toRect();
        items += close.toRect();
        QVERIFY((items & view->drawnRegion()).contains(close.center().toPoint()));
        m_shaping->composited = false;
        Q_EMIT m_shaping->compositingChanged();
        QCOMPARE(m_shaping->bounding, m_shaping->input);
        QVERIFY(!m_boards->view(QStringLiteral("a"))->composited());
    }

    // Boards shown and closed without the manager's services take no step
    // through them, and the diagnostics log names each one missing.
    void aServiceFoundEmptyIsNamedInTheLog()
    {
        BoardPanels::Services bare;
        bare.clock = m_clock.get();
        bare.screens = [] { return ScreenSpace({{screen.toRect(), screen.toRect()}}); };
        bare.environment.writing.clock = m_clock.get();
        bare.log = [this](const QString& line) { m_logs << line; };
        test::LogTail log;
        QVERIFY(!BoardPanels(bare).show(board(QStringLiteral("a"), 1), screen, 1));
        bare.engine = &m_engine;
        BoardPanels boards(bare);
        const QString model = QStringLiteral(R"({"id":"m","items":[{"model":{"parts":[{"shape":"box"}]}}]})");
        QVERIFY(boards.show(model, screen, 1));
        boards.view(QStringLiteral("m"))->close();
        QCOMPARE(boards.openCount(), 0);
        DiagnosticLog::shared().flush();
        const QStringList lines = log.lines();
        for (const char* service : {"engine", "shaping", "cursor", "cues", "refresh clear tray"}) {
            const QString line =
                QStringLiteral("boards: the manager has no %1 hook; nothing happens").arg(QLatin1String(service));
            QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
        }
    }

private:
    QTemporaryDir m_logFolder;
    QQmlEngine m_engine;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::FakeNotchStack> m_stack;
    std::unique_ptr<test::FakeCursor> m_cursor;
    std::unique_ptr<test::FakeCues> m_cues;
    std::unique_ptr<test::FakeShaping> m_shaping;
    std::unique_ptr<BoardPanels> m_boards;
    QStringList m_logs;
    QList<QRectF> m_traced;
    QList<std::function<bool(double)>> m_steps;
};

QTEST_MAIN(TestBoardPanels)
#include "tst_boardpanels.moc"

#include "FakeClock.h"
#include "FakeInkStage.h"

#include "kit/mark/ReduceMotion.h"
#include "screen/InkPalette.h"
#include "screen/MarkGeometry.h"
#include "screen/MarkItems.h"
#include "screen/MarkOverlay.h"
#include "screen/NoteCard.h"
#include "screen/NoteLayout.h"
#include "screen/PenLine.h"
#include "screen/api/CompanionCursor.h"
#include "voice/api/SoundCues.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

Q_DECLARE_METATYPE(MarkKind)

namespace {

class HeardCues final : public SoundCues {
public:
    void play(Cue cue, double volume) override { heard << qMakePair(SoundCues::name(cue), volume); }
    QList<QPair<QString, double>> heard;
};

// A cursor that carries drawings only when enabled, revealing them on arrival.
class CarryingCursor final : public CompanionCursor {
public:
    void setEnabled(bool on) override { isOn = on; }
    void setMode(Mode) override {}
    bool enabled() const override { return isOn; }
    void showBubble(const QString&, bool) override {}
    void showSpokenCaption(const QUuid&, const QString&) override {}
    void layoutBubble(const QString&, int) override {}
    void endSpokenCaption(const QUuid&) override {}
    void goHome(double) override {}
    void applySettings() override {}
    void setBadgeSymbol(const std::optional<QString>&) override {}
    void fly(const QRectF&, const std::optional<QString>&) override {}
    void present(Drawing drawing) override
    {
        anchors << drawing.anchor;
        drawing.reveal();
    }
    void dropDrawings() override { ++drops; }
    bool isOn = false;
    QList<QPointF> anchors;
    int drops = 0;
};

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// Left half white, right half black.
QImage halfLight(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

MarkShot shotOn(QRectF display, qint64 takenMs = 1000, QByteArray jpeg = {})
{
    MarkShot shot;
    shot.displayBounds = display;
    shot.taken = QDateTime::fromMSecsSinceEpoch(takenMs);
    shot.jpeg = jpeg.isEmpty() ? jpegOf(halfLight(display.size().toSize() / 4)) : jpeg;
    return shot;
}

MarkPoint at(double x, double y, QString label = {}, QString shape = {}, double w = 0, double h = 0)
{
    return {x, y, std::move(label), std::move(shape), w, h};
}

// An overlay on two 1000 x 800 displays side by side, with a fake clock.
struct Rig {
    FakeDisplays displays;
    FakeClock clock;
    HeardCues cues;
    CarryingCursor cursor;
    bool allSounds = false;
    int refreshes = 0;
    std::optional<qint64> front = 42;
    std::optional<QRectF> frame = QRectF(100, 100, 600, 400);
    std::optional<int> desktop = 0;
    std::unique_ptr<InkStage> stage;
    std::unique_ptr<MarkOverlay> overlay;

    Rig()
    {
        displays.displays = {InkDisplay{{0, 0, 1000, 800}, {0, 0, 1000, 800}, 1},
                             InkDisplay{{1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 1}};
        stage = std::make_unique<InkStage>(displays.dependencies());
        MarkOverlay::Dependencies deps;
        deps.stage = stage.get();
        deps.clock = &clock;
        deps.cursor = &cursor;
        deps.cues = &cues;
        deps.allSounds = [this] { return allSounds; };
        deps.refreshTray = [this] { ++refreshes; };
        deps.frontProcess = [this] { return front; };
        deps.frontWindowFrame = [this](qint64) { return frame; };
        deps.currentDesktop = [this] { return desktop; };
        deps.ownProcess = 7;
        overlay = std::make_unique<MarkOverlay>(deps);
    }

    QQuickItem* root(int display) { return displays.windows.at(display)->root(); }
};

template<typename T>
QList<T*> itemsOf(QQuickItem* item)
{
    return item->findChildren<T*>();
}

} // namespace

class TestMarks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<MarkKind>("kind");
        QTest::newRow("box 100x40") << "box" << "" << 100.0 << 40.0 << MarkKind::brackets;
        QTest::newRow("box 400x200") << "box" << "" << 400.0 << 200.0 << MarkKind::outline;
        QTest::newRow("box 200x130") << "box" << "" << 200.0 << 130.0 << MarkKind::outline;
        QTest::newRow("zero") << "circle" << "" << 0.0 << 0.0 << MarkKind::ring;
        QTest::newRow("underline zero") << "underline" << "" << 0.0 << 0.0 << MarkKind::ring;
        QTest::newRow("strike zero") << "strike" << "" << 0.0 << 0.0 << MarkKind::ring;
        QTest::newRow("spotlight zero") << "spotlight" << "" << 0.0 << 0.0 << MarkKind::ring;
        QTest::newRow("note empty") << "note" << "" << 100.0 << 40.0 << MarkKind::brackets;
        QTest::newRow("note") << "note" << "Hi" << 0.0 << 0.0 << MarkKind::note;
        QTest::newRow("arrow") << "arrow" << "" << 0.0 << 0.0 << MarkKind::arrow;
        QTest::newRow("check") << "check" << "" << 0.0 << 0.0 << MarkKind::check;
        QTest::newRow("cross") << "cross" << "" << 0.0 << 0.0 << MarkKind::cross;
        QTest::newRow("connect") << "connect" << "" << 0.0 << 0.0 << MarkKind::connect;
        QTest::newRow("underline") << "underline" << "" << 50.0 << 0.0 << MarkKind::underline;
        QTest::newRow("case matters") << "Arrow" << "" << 0.0 << 0.0 << MarkKind::ring;
    }
    void kinds()
    {
        QFETCH(QString, shape);
        QFETCH(QString, label);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(MarkKind, kind);
        QCOMPARE(markGeometry::kind(shape, label, w, h), kind);
    }

    void badges_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<int>("badge");  // -1: none
        QTest::newRow("3") << "3" << true << 3;
        QTest::newRow("12") << "12" << true << 12;
        QTest::newRow("123") << "123" << true << -1;
        QTest::newRow("+7") << "+7" << true << 7;
        QTest::newRow("-4") << "-4" << true << -4;
        QTest::newRow("words") << "Save" << false << -1;
        QTest::newRow("empty") << "" << false << -1;
        QTest::newRow("sign only") << "+" << false << -1;
        QTest::newRow("space") << " 3" << false << -1;
        QTest::newRow("overflow") << "99999999999999999999" << false << -1;
        QTest::newRow("lowest") << "-9223372036854775808" << true << -1;
        QTest::newRow("full-width digit") << QString::fromUtf8("\xef\xbc\x93") << false << -1;
    }
    void badges()
    {
        QFETCH(QString, label);
        QFETCH(bool, integer);
        QFETCH(int, badge);
        QCOMPARE(markGeometry::integer(label).has_value(), integer);
        const auto number = markGeometry::badgeNumber(label);
        QCOMPARE(number.has_value(), badge != -1);
        if (number)
            QCOMPARE(*number, qint64(badge));
    }

    void connectLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRectF>("target");
        QTest::newRow("four") << "0.5,0.5,0.1,0.1" << QRectF(450, 360, 100, 80);
        QTest::newRow("empty pieces dropped") << ",0.5,,0.5,0.1,0.1," << QRectF(450, 360, 100, 80);
        QTest::newRow("three") << "0.5,0.5,0.1" << QRectF(280, 100, 1, 1);
        QTest::newRow("five") << "0.5,0.5,0.1,0.1,0.2" << QRectF(280, 100, 1, 1);
        QTest::newRow("words") << "next,to,the,button" << QRectF(280, 100, 1, 1);
        QTest::newRow("infinite") << "0.5,0.5,0.1,1e999" << QRectF(280, 100, 1, 1);
        QTest::newRow("nan") << "0.5,0.5,0.1,nan" << QRectF(280, 100, 1, 1);
    }
    void connectLabels()
    {
        QFETCH(QString, label);
        QFETCH(QRectF, target);
        QCOMPARE(markGeometry::connectTarget(label, {1000, 800}, {200, 100}), target);
    }

    void edgePointsAndTags()
    {
        const QRectF r(0, 0, 100, 50);
        QCOMPARE(markGeometry::edgePoint(r, {200, 25}, {1, 1}), QPointF(100, 25));
        QCOMPARE(markGeometry::edgePoint(r, {50, 225}, {1, 1}), QPointF(50, 50));
        QCOMPARE(markGeometry::edgePoint(r, {50.05, 25}, {1, 1}), QPointF(1, 1));
        // The tag keeps 8 pt from the edges; the upper bound wins.
        QCOMPARE(markGeometry::keepInside({995, 4}, {100, 24}, {1000, 800}), QPointF(942, 20));
        QCOMPARE(markGeometry::keepInside({10, 10}, {1000, 24}, {500, 800}), QPointF(-8, 20));
    }

    void placeNote_data()
    {
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<bool>("busyRight");
        QTest::addColumn<QPointF>("topLeft");
        // Calm: right of a target in the middle, left of one at the right edge.
        QTest::newRow("calm middle") << QRectF(400, 300, 100, 40) << false << QPointF(546, 246);
        QTest::newRow("calm right edge") << QRectF(880, 300, 100, 40) << false << QPointF(606, 246);
        QTest::newRow("busy right") << QRectF(400, 300, 100, 40) << true << QPointF(126, 246);
    }
    void placeNote()
    {
        QFETCH(QRectF, target);
        QFETCH(bool, busyRight);
        QFETCH(QPointF, topLeft);
        Backdrop backdrop;
        backdrop.columns = 10;
        backdrop.rows = 8;
        backdrop.size = {1000, 800};
        backdrop.edges.fill(0.f, 80);
        if (busyRight)
            for (int y = 0; y < 8; ++y)
                for (int x = 5; x < 10; ++x)
                    backdrop.edges[y * 10 + x] = 0.5f;
        NoteLayout layout;
        QCOMPARE(layout.place({228, 100}, target, {1000, 800}, &backdrop).topLeft(), topLeft);
    }

    void notesAvoidEachOtherAndSlant()
    {
        NoteLayout layout;
        QCOMPARE(layout.nextSlant(), 0.0436);
        const QRectF first = layout.place({228, 100}, {400, 300, 100, 40}, {1000, 800}, nullptr);
        QCOMPARE(layout.nextSlant(), -0.0349);
        const QRectF second = layout.place({228, 100}, {400, 300, 100, 40}, {1000, 800}, nullptr);
        QVERIFY(!second.intersects(first.adjusted(-8, -8, 8, 8)));
        QCOMPARE(second.topLeft(), QPointF(126, 246));
        QCOMPARE(layout.nextSlant(), 0.0436);
        // Nothing free: the first spot inside, then candidate 1 pushed inside.
        NoteLayout tight;
        QCOMPARE(tight.place({228, 100}, {0, 0, 300, 300}, {300, 300}, nullptr), QRectF(62, 76, 228, 100));
    }

    void busyScoresInSinglePrecision()
    {
        // Right (i = 0) loses to left (i = 1) only by more than 0.012; a tie keeps the right.
        Backdrop backdrop;
        backdrop.columns = 2;
        backdrop.rows = 1;
        backdrop.size = {1000, 800};
        backdrop.edges = {0.1f, 0.112f};
        NoteLayout tie;
        QCOMPARE(tie.place({228, 100}, {400, 300, 100, 40}, {1000, 800}, &backdrop).left(), 546.0);
        backdrop.edges = {0.1f, 0.1121f};
        NoteLayout busier;
        QCOMPARE(busier.place({228, 100}, {400, 300, 100, 40}, {1000, 800}, &backdrop).left(), 126.0);
        backdrop.edges = {0.1f, 0.11f};
        NoteLayout calmer;
        QCOMPARE(calmer.place({228, 100}, {400, 300, 100, 40}, {1000, 800}, &backdrop).left(), 546.0);
    }

    void splitNote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("body");  // "-" for none
        QTest::newRow("two sentences") << "  Click Save first. Then close it. " << "Click Save first." << "Then close it.";
        QTest::newRow("short first") << "Do it. Then save it now. Done." << "Do it. Then save it now." << "Done.";
        QTest::newRow("lower case next") << "Click Save first. then close it." << "Click Save first. then close it."
                                         << "-";
        QTest::newRow("digit and quote") << "Pick a plan now! \"Pro\" costs more." << "Pick a plan now!"
                                         << "\"Pro\" costs more.";
        QTest::newRow("euro") << QString::fromUtf8("Check the price? \xe2\x82\xac" "5 a month.")
                              << "Check the price?" << QString::fromUtf8("\xe2\x82\xac" "5 a month.");
        QTest::newRow("no break") << "Just one sentence here." << "Just one sentence here." << "-";
        QTest::newRow("line break in run") << "Line one\nends here. Next part." << "Line one\nends here. Next part."
                                           << "-";
        QTest::newRow("separator in run") << QString::fromUtf8("Line one\xe2\x80\xa8" "ends here. Next part.")
                                          << QString::fromUtf8("Line one\xe2\x80\xa8" "ends here. Next part.") << "-";
        QTest::newRow("line break after stop") << "First line ends.\nSecond one." << "First line ends."
                                               << "Second one.";
    }
    void splitNote()
    {
        QFETCH(QString, text);
        QFETCH(QString, headline);
        QFETCH(QString, body);
        const NoteLayout::Split split = NoteLayout::split(text);
        QCOMPARE(split.headline, headline);
        QCOMPARE(split.body.value_or(QStringLiteral("-")), body);
    }

    void headlineSizes()
    {
        QCOMPARE(NoteLayout::headlineSize(QString(70, u'a')), 18.0);
        QCOMPARE(NoteLayout::headlineSize(QString(71, u'a')), 15.0);
        NoteCard card(QString(200, u'a'), 0, nullptr);
        QCOMPARE(card.length(), 140);
    }

    void backdropEdges()
    {
        const std::optional<Backdrop> backdrop =
            Backdrop::make(jpegOf(halfLight({400, 200})), 5, {1000, 500});
        QVERIFY(backdrop);
        QCOMPARE(backdrop->columns, 160);
        QCOMPARE(backdrop->rows, 80);
        QCOMPARE(backdrop->edges.first(), 0.f);
        QVERIFY(backdrop->busyness({480, 200, 40, 40}) > 0.05f);
        QCOMPARE(backdrop->busyness({100, 200, 40, 40}), 0.f);
        QVERIFY(!Backdrop::make("not a picture", 5, {1000, 500}));
        QVERIFY(!Backdrop::make(jpegOf(halfLight({2, 40})), 5, {1000, 500}));
    }

    void edgeColours()
    {
        Rig rig;
        QCOMPARE(rig.overlay->edgeColor({0, 0, 100, 100}), inkColor::white);
        rig.overlay->showMark(at(0.2, 0.5), shotOn({0, 0, 1000, 800}));
        QCOMPARE(rig.overlay->edgeColor({100, 300, 100, 100}), inkColor::black);
        QCOMPARE(rig.overlay->edgeColor({700, 300, 100, 100}), inkColor::white);
        QCOMPARE(rig.overlay->edgeColor({2000, 300, 100, 100}), inkColor::white);
        const auto pens = itemsOf<PenLine>(rig.root(0));
        QCOMPARE(pens.size(), 1);
        QCOMPARE(pens.first()->edge(), inkColor::black);
        QCOMPARE(pens.first()->ink(), QColor(232, 84, 26));
    }

    void ninthMarkAndShowMarks()
    {
        Rig rig;
        const MarkShot shot = shotOn({0, 0, 1000, 800});
        for (int i = 0; i < 9; ++i)
            QVERIFY(rig.overlay->showMark(at(0.1 * (i + 1), 0.5), shot));
        QCOMPARE(rig.overlay->markCount(), 8);
        QCOMPARE(rig.refreshes, 9);
        QList<MarkPoint> twelve;
        for (int i = 0; i < 12; ++i)
            twelve << at(0.05 * (i + 1), 0.5);
        rig.overlay->showMarks(twelve, shot);
        QCOMPARE(rig.overlay->markCount(), 12);
    }

    void anotherDisplayAndSounds()
    {
        Rig rig;
        const MarkShot first = shotOn({0, 0, 1000, 800});
        for (int i = 0; i < 3; ++i)
            rig.overlay->showMark(at(0.2, 0.2 * (i + 1), QStringLiteral("Save"), QStringLiteral("box"), 0.1, 0.05),
                                  first);
        // At the essential level one pen cue for the set.
        QCOMPARE(rig.cues.heard, (QList<QPair<QString, double>>{{QStringLiteral("pen"), 1.0}}));
        rig.overlay->showMark(at(0.5, 0.5), shotOn({1000, 0, 1000, 800}));
        QCOMPARE(rig.overlay->markCount(), 1);
        QCOMPARE(rig.overlay->bounds(), QRectF(1000, 0, 1000, 800));
        QCOMPARE(rig.cues.heard.size(), 2);  // no clear cue, a new set sounds again
        QCOMPARE(itemsOf<PenLine>(rig.root(1)).size(), 1);
        rig.overlay->clear();
        QCOMPARE(rig.cues.heard.last(), qMakePair(QStringLiteral("clear"), 0.6));
        const int refreshes = rig.refreshes;
        rig.overlay->clear();
        QCOMPARE(rig.cues.heard.size(), 3);
        QCOMPARE(rig.refreshes, refreshes + 1);
        rig.allSounds = true;
        rig.overlay->showMark(at(0.5, 0.5, QStringLiteral("123"), QStringLiteral("box"), 0.1, 0.05), first);
        rig.overlay->showMark(at(0.5, 0.5, {}, QStringLiteral("check")), first);
        QCOMPARE(rig.cues.heard.mid(3), (QList<QPair<QString, double>>{{QStringLiteral("pop"), 1.0},
                                                                        {QStringLiteral("ding"), 0.7}}));
    }

    void badgesOnMarks()
    {
        Rig rig;
        const MarkShot shot = shotOn({0, 0, 1000, 800});
        rig.overlay->showMark(at(0.5, 0.5, QStringLiteral("+7")), shot);
        rig.overlay->showMark(at(0.3, 0.5, QStringLiteral("123")), shot);
        const auto badges = itemsOf<MarkBadge>(rig.root(0));
        QCOMPARE(badges.size(), 1);
        QCOMPARE(badges.first()->text(), QStringLiteral("7"));
        rig.overlay->showMark(at(0.3, 0.3, QStringLiteral("Open the menu"), QStringLiteral("arrow")), shot);
        const auto tags = itemsOf<MarkTag>(rig.root(0));
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first()->text(), QStringLiteral("Open the menu"));
    }

    void cursorAnchorsInside()
    {
        Rig rig;
        rig.cursor.isOn = true;
        rig.overlay->showMark(at(0.995, 0.995), shotOn({0, 0, 1000, 800}));
        QCOMPARE(rig.cursor.anchors, (QList<QPointF>{{972, 772}}));
    }

    void hides()
    {
        Rig rig;
        const MarkShot shot = shotOn({0, 0, 1000, 800});
        rig.overlay->showMark(at(0.5, 0.5), shot);
        rig.clock.advance(119);
        QCOMPARE(rig.overlay->markCount(), 1);
        rig.overlay->showMark(at(0.4, 0.5), shot);
        rig.clock.advance(119);
        QCOMPARE(rig.overlay->markCount(), 2);
        rig.clock.advance(1.01);
        QCOMPARE(rig.overlay->markCount(), 0);

        rig.overlay->showClick({1500, 400}, {1000, 0, 1000, 800}, std::nullopt);
        QCOMPARE(rig.overlay->markCount(), 1);
        rig.clock.advance(1.59);
        QCOMPARE(rig.overlay->markCount(), 1);
        rig.clock.advance(0.02);
        QCOMPARE(rig.overlay->markCount(), 0);
    }

    void staleKeyRefusalAndReset()
    {
        Rig rig;
        const MarkShot shot = shotOn({0, 0, 1000, 800});
        QVERIFY(rig.overlay->showMark(at(0.5, 0.5), shot));
        rig.overlay->scrolled(1, 1);
        QCOMPARE(rig.overlay->markCount(), 1);
        rig.overlay->scrolled(2, 1);
        QCOMPARE(rig.overlay->markCount(), 0);
        QVERIFY(!rig.overlay->showMark(at(0.5, 0.5), shot));
        QVERIFY(rig.overlay->showMark(at(0.5, 0.5), shotOn({0, 0, 1000, 800}, 2000)));
        rig.overlay->clear();
        QVERIFY(rig.overlay->showMark(at(0.5, 0.5), shot));
        rig.overlay->scrolled(0, MarkOverlay::pointsPerClick);
        QCOMPARE(rig.overlay->markCount(), 0);
    }

    void windowWatch_data()
    {
        QTest::addColumn<qint64>("front");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("stale");
        QTest::newRow("moved 4, 3") << qint64(42) << QRectF(104, 103, 600, 400) << true;
        QTest::newRow("moved 3, 3") << qint64(42) << QRectF(103, 103, 600, 400) << false;
        QTest::newRow("100 taller") << qint64(42) << QRectF(100, 100, 600, 500) << false;
        QTest::newRow("our panel") << qint64(7) << QRectF() << false;
        QTest::newRow("another app") << qint64(43) << QRectF(100, 100, 600, 400) << true;
        QTest::newRow("no front app") << qint64(-1) << QRectF(100, 100, 600, 400) << true;
        QTest::newRow("window gone") << qint64(42) << QRectF() << true;
    }
    void windowWatch()
    {
        QFETCH(qint64, front);
        QFETCH(QRectF, frame);
        QFETCH(bool, stale);
        Rig rig;
        rig.overlay->showMark(at(0.5, 0.5), shotOn({0, 0, 1000, 800}));
        rig.front = front < 0 ? std::nullopt : std::optional<qint64>(front);
        rig.frame = frame.isNull() ? std::nullopt : std::optional<QRectF>(frame);
        rig.clock.advance(0.41);
        QCOMPARE(rig.overlay->markCount(), stale ? 0 : 1);
    }

    void guideHooks()
    {
        Rig rig;
        QStringList calls;
        rig.overlay->setGuideHooks([&] { calls << "stale"; }, [&] { calls << "space"; });
        const MarkShot shot = shotOn({0, 0, 1000, 800});
        QList<MarkPoint> upcoming;
        for (int i = 0; i < 8; ++i)
            upcoming << at(0.1 * (i + 1), 0.8, QString::number(i + 2));
        rig.overlay->showGuideStep(at(0.5, 0.5, QStringLiteral("1"), QStringLiteral("box"), 0.1, 0.05), upcoming,
                                   shot);
        QCOMPARE(rig.overlay->markCount(), 7);
        QCOMPARE(itemsOf<MarkBadge>(rig.root(0)).size(), 7);
        const auto dashed = itemsOf<PenLine>(rig.root(0));
        QCOMPARE(std::count_if(dashed.begin(), dashed.end(),
                               [](PenLine* line) { return line->inkDashes() == QList<qreal>{5, 4}; }),
                 6);
        rig.overlay->scrolled(0, 5);
        rig.clock.advance(0.3);
        rig.overlay->scrolled(0, 5);
        QCOMPARE(rig.overlay->markCount(), 7);
        QCOMPARE(rig.overlay->marks().first()->opacity(), 0.0);
        rig.clock.advance(0.44);
        QVERIFY(calls.isEmpty());
        rig.clock.advance(0.02);
        QCOMPARE(calls, QStringList{"stale"});
        calls.clear();
        rig.desktop = 1;
        rig.clock.advance(0.4);
        QCOMPARE(calls, (QStringList{"space", "stale"}));
        QCOMPARE(rig.overlay->markCount(), 0);
    }

    void stepResults_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("step 0") << true << 0 << 0.1 << "Step 1 done";
        QTest::newRow("step 1") << true << 1 << 0.1 << "Step 1 done";
        QTest::newRow("step 4") << true << 4 << 0.1 << "Step 4 done";
        QTest::newRow("not done") << false << 4 << 0.1 << "Re-planning from here";
        QTest::newRow("point target") << true << 2 << 0.0 << "Step 2 done";
    }
    void stepResults()
    {
        QFETCH(bool, done);
        QFETCH(int, step);
        QFETCH(double, width);
        QFETCH(QString, text);
        Rig rig;
        rig.overlay->showStepResult(done, step);
        QCOMPARE(rig.overlay->markCount(), 0);
        rig.overlay->showGuideStep(at(0.95, 0.5, {}, QStringLiteral("box"), width, width / 2), {},
                                   shotOn({0, 0, 1000, 800}));
        rig.overlay->showStepResult(done, step);
        QCOMPARE(rig.overlay->markCount(), 2);
        const auto tags = itemsOf<MarkTag>(rig.root(0));
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first()->text(), text);
        QVERIFY(tags.first()->x() + tags.first()->width() <= 1000 - 8 + 0.001);
        rig.clock.advance(0.71);
        QCOMPARE(rig.overlay->markCount(), done ? 0 : 2);
    }

    void actionTargets()
    {
        Rig rig;
        rig.overlay->showClick({500, 400}, {0, 0, 1000, 800}, std::nullopt);
        rig.overlay->showActionTarget(at(0.5, 0.5, QStringLiteral("12")), {1000, 800});
        rig.overlay->showActionTarget(at(0.5, 0.5, QStringLiteral("words"), {}, 0.1, 0.1), {1000, 800});
        const auto badges = itemsOf<MarkBadge>(rig.root(0));
        QCOMPARE(badges.size(), 1);
        QVERIFY(badges.first()->small());
        QCOMPARE(badges.first()->size(), QSizeF(18, 18));
        QCOMPARE(rig.overlay->markCount(), 3);
        // A new click replaces every mark.
        rig.overlay->showClick({1500, 400}, {1000, 0, 1000, 800}, std::nullopt);
        QCOMPARE(rig.overlay->markCount(), 1);
    }

    void noteCards()
    {
        Rig rig;
        rig.allSounds = true;
        rig.overlay->showMark(at(0.5, 0.5, QStringLiteral("Click Save first. Then close it."), QStringLiteral("note")),
                              shotOn({0, 0, 1000, 800}));
        const auto cards = itemsOf<NoteCard>(rig.root(0));
        QCOMPARE(cards.size(), 1);
        NoteCard* card = cards.first();
        QCOMPARE(card->headline(), QStringLiteral("Click Save first."));
        QCOMPARE(card->body().value_or(QString()), QStringLiteral("Then close it."));
        QCOMPARE(card->width(), 228.0);
        QCOMPARE(card->rotation(), 0.0436 * 180 / M_PI);
        QCOMPARE(card->written(), 1);
        rig.clock.advance(10);
        QCOMPARE(card->written(), card->length());
        QCOMPARE(rig.cues.heard.first().first, QStringLiteral("paper"));
        // Cleared while writing, the writer stops.
        rig.overlay->showMark(at(0.3, 0.3, QStringLiteral("Another note here."), QStringLiteral("note")),
                              shotOn({0, 0, 1000, 800}));
        rig.overlay->clear();
        rig.clock.advance(10);
        QCOMPARE(rig.clock.pendingCount(), size_t(0));
    }

    void reducedMotion()
    {
        setReduceMotion(true);
        Rig rig;
        const MarkShot shot = shotOn({0, 0, 1000, 800});
        rig.overlay->showMark(at(0.5, 0.5, QStringLiteral("Click Save first. Then close it."), QStringLiteral("note")),
                              shot);
        NoteCard* card = itemsOf<NoteCard>(rig.root(0)).first();
        QCOMPARE(card->written(), card->length());
        const auto lines = itemsOf<PenLine>(rig.root(0));
        QVERIFY(std::all_of(lines.begin(), lines.end(), [](PenLine* line) { return line->strokeEnd() == 1; }));
        rig.overlay->showGuideStep(at(0.5, 0.5, {}, QStringLiteral("box"), 0.1, 0.05), {}, shot);
        QVERIFY(rig.overlay->marks().last()->findChildren<QObject*>(QStringLiteral("breathe")).isEmpty());
        setReduceMotion(false);
        rig.overlay->showGuideStep(at(0.5, 0.5, {}, QStringLiteral("box"), 0.1, 0.05), {}, shot);
        QCOMPARE(rig.overlay->marks().last()->findChildren<QObject*>(QStringLiteral("breathe")).size(), 1);
    }
};

QTEST_MAIN(TestMarks)
#include "tst_marks.moc"

#include "kit/WindowPlace.h"

#include <QTest>

using namespace vimsel;

namespace {

constexpr QMargins frame = WindowPlace::assumedFrame;
constexpr QSize homeSize{420, 640};
constexpr QSize homeMinimum{360, 360};
constexpr QSize welcomeSize{800, 640};
constexpr QSize settingsSize{820, 640};
constexpr QSize settingsMinimum{780, 480};

// A screen with a 27 px panel along its top.
QRect usable(const QSize& screen)
{
    return QRect(QPoint(0, 27), QSize(screen.width(), screen.height() - 27));
}

// The helpers' rail resting at the right edge, halfway down.
QRect railOn(const QRect& area)
{
    return QRect(QPoint(area.right() - 35, area.center().y() - 110), QSize(36, 220));
}

// The home window's wish: the top right of the area.
QRect homeWanted(const QRect& area)
{
    return QRect(QPoint(area.right() - WindowPlace::gap - frame.right() - homeSize.width() + 1,
                        area.top() + WindowPlace::gap + frame.top()),
                 homeSize);
}

QRect centred(const QRect& area, const QSize& size)
{
    return QRect(QPoint(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), size);
}

QString frames(const QList<QRect>& list)
{
    QStringList out;
    for (const QRect& r : list)
        out << QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out.join(QStringLiteral("; "));
}

} // namespace

class TestWindowPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first launch without a tray, as the app does it: the welcome goes
    // up first, apart from the rail and from where the home window will
    // stand; the home window then goes up beside both, smaller where the
    // welcome leaves it less room. Every frame is on the screen and none
    // covers another.
    void theHomeWindowAndTheWelcomeShareTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<bool>("ownSize");
        QTest::newRow("1280×720") << QSize(1280, 720) << false << true;
        // 36 + 428 + 808 and the gaps are more than 1280: the home window
        // opens smaller.
        QTest::newRow("1280×720, rail") << QSize(1280, 720) << true << false;
        QTest::newRow("1366×768, rail") << QSize(1366, 768) << true << true;
        QTest::newRow("1600×900, rail") << QSize(1600, 900) << true << true;
        QTest::newRow("1920×1080, rail") << QSize(1920, 1080) << true << true;
        QTest::newRow("2560×1440, rail") << QSize(2560, 1440) << true << true;
    }
    void theHomeWindowAndTheWelcomeShareTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, rail);
        QFETCH(bool, ownSize);
        const QRect area = usable(screen);
        const QList<QRect> kept = rail ? QList<QRect>{railOn(area)} : QList<QRect>{};
        const QRect planned = WindowPlace::place(homeWanted(area), area, kept, frame, homeMinimum).marginsAdded(frame);
        const QRect welcome =
            WindowPlace::place(centred(area, welcomeSize), area, kept + QList<QRect>{planned}, frame, welcomeSize);
        const QRect welcomeFrame = welcome.marginsAdded(frame);
        const QRect home = WindowPlace::place(homeWanted(area), area, kept + QList<QRect>{welcomeFrame}, frame, homeMinimum);
        const QRect homeFrame = home.marginsAdded(frame);
        const QString seen = frames(QList<QRect>{homeFrame, welcomeFrame} + kept);

        QVERIFY2(area.contains(homeFrame), qPrintable(seen));
        QVERIFY2(area.contains(welcomeFrame), qPrintable(seen));
        QVERIFY2(home.width() >= homeMinimum.width() && home.height() >= homeMinimum.height(), qPrintable(seen));
        QCOMPARE(welcome.size(), welcomeSize);
        QVERIFY2(!homeFrame.intersects(welcomeFrame), qPrintable(seen));
        for (const QRect& other : kept) {
            QVERIFY2(!homeFrame.intersects(other), qPrintable(seen));
            QVERIFY2(!welcomeFrame.intersects(other), qPrintable(seen));
        }
        // With the room, the home window keeps its own size.
        QCOMPARE(home.size() == homeSize, ownSize);
    }

    // A window opened beside the centred welcome, which may step aside:
    // both wholly on the screen, the welcome at its own size; apart wherever
    // the two fit side by side (the second at its smallest), the welcome
    // moved only where no strip beside it had room; else the second at its
    // minimum, overlapping by no more than the width the screen lacks.
    void aWindowOpenedBesideTheWelcomeStandsApart_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<bool>("welcomeMoves");
        for (const QSize screen : {QSize(1280, 720), QSize(1366, 768), QSize(1600, 900), QSize(1920, 1080)})
            QTest::addRow("settings, %d×%d", screen.width(), screen.height())
                << screen << settingsSize << settingsMinimum << false << true;
        QTest::newRow("settings, 2560×1440") << QSize(2560, 1440) << settingsSize << settingsMinimum << false << false;
        QTest::newRow("settings, 1920×1080, rail") << QSize(1920, 1080) << settingsSize << settingsMinimum << true << true;
        QTest::newRow("home window, 1280×720") << QSize(1280, 720) << homeSize << homeMinimum << false << true;
        // The pair and the rail leave the home window less than its own width.
        QTest::newRow("home window, 1280×720, rail") << QSize(1280, 720) << homeSize << homeMinimum << true << true;
        QTest::newRow("home window, 1920×1080, rail") << QSize(1920, 1080) << homeSize << homeMinimum << true << false;
    }
    void aWindowOpenedBesideTheWelcomeStandsApart()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, size);
        QFETCH(QSize, minimum);
        QFETCH(bool, rail);
        QFETCH(bool, welcomeMoves);
        const QRect area = usable(screen);
        const QList<QRect> kept = rail ? QList<QRect>{railOn(area)} : QList<QRect>{};
        const QRect welcome = centred(area, welcomeSize).marginsAdded(frame);
        const WindowPlace::Beside placed = WindowPlace::placeBeside(centred(area, size), area, welcome, kept, frame, minimum);
        const QRect second = placed.window.marginsAdded(frame);
        const QString seen = frames(QList<QRect>{welcome, placed.aside, second} + kept);

        QVERIFY2(area.contains(placed.aside), qPrintable(seen));
        QVERIFY2(area.contains(second), qPrintable(seen));
        QCOMPARE(placed.aside.size(), welcome.size());
        QCOMPARE(placed.aside != welcome, welcomeMoves);
        QVERIFY2(placed.window.width() >= minimum.width() && placed.window.height() >= minimum.height(), qPrintable(seen));
        const int lacking = welcome.width() + minimum.grownBy(frame).width() - area.width();
        if (lacking <= 0) {
            QVERIFY2(!second.intersects(placed.aside), qPrintable(seen));
            for (const QRect& other : kept) {
                QVERIFY2(!second.intersects(other), qPrintable(seen));
                QVERIFY2(!placed.aside.intersects(other), qPrintable(seen));
            }
        } else {
            QCOMPARE(placed.window.size(), minimum);
            QVERIFY2((second & placed.aside).width() <= lacking, qPrintable(seen));
        }
    }

    // Where it stands apart already, a window opened beside the welcome
    // leaves it where it is; one that would cover it and finds a place
    // apart alone takes that.
    void theWelcomeStaysWhereThereIsRoom()
    {
        const QRect area = usable(QSize(1920, 1080));
        const QRect welcome(QPoint(40, 100), welcomeSize.grownBy(frame));
        const WindowPlace::Beside placed =
            WindowPlace::placeBeside(centred(area, settingsSize), area, welcome, {}, frame, settingsMinimum);
        QCOMPARE(placed.aside, welcome);
        QCOMPARE(placed.window.size(), settingsSize);
        QVERIFY(!placed.window.marginsAdded(frame).intersects(welcome));
    }

    // A frame that the screen cannot hold, or that stands off it, is moved
    // and made smaller until the screen holds it, never below its minimum.
    void aFrameIsKeptOnItsScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("expected");
        const QRect area = usable(QSize(1280, 720));
        // A frame whose bottom ran past the screen.
        QTest::newRow("past the bottom") << QRect(1180, 271, 420, 640) << QSize(360, 360)
                                         << QRect(1280 - 4 - 420, 720 - 4 - 640, 420, 640);
        QTest::newRow("taller than the screen") << QRect(100, 100, 820, 900) << QSize(640, 480)
                                                << QRect(100, 27 + 32, 820, area.height() - 36);
        QTest::newRow("from another screen setup") << QRect(3000, 2000, 500, 400) << QSize()
                                                   << QRect(1280 - 4 - 500, 720 - 4 - 400, 500, 400);
        QTest::newRow("left of and above it") << QRect(-900, -300, 500, 400) << QSize() << QRect(4, 27 + 32, 500, 400);
        QTest::newRow("wider than the screen") << QRect(0, 100, 2000, 400) << QSize(300, 200)
                                               << QRect(4, 100, 1280 - 8, 400);
        QTest::newRow("already on it") << QRect(200, 200, 400, 300) << QSize() << QRect(200, 200, 400, 300);
    }
    void aFrameIsKeptOnItsScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QRect, expected);
        const QRect placed = WindowPlace::place(wanted, usable(QSize(1280, 720)), {}, frame, minimum);
        QCOMPARE(placed, expected);
    }

    // Boxed in on every side, a window goes where it covers the least, at
    // its smallest; no screen leaves it where it was asked for.
    void aFullScreenCoversTheLeast()
    {
        const QRect area = usable(QSize(1280, 720));
        const QRect big(QPoint(0, 27), QSize(1000, area.height()));
        const QRect placed = WindowPlace::place(QRect(100, 100, 420, 640), area, {big}, frame, homeMinimum);
        QCOMPARE(placed.size(), homeMinimum);
        QVERIFY(area.contains(placed.marginsAdded(frame)));
        QCOMPARE(placed.marginsAdded(frame).right(), area.right());

        const QRect wanted(10, 10, 300, 200);
        QCOMPARE(WindowPlace::place(wanted, QRect(), {}, frame), wanted);
    }
};

QTEST_GUILESS_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"

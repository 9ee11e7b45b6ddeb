/*
 * Checks placement on the application's own screens instead of made-up ones: the screens callback
 * is left unset. main() writes a layout of two unequal screens and names it in the platform
 * variable before QGuiApplication is created, because Qt reads the variable at that point.
 */
#include "notch/CardStack.h"
#include "notch/NotchMarks.h"
#include "notch/NotchMarkState.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

// Runs on the offscreen platform with two configured screens side by side.
class TwoScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screensSeenYUp();
    void columnOnThePointersScreen();
    void marksOnBothScreens();
};

void TwoScreensTest::screensSeenYUp()
{
    const ScreenSpace space = ScreenSpace::current();
    QCOMPARE(space.count(), 2);
    QCOMPARE(space.frames(0).frame, QRectF(0, 0, 1280, 800));
    // Turned over about the first screen's height of 800, the taller screen's bottom lies at -224.
    QCOMPARE(space.frames(1).frame, QRectF(1280, 800 - 1024, 1600, 1024));
}

void TwoScreensTest::columnOnThePointersScreen()
{
    // Captured by reference, so moving it and laying out again brings the column to the other
    // screen.
    QPointF pointer(2000, 500);
    CardStack::Dependencies d;
    d.pointer = [&pointer] { return pointer; };
    CardStack stack(d);
    QWindow card;
    card.setFlag(Qt::FramelessWindowHint);
    stack.present(&card, NotchStack::Slot::Notice, "Crash report", {}, QSizeF(400, 100));
    stack.relayout(false);
    QCOMPARE(card.geometry(), QRect(1280 + 800 - 200, 34, 400, 100));
    pointer = QPointF(100, 100);
    stack.relayout(false);
    QCOMPARE(card.geometry(), QRect(640 - 200, 34, 400, 100));
}

void TwoScreensTest::marksOnBothScreens()
{
    NotchMarks::Dependencies d;
    d.makeWindow = [](NotchMarkState&, double) {
        auto window = std::make_unique<QWindow>();
        window->setFlag(Qt::FramelessWindowHint);
        return window;
    };
    NotchMarks marks(d);
    marks.start();
    QCOMPARE(marks.marks().size(), size_t(2));
    // (1600 - 185) / 2 = 707.5, rounded to 708, which is 800 - 92.
    QCOMPARE(marks.marks()[1].window->geometry(), QRect(1280 + 800 - 92, 0, 185, 30));
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    QFile config(dir.filePath("screens.json"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1},
        {"name": "right", "x": 1280, "y": 0, "width": 1600, "height": 1024, "logicalDpi": 96, "dpr": 1}]})");
    // Closing puts the text on disk before Qt reads it.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    QGuiApplication app(argc, argv);
    TwoScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twoscreens.moc"

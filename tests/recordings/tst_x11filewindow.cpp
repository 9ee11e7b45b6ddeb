// The file transcription view in a managed window on a real X server, with
// and without a compositor and across one starting: the paper, the resting
// drop zone and its targeted wash as the screen's own pixels show them.
#include "FileTranscriptionRig.h"
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "Screenshot.h"
#include "QuickItems.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_RecordingsPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

} // namespace

class TestX11FileWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { g_server->stopCompositor(); }

    void drawsOnTheScreen_data()
    {
        QTest::addColumn<QString>("compositor");
        QTest::newRow("without a compositor") << "none";
        QTest::newRow("with a compositor") << "before";
        QTest::newRow("a compositor starting") << "after";
    }

    void drawsOnTheScreen()
    {
        QFETCH(QString, compositor);
        if (compositor == QStringLiteral("before") && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
        test::FileTranscriptionRig rig;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.setGeometry(60, 60, 680, 560);
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Recordings/qml/FileTranscriptionView.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(rig.model.get())}})));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        if (compositor == QStringLiteral("after") && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());

        QQuickItem* zone = test::findItem(root.get(), QStringLiteral("dropZone"));
        QVERIFY(zone);
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        const auto inZone = [&] { return zone->mapToGlobal(QPointF(30, zone->height() / 2)).toPoint(); };
        QCOMPARE(test::screenPixelOnceItShows(origin + QPoint(8, 8), qRgb(251, 251, 248)), qRgb(251, 251, 248));
        QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(inZone()), qRgb(255, 255, 255), 10000);

        rig.model->dragEntered({QUrl::fromLocalFile(QStringLiteral("/tmp/interview.m4a"))});
        QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(inZone()), qRgb(255, 232, 220), 10000);
        rig.model->dragExited();
        QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(inZone()), qRgb(255, 255, 255), 10000);
        test::screenshot(QStringLiteral("filewindow-") + compositor);
    }
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11FileWindow, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11filewindow.moc"

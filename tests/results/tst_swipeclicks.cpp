/*
 * Drives a QML card deck with pointer input from outside the process. The fixture supplies jobs
 * and the deck service, a look object wraps the service for the view, and xdotool sends wheel and
 * button presses to the X server that main hands over through g_server. Results are read back from
 * the deck and the fixture, not from the view. The view has to be exposed before item positions
 * are turned into screen coordinates, since the pointer is aimed with those.
 */
#include "ResultsFixture.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "results/ResultDeckLook.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins are left out unless something refers to them; these imports make
// the modules under qrc:/qt/qml loadable.
Q_IMPORT_QML_PLUGIN(Vimsel_ResultsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

test::XServer* g_server = nullptr;

// The shown item of that name.
QQuickItem* find(QQuickItem* root, const QString& name)
{
    // An invisible item ends the search of its whole subtree, so a hidden item of the same name is
    // passed over for a shown one. Null means no shown match.
    if (!root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = find(child, name))
            return found;
    return nullptr;
}

// Input enters at the X server, not as events made inside Qt, so the server decides which window
// lies under the pointer.
void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

} // namespace

// The deck view on a real X server: clicks go through the swipe catcher to
// the buttons beneath it, and a mouse's sideways wheel steps nothing.
class TstSwipeClicks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clicksReachTheButtonsAndWheelsStepNothing();
};

void TstSwipeClicks::clicksReachTheButtonsAndWheelsStepNothing()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    // Three jobs, so that one answered card leaves the two that the last check counts.
    for (int i = 0; i < 3; ++i)
        f.add(QStringLiteral("Job %1").arg(i), Job::Status::done, 60 + i);
    ResultDeckService& deck = f.make();
    ResultDeckLook look({deck, {}}, 400, std::nullopt);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickView view(&engine, nullptr);
    // Has to come before setSource(), which creates the root object and gives it these properties.
    view.setInitialProperties({{QStringLiteral("look"), QVariant::fromValue(&look)}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/ResultDeckView.qml")));
    QVERIFY2(view.errors().isEmpty(), qPrintable(view.errors().value(0).toString()));
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setPosition(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QQuickItem* catcher = find(view.rootObject(), QStringLiteral("swipes"));
    QQuickItem* reply = find(view.rootObject(), QStringLiteral("button:Reply"));
    QVERIFY(catcher && reply);
    QTest::qWait(300);

    const QPoint over = catcher->mapToGlobal(QPointF(catcher->width() / 2, 20)).toPoint();
    xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())});
    // X reports a sideways wheel as buttons 6 and 7, so both directions are tried.
    for (const QString& button : {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("6")})
        xdotool({QStringLiteral("click"), button});
    // A step that must not happen cannot be polled for, so a fixed time passes before the index is
    // read.
    QTest::qWait(500);
    QCOMPARE(deck.index(), 0);

    // Taken before the click, because the click removes a card from the deck.
    const QUuid front = deck.cardJobs().at(0).id;
    const QPoint on = reply->mapToGlobal(QPointF(reply->width() / 2, reply->height() / 2)).toPoint();
    // The button's centre must lie under the catcher, or the click would prove nothing about
    // passing through it.
    QVERIFY(catcher->contains(catcher->mapFromGlobal(QPointF(on))));
    xdotool({QStringLiteral("mousemove"), QString::number(on.x()), QString::number(on.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    // The click arrives later through the event loop, so the result is polled for.
    QTRY_COMPARE_WITH_TIMEOUT(f.pages, QList<QUuid>{front}, 20000);
    QCOMPARE(deck.cards().size(), 2);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TstSwipeClicks, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_swipeclicks.moc"

// The help step on a real X server with a window manager, with and without
// a compositor: holding the Talk keys slides the welcome window down to
// 16 px above the screen's bottom once per visit, and the next step puts it
// back in the middle.

#include "FakeAssistantController.h"
#include "FakeCloud.h"
#include "FakeSetupAccess.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "onboarding/HelpStepModel.h"
#include "onboarding/WelcomeFlow.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QVariantAnimation>
#include <QTest>

using namespace vimsel;
using Kind = AssistantController::State::Kind;

namespace {

test::XServer* g_server = nullptr;

} // namespace

class TestX11HelpStep : public QObject {
    Q_OBJECT

private:
    test::FakeCloud m_cloud;
    test::FakeSetupAccess m_access;
    test::FakeAssistantController m_assistant;
    std::function<void(QString)> m_slot;

    void hold(HelpStepModel& model, Kind kind)
    {
        m_assistant.current = AssistantController::State::of(kind);
        model.tick();
    }

private Q_SLOTS:
    void cleanup() { g_server->stopCompositor(); }

    void twoHoldsSlideOnce_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("without a compositor") << false;
        QTest::newRow("with a compositor") << true;
    }
    void twoHoldsSlideOnce()
    {
        QFETCH(bool, composited);
        if (composited && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
        WelcomeFlow::Services services;
        services.cloud = &m_cloud;
        services.interview.heard = HeardWordsSlot(&m_slot);
        services.interview.assistant = [this]() -> AssistantController* { return &m_assistant; };
        services.access.setup = &m_access;
        WelcomeFlow flow(services);
        QQuickWindow window;
        window.resize(800, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        flow.setWindow(&window);
        flow.go(WelcomeStep::help);
        const QRect area = window.screen()->availableGeometry();
        const int middle = area.center().y() - window.height() / 2;
        window.setPosition(window.x(), middle);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(g_server->windowGeometry(window.winId()).y() - middle) <= 40, 20000);

        HelpStepModel model;
        model.setFlow(&flow);
        hold(model, Kind::listening);
        QVERIFY(flow.windowLowered());
        QVERIFY(model.held());
        QCOMPARE(model.status(), QStringLiteral("held"));
        const auto bottom = [&window] { return g_server->windowGeometry(window.winId()).bottom(); };
        // The frame's bottom edge, the desktop's border under the window included.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(bottom() + window.frameMargins().bottom() - (area.bottom() - 16)) <= 1, 5000);

        // The glide has ended (it removes itself); moved by hand, the window
        // stays where it is at the second hold.
        QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<QVariantAnimation*>().isEmpty(), 20000);
        hold(model, Kind::thinking);
        window.setPosition(window.x(), middle);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(g_server->windowGeometry(window.winId()).y() - middle) <= 1, 20000);
        hold(model, Kind::listening);
        QTest::qWait(600);
        QVERIFY(std::abs(g_server->windowGeometry(window.winId()).y() - middle) <= 1);

        window.setPosition(window.x(), area.bottom() - 16 - window.height());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(bottom() - (area.bottom() - 16)) <= 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window.geometry().bottom(), bottom(), 20000);
        flow.goNext();
        QVERIFY(!flow.windowLowered());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(g_server->windowGeometry(window.winId()).y() - middle) <= 1, 10000);
    }
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11HelpStep, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11helpstep.moc"

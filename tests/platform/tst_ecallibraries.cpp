// The calendar libraries load on the first call of one of their functions,
// and calls through them behave as the libraries' own. Where a library is
// there but does not load, each call fails as the library's would, with an
// error for a caller that asks for one, and nothing crashes.

#include "MappedFiles.h"

#include <libecal/libecal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Set in the copy of this test that runs with truncated libraries first
// in the loader's path.
constexpr char brokenVariable[] = "VIMSEL_TEST_BROKEN_CALENDAR";

} // namespace

class EcalLibrariesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadOnFirstCall()
    {
        if (qEnvironmentVariableIsSet(brokenVariable))
            QSKIP("the copy with truncated libraries");
        QVERIFY2(!vimsel::test::isMapped("libical-glib.so") && !vimsel::test::isMapped("libecal-2.0.so"), "loaded before the first call");
        ICalComponent* event = i_cal_component_new_vevent();
        QVERIFY(event);
        i_cal_component_set_summary(event, "Dentist \u202e at 9");
        QCOMPARE(QString::fromUtf8(i_cal_component_get_summary(event)), QStringLiteral("Dentist \u202e at 9"));
        g_object_unref(event);
        QVERIFY(vimsel::test::isMapped("libical-glib.so"));
        QVERIFY(g_type_is_a(E_TYPE_CAL_CLIENT, E_TYPE_CLIENT));
        QVERIFY(vimsel::test::isMapped("libecal-2.0.so") && vimsel::test::isMapped("libedataserver-1.2.so"));
    }

    void truncatedLibrariesFailCleanly()
    {
        if (!qEnvironmentVariableIsSet(brokenVariable)) {
            QTemporaryDir dir;
            for (const char* name : {"libical-glib.so.%1", "libedataserver-1.2.so.%1", "libecal-2.0.so.%1"}) {
                const int major = QByteArray(name).startsWith("libical") ? VIMSEL_ICAL_GLIB_MAJOR
                                  : QByteArray(name).startsWith("libecal") ? VIMSEL_ECAL_2_0_MAJOR
                                                                           : VIMSEL_EDATASERVER_1_2_MAJOR;
                QFile truncated(dir.filePath(QString::fromLatin1(name).arg(major)));
                QVERIFY(truncated.open(QIODevice::WriteOnly));
                QVERIFY(truncated.write("\x7f" "ELF\x02\x01\x01") > 0);
            }
            QProcess copy;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), dir.path());
            env.insert(QString::fromLatin1(brokenVariable), QStringLiteral("1"));
            copy.setProcessEnvironment(env);
            copy.setProcessChannelMode(QProcess::ForwardedChannels);
            copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("truncatedLibrariesFailCleanly")});
            QVERIFY(copy.waitForFinished(60000));
            QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy.exitCode(), 0);
            return;
        }
        GError* error = nullptr;
        QVERIFY(!e_source_registry_new_sync(nullptr, &error));
        QVERIFY(error);
        QCOMPARE(QString::fromUtf8(error->message), QStringLiteral("the calendar libraries could not be loaded"));
        g_error_free(error);
        // No error asked for: none set, and the call still fails.
        QVERIFY(!e_source_registry_new_sync(nullptr, nullptr));
        QVERIFY(!i_cal_component_new_vevent());
        QCOMPARE(e_cal_client_get_type(), GType(0));
        QVERIFY(!vimsel::test::isMapped("libecal-2.0.so") && !vimsel::test::isMapped("libical-glib.so"));
    }
};

QTEST_GUILESS_MAIN(EcalLibrariesTest)
#include "tst_ecallibraries.moc"

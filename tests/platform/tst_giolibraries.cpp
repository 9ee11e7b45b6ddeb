// GIO and GObject load on the first call of one of their functions, and
// calls through them behave as the libraries' own. Where a library is there
// but does not load, each call fails as the library's would, with an error
// for a caller that asks for one, and nothing crashes.

#include "MappedFiles.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Set in the copy of this test that runs with truncated libraries first
// in the loader's path.
constexpr char brokenVariable[] = "VIMSEL_TEST_BROKEN_GIO";

} // namespace

class GioLibrariesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadOnFirstCall()
    {
        if (qEnvironmentVariableIsSet(brokenVariable))
            QSKIP("the copy with truncated libraries");
        QVERIFY2(!vimsel::test::isMapped("libgio-2.0.so") && !vimsel::test::isMapped("libgobject-2.0.so"), "loaded before the first call");
        QVERIFY(!g_desktop_app_info_new("vimsel-no-such-entry.desktop"));
        QVERIFY(vimsel::test::isMapped("libgio-2.0.so") && vimsel::test::isMapped("libgobject-2.0.so"));
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        QVERIFY(!source || !g_settings_schema_source_lookup(source, "vimsel.no.such.schema", TRUE));
        QVERIFY(g_app_info_get_type() != 0);
    }

    void truncatedLibrariesFailCleanly()
    {
        if (!qEnvironmentVariableIsSet(brokenVariable)) {
            QTemporaryDir dir;
            for (const QString& name : {QStringLiteral("libgobject-2.0.so.%1").arg(VIMSEL_GOBJECT_2_0_MAJOR),
                                        QStringLiteral("libgio-2.0.so.%1").arg(VIMSEL_GIO_2_0_MAJOR)}) {
                QFile truncated(dir.filePath(name));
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
        QVERIFY(!g_desktop_app_info_new("vimsel-no-such-entry.desktop"));
        QVERIFY(!g_app_info_get_default_for_type("text/plain", FALSE));
        QCOMPARE(g_app_info_get_type(), GType(0));
        GError* error = nullptr;
        QVERIFY(!g_desktop_app_info_launch_uris_as_manager(nullptr, nullptr, nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                                           nullptr, nullptr, nullptr, &error));
        QVERIFY(error);
        QVERIFY(g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED));
        QCOMPARE(QString::fromUtf8(error->message), QStringLiteral("the GIO library could not be loaded"));
        g_error_free(error);
        QVERIFY(!vimsel::test::isMapped("libgio-2.0.so") && !vimsel::test::isMapped("libgobject-2.0.so"));
    }
};

QTEST_GUILESS_MAIN(GioLibrariesTest)
#include "tst_giolibraries.moc"

#pragma once

#include "Prerequisite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace vimsel::test {

// Release folders, archives, minisign keys and signatures made for a test
// with the real tools (tar, minisign) in a temporary folder.
class ReleaseFixture {
public:
    static constexpr const char* platform = "amd64-debian12";

    ReleaseFixture() { QDir(m_dir.path()).mkpath(QStringLiteral("work")); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static bool toolsPresent()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("tar")).isEmpty();
    }

    static bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
                    const QString& folder = QString())
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        process.start(program, arguments);
        process.closeWriteChannel();
        const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        if (output)
            *output = process.readAll();
        else if (!ok)
            qWarning().noquote() << program << arguments << process.readAll();
        return ok;
    }

    // A new key pair without a password; returns the public key's base64 line.
    QString makeKey(const QString& name)
    {
        const QString pub = path(name + QStringLiteral(".pub"));
        const QString sec = path(name + QStringLiteral(".key"));
        if (!run(QStringLiteral("minisign"), {"-G", "-W", "-f", "-p", pub, "-s", sec}))
            return {};
        QFile file(pub);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll().split('\n').value(1)).trimmed();
    }

    // The .minisig file of `file`, signed by the key `name` with `comment`.
    QByteArray sign(const QString& file, const QString& name, const QString& comment)
    {
        const QString signature = file + QStringLiteral(".minisig");
        QFile::remove(signature);
        if (!run(QStringLiteral("minisign"), {"-S", "-s", path(name + QStringLiteral(".key")), "-m", file, "-t", comment}))
            return {};
        QFile out(signature);
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }

    static void write(const QString& file, const QByteArray& content, int mode = 0644)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        ::chmod(QFile::encodeName(file).constData(), mode_t(mode));
    }

    static QByteArray releaseJson(const QString& version, const QString& build)
    {
        return QStringLiteral("{\"version\":\"%1\",\"build\":\"%2\",\"platform\":\"%3\"}")
            .arg(version, build, QString::fromLatin1(platform))
            .toUtf8();
    }

    // A tree as a release holds it: release.json and bin/vimsel, a script
    // that writes its arguments to `marker` when it is run.
    static void makeTree(const QString& tree, const QString& version, const QString& build, const QString& marker)
    {
        write(tree + QStringLiteral("/release.json"), releaseJson(version, build));
        write(tree + QStringLiteral("/bin/vimsel"),
              QStringLiteral("#!/bin/sh\necho \"%1 $*\" > '%2'\n").arg(version, marker).toUtf8(), 0755);
        write(tree + QStringLiteral("/share/readme.txt"), "Vimsel " + version.toUtf8() + "\n");
    }

    // tar.xz of the tree's content at the archive's top.
    bool pack(const QString& tree, const QString& archive, const QStringList& extra = {})
    {
        QStringList arguments{"-cJf", archive};
        arguments << extra << QStringLiteral(".");
        return run(QStringLiteral("tar"), arguments, nullptr, tree);
    }

    static QByteArray readAll(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The update feed of one release.
    static QByteArray feed(const QString& version, const QString& build, const QString& archiveURL, qint64 length,
                           const QByteArray& signature, const QString& itemPlatform = QString::fromLatin1(platform),
                           const QString& description = QStringLiteral("<ul><li>Faster starts</li></ul>"))
    {
        QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<rss version=\"2.0\" xmlns:vimsel=\"https://vimsel.com/xml/updates\">\n"
            "  <channel>\n"
            "    <title>Vimsel</title>\n"
            "    <item>\n"
            "      <title>Vimsel %1</title>\n"
            "      <pubDate>Wed, 04 Mar 2026 10:00:00 +0000</pubDate>\n"
            "      <vimsel:version>%1</vimsel:version>\n"
            "      <vimsel:build>%2</vimsel:build>\n"
            "      <vimsel:platform>%3</vimsel:platform>\n"
            "      <description><![CDATA[%4]]></description>\n"
            "      <enclosure url=\"%5\" length=\"%6\" type=\"application/x-xz\"/>\n"
            "      <vimsel:signature>%7</vimsel:signature>\n"
            "    </item>\n"
            "  </channel>\n"
            "</rss>\n");
        return xml.arg(version, build, itemPlatform, description, archiveURL, QString::number(length),
                       QString::fromUtf8(signature).toHtmlEscaped())
            .toUtf8();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace vimsel::test

#define VIMSEL_REQUIRE_RELEASE_TOOLS()                                                                  \
    do {                                                                                                \
        if (!vimsel::test::ReleaseFixture::toolsPresent())                                              \
            VIMSEL_MISSING_PREREQUISITE("needs minisign and tar (scripts/install-deps)");               \
    } while (false)

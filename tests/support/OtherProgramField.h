#pragma once

#include <QProcess>
#include <QString>
#include <QTest>

namespace vimsel::test {

// Another program's focused line edit: the field helper at `program`
// (tests/dictation's fieldhelper), empty and in front once started, its
// window titled `title` when one is given.
class OtherProgramField {
public:
    explicit OtherProgramField(QString program, QString title = {})
        : m_program(std::move(program))
        , m_title(std::move(title))
    {
    }
    ~OtherProgramField() { close(); }
    OtherProgramField(const OtherProgramField&) = delete;
    OtherProgramField& operator=(const OtherProgramField&) = delete;

    bool start()
    {
        QStringList arguments{QString(), QStringLiteral("plain"), QStringLiteral("0"), QStringLiteral("0")};
        if (!m_title.isEmpty())
            arguments << QStringLiteral("-qwindowtitle") << m_title;
        m_process.start(m_program, arguments);
        return QTest::qWaitFor([this] { return m_process.canReadLine() && m_process.readLine() == "ready\n"; },
                               20000);
    }
    // What the field holds; empty when the program does not answer.
    QString text()
    {
        m_process.write("get\n");
        QString line;
        const bool answered = QTest::qWaitFor(
            [&] {
                if (!m_process.canReadLine())
                    return false;
                line = QString::fromUtf8(m_process.readLine());
                return true;
            },
            5000);
        if (!answered)
            return {};
        return line.startsWith(QLatin1String("text ")) ? line.mid(5).chopped(1) : QString();
    }
    void close()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QString m_program;
    QString m_title;
    QProcess m_process;
};

} // namespace vimsel::test

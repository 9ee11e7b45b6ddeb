#include "GtkField.h"

#include "TestPaths.h"


#include <QTest>

namespace vimsel::test {

GtkField::~GtkField()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool GtkField::start()
{
    m_process.start(QStringLiteral("/usr/bin/python3"), {projectFile(QStringLiteral("tests/support/GtkField.py"))});
    return QTest::qWaitFor([this] { return read(), m_lines.contains(QStringLiteral("ready")); }, 30000);
}

QString GtkField::text()
{
    read();
    for (auto it = m_lines.crbegin(); it != m_lines.crend(); ++it) {
        if (it->startsWith(QLatin1String("text ")))
            return it->mid(5);
    }
    return {};
}

QStringList GtkField::keys()
{
    read();
    QStringList out;
    for (const QString& line : std::as_const(m_lines)) {
        if (line.startsWith(QLatin1String("key ")))
            out << line.mid(4);
    }
    return out;
}

void GtkField::read()
{
    while (m_process.canReadLine())
        m_lines << QString::fromUtf8(m_process.readLine()).chopped(1);
}

} // namespace vimsel::test

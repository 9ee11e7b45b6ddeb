#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace vimsel::test {

// xclip on the clipboard selection, another client of this process's X
// server: `input` is written to it, and what it printed comes back (empty
// when it did not end within 10 s). The event loop runs while it works, so
// that this process can answer for a selection it owns.
inline QByteArray xclip(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral("xclip"), QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + arguments);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    QByteArray out;
    const bool ended = QTest::qWaitFor(
        [&] {
            out += process.readAllStandardOutput();
            return process.state() == QProcess::NotRunning;
        },
        10000);
    return ended ? out + process.readAllStandardOutput() : QByteArray();
}

// The clipboard's text as another client reads it.
inline QString clipboardSeenByOthers()
{
    return QString::fromUtf8(xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("UTF8_STRING")}));
}

} // namespace vimsel::test

#pragma once

#include "ScopedEnv.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace vimsel::test {

// An "xdg-open" first on PATH while it lives: it notes each page it is
// given and ends with the exit status of answerWith() (0 until set), as
// the desktop's opener does when a browser takes the page or none can.
class OpenerStandIn {
public:
    OpenerStandIn()
    {
        QFile opener(m_folder.filePath(QStringLiteral("xdg-open")));
        m_ready = opener.open(QIODevice::WriteOnly)
                  && opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + file("opened") + "\"\nexit \"$(cat \""
                                  + file("answer") + "\" 2>/dev/null || echo 0)\"\n")
                         > 0;
        opener.close();
        m_ready = m_ready && opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = std::make_unique<ScopedEnv>("PATH", (m_folder.path() + u':' + qEnvironmentVariable("PATH")).toUtf8());
    }

    bool isReady() const { return m_ready; }
    // The stand-in program itself.
    QString program() const { return m_folder.filePath(QStringLiteral("xdg-open")); }

    bool answerWith(int status)
    {
        QFile answer(QString::fromUtf8(file("answer")));
        const QByteArray text = QByteArray::number(status);
        return answer.open(QIODevice::WriteOnly) && answer.write(text) == text.size();
    }

    // The pages given so far, oldest first.
    QList<QUrl> pages() const
    {
        QFile opened(QString::fromUtf8(file("opened")));
        QList<QUrl> found;
        if (!opened.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : opened.readAll().split('\n')) {
            if (!line.isEmpty())
                found << QUrl::fromEncoded(line);
        }
        return found;
    }

    void forget() { QFile::remove(QString::fromUtf8(file("opened"))); }

private:
    QByteArray file(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)).toUtf8(); }

    QTemporaryDir m_folder;
    bool m_ready = false;
    std::unique_ptr<ScopedEnv> m_path;
};

} // namespace vimsel::test

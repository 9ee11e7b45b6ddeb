#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace vimsel::test {

// A local MCP server with one read-only tool, "search_notes", in `folder`,
// behind a wrapper that first leaves a grandchild in a session of its own
// (`( setsid sh -c '...; exec sleep 7703' & )`), as some wrappers do. Each
// run's grandchild writes its id to grandchild.<wrapper's id> in the
// folder, and the wrapper serves once it did.
class WrappedMcpServer {
public:
    explicit WrappedMcpServer(QString folder)
        : m_folder(std::move(folder))
    {
        const QByteArray here = QFile::encodeName(m_folder);
        m_ready = write(QStringLiteral("server.py"), server) && write(QStringLiteral("wrapper"),
            "#!/bin/sh\n( setsid sh -c \"echo \\$\\$ > '" + here + "/grandchild.$$'; exec sleep 7703\" & )\n"
            "while [ ! -s '" + here + "/grandchild.'$$ ]; do sleep 0.05; done\n"
            "exec python3 -u '" + here + "/server.py'\n")
            && QFile::setPermissions(wrapper(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isReady() const { return m_ready; }
    QString wrapper() const { return QDir(m_folder).filePath(QStringLiteral("wrapper")); }

    // The ids the runs' grandchildren wrote (in no order: ids come round).
    QList<qint64> grandchildren() const { return grandchildrenIn(m_folder); }
    // The same of a server another process made in `folder`.
    static QList<qint64> grandchildrenIn(const QString& folder)
    {
        QList<qint64> ids;
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("grandchild.*")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                ids.append(file.readAll().trimmed().toLongLong());
        }
        return ids;
    }

    // Ended: no such process, one that waits to be reaped, or another
    // program that was given its id since (ids come round quickly on a busy
    // machine).
    static bool isGone(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid <= 1 || !stat.open(QIODevice::ReadOnly))
            return pid > 1;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // Its shell, then the sleep it becomes, both name 7703.
        return command.open(QIODevice::ReadOnly) && !command.readAll().contains("7703");
    }

private:
    bool write(const QString& name, const QByteArray& text) const
    {
        QFile file(QDir(m_folder).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    static constexpr const char* server = R"(import json, sys
for line in sys.stdin:
    message = json.loads(line)
    if 'id' not in message:
        continue
    if message['method'] == 'initialize':
        result = {'protocolVersion': message['params']['protocolVersion'], 'capabilities': {'tools': {}},
                  'serverInfo': {'name': 'wrapped', 'version': '1'}}
    elif message['method'] == 'tools/list':
        result = {'tools': [{'name': 'search_notes', 'inputSchema': {'type': 'object'}}]}
    else:
        result = {}
    print(json.dumps({'jsonrpc': '2.0', 'id': message['id'], 'result': result}), flush=True)
)";

    QString m_folder;
    bool m_ready = false;
};

} // namespace vimsel::test

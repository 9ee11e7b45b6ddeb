#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace vimsel::test {

// The agent program the jobs find where a user's install puts it,
// ~/.local/bin/codex (run it in a private home): it answers the version
// check; a run records what it was told on its input in input.txt and its
// arguments in arguments.json beside it, starts
// each local MCP server its `-c mcp_servers.<key>.command=` settings name
// and waits for its answer to initialize, as the agent does, prints its
// start and checklist, waits for `release` beside it, then writes
// output/prices.txt and finishes with an outcome. With `fail` beside it, a
// run takes it away, says so on stderr and exits with 1 instead.
class AgentStandIn {
public:
    AgentStandIn()
        : m_folder(QDir::home().filePath(QStringLiteral(".local/bin")))
    {
        QDir().mkpath(m_folder);
        QFile agent(m_folder + QStringLiteral("/codex"));
        m_ready = agent.open(QIODevice::WriteOnly) && agent.write(script) > 0;
        agent.close();
        m_ready = m_ready && agent.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isReady() const { return m_ready; }
    QString folder() const { return m_folder; }

    // A run has started and recorded its arguments.
    bool started() const { return QFileInfo::exists(file("arguments.json")); }
    QStringList arguments() const
    {
        QFile recorded(file("arguments.json"));
        QStringList found;
        if (recorded.open(QIODevice::ReadOnly))
            for (const QJsonValue& argument : QJsonDocument::fromJson(recorded.readAll()).array())
                found << argument.toString();
        return found;
    }
    // What the last run was told on its input.
    QString input() const
    {
        QFile told(file("input.txt"));
        return told.open(QIODevice::ReadOnly) ? QString::fromUtf8(told.readAll()) : QString();
    }
    // The waiting run goes on to its end.
    bool release() const
    {
        QFile released(file("release"));
        return released.open(QIODevice::WriteOnly);
    }
    // The next run fails as it starts.
    bool failNextRun() const
    {
        QFile fail(file("fail"));
        return fail.open(QIODevice::WriteOnly);
    }
    // Nothing left of an earlier run.
    void reset() const
    {
        for (const char* left : {"release", "arguments.json", "arguments.part", "input.txt", "input.part", "fail"})
            QFile::remove(file(left));
    }

private:
    QString file(const char* name) const { return m_folder + u'/' + QLatin1String(name); }

    static constexpr const char* script =
        "#!/usr/bin/python3\n"
        "import json, os, sys, time\n"
        "if sys.argv[1:] == [\"--version\"]:\n"
        "    print(\"codex-cli 0.169.0\")\n"
        "    sys.exit(0)\n"
        "told = sys.stdin.read()\n"
        "here = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
        "open(os.path.join(here, \"input.part\"), \"w\").write(told)\n"
        "os.replace(os.path.join(here, \"input.part\"), os.path.join(here, \"input.txt\"))\n"
        "json.dump(sys.argv[1:], open(os.path.join(here, \"arguments.part\"), \"w\"))\n"
        "os.replace(os.path.join(here, \"arguments.part\"), os.path.join(here, \"arguments.json\"))\n"
        "if os.path.exists(os.path.join(here, \"fail\")):\n"
        "    os.remove(os.path.join(here, \"fail\"))\n"
        "    sys.stderr.write(\"error: the model could not be reached\\n\")\n"
        "    sys.exit(1)\n"
        R"PY(import re, subprocess
servers = {}
for flag, setting in zip(sys.argv[1:], sys.argv[2:]):
    found = re.match(r"mcp_servers\.([^.]+)\.(command|args)=(.*)\Z", setting) if flag == "-c" else None
    if found:
        servers.setdefault(found.group(1), {})[found.group(2)] = json.loads(found.group(3))
running = []
for server in servers.values():
    if "command" not in server:
        continue
    child = subprocess.Popen([server["command"]] + server.get("args", []), stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    child.stdin.write(b'{"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"protocolVersion": '
                      b'"2025-06-18", "capabilities": {}, "clientInfo": {"name": "agent", "version": "1"}}}\n')
    child.stdin.flush()
    child.stdout.readline()
    running.append(child)
)PY"
        "def say(event):\n"
        "    sys.stdout.write(json.dumps(event) + \"\\n\")\n"
        "    sys.stdout.flush()\n"
        "say({\"type\": \"thread.started\", \"thread_id\": \"th-1\"})\n"
        "say({\"type\": \"item.completed\", \"item\": {\"type\": \"todo_list\", \"items\": [\n"
        "    {\"text\": \"Find prices\", \"completed\": True}, {\"text\": \"Write them down\"}]}})\n"
        "while not os.path.exists(os.path.join(here, \"release\")):\n"
        "    time.sleep(0.05)\n"
        "os.makedirs(\"output\", exist_ok=True)\n"
        "open(\"output/prices.txt\", \"w\").write(\"Kettles: 20 to 80 EUR\\n\")\n"
        "say({\"type\": \"item.completed\", \"item\": {\"type\": \"agent_message\",\n"
        "     \"text\": \"Made prices.txt.\\nOUTCOME: {\\\"outcome\\\": \\\"Kettles cost 20 to 80 EUR\\\"}\"}})\n"
        "say({\"type\": \"turn.completed\"})\n";

    QString m_folder;
    bool m_ready = false;
};

} // namespace vimsel::test

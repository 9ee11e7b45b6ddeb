#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <optional>

namespace vimsel::test {

// Parses TOML documents with Python's tomllib: one JSON value per document
// (an object, or the text of the error), none when Python is missing.
inline std::optional<QJsonArray> parseToml(const QStringList& documents)
{
    static const char* script =
        "import json, sys, tomllib\n"
        "out = []\n"
        "for doc in json.load(sys.stdin):\n"
        "    try:\n"
        "        out.append(tomllib.loads(doc))\n"
        "    except Exception as e:\n"
        "        out.append('error: ' + str(e))\n"
        "json.dump(out, sys.stdout, ensure_ascii=True, default=str)\n";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    if (!python.waitForStarted())
        return std::nullopt;
    python.write(QJsonDocument(QJsonArray::fromStringList(documents)).toJson());
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return std::nullopt;
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace vimsel::test

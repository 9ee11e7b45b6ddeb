#pragma once

#include "server/api/BrowserFiles.h"

#include <QStringList>

namespace vimsel::test {

// Uploads the test allows: any path in `allowed` (as a small payload),
// else the scripted refusal.
class FakeBrowserFiles final : public BrowserFiles {
public:
    Result load(const QString& path, const QString& request) override
    {
        asked.append(path + u'|' + request);
        if (allowed.contains(path))
            return QJsonObject{{"name", path.section(u'/', -1)}, {"mimeType", "text/plain"}, {"size", 3}, {"base64", "YWJj"}};
        return Error{refusal, path.section(u'/', -1)};
    }

    QStringList allowed;
    QStringList asked;
    Failure refusal = Failure::notNamedInTask;
};

} // namespace vimsel::test

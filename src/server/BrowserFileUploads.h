#pragma once

#include "server/api/BrowserFiles.h"

#include <QStringList>

#include <functional>

namespace vimsel {

// The files the browser agent may hand to a page: regular files of at most
// 25 MB in Downloads, Desktop or Documents, or in a background job's
// output folder, whose name the user's own request holds as a word.
class BrowserFileUploads final : public BrowserFiles {
public:
    static constexpr qint64 maxBytes = 26'214'400;

    // `home` holds Downloads, Desktop and Documents; `jobsRoot` the job
    // folders (empty: none).
    BrowserFileUploads(QString home, QString jobsRoot);

    // A leading "~" stands for the home folder.
    Result load(const QString& path, const QString& request) override;

    // The checks and the payload for one file, in the order the user is
    // told why not. `afterChecks` runs between the checks and the open (tests
    // put another file in its place there).
    static Result makePayload(const QString& file, const QString& request, const QStringList& allowed,
                              const QString& jobsRoot, const std::function<void()>& afterChecks = {});
    // Whether the resolved `file` lies in (or under) the output folder of a
    // job folder of `jobsRoot`.
    static bool isInJobOutput(const QString& file, const QString& jobsRoot);
    // Whether `request` holds `name` ignoring case, accents and width, with
    // no letter or digit right before or after it.
    static bool namesFile(const QString& request, const QString& name);

private:
    QString m_home;
    QString m_jobsRoot;
};

} // namespace vimsel

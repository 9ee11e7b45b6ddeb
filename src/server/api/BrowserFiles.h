#pragma once

#include <QJsonObject>
#include <QString>

#include <variant>

namespace vimsel {

// The files the browser agent may put into a page: regular files of at
// most 25 MB in Downloads, Desktop, Documents or a job's output folder,
// and only when the user's request names them.
class BrowserFiles {
public:
    enum class Failure { notNamedInTask, missingName, outsideAllowedFolders, notRegularFile, tooLarge, unreadable };
    struct Error {
        Failure failure = Failure::unreadable;
        QString name; // of notNamedInTask
        QString description() const
        {
            switch (failure) {
            case Failure::notNamedInTask:
                return QStringLiteral("The original request didn't name ") + name
                    + QStringLiteral(", so Vimsel won't upload it.");
            case Failure::missingName:
                return QStringLiteral("Choose a file with a name.");
            case Failure::outsideAllowedFolders:
                return QStringLiteral(
                    "Vimsel can only upload from Downloads, Desktop, Documents, or a background job's output folder.");
            case Failure::notRegularFile:
                return QStringLiteral("Vimsel can only upload a regular file, not a folder or special file.");
            case Failure::tooLarge:
                return QStringLiteral("Vimsel won't upload files larger than 25 MB.");
            case Failure::unreadable:
                break;
            }
            return QStringLiteral("Vimsel couldn't safely read that file.");
        }
    };
    // {name, mimeType, size, base64}, or why not.
    using Result = std::variant<QJsonObject, Error>;

    virtual ~BrowserFiles() = default;
    virtual Result load(const QString& path, const QString& request) = 0;
};

} // namespace vimsel

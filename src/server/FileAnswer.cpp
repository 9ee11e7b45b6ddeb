#include "server/FileAnswer.h"

#include <unistd.h>

#include <utility>

namespace vimsel {

FileAnswer::FileAnswer(FileAnswer&& other) noexcept
    : head(std::move(other.head))
    , bytes(other.bytes)
    , m_fd(std::exchange(other.m_fd, -1))
{
}

FileAnswer& FileAnswer::operator=(FileAnswer&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        head = std::move(other.head);
        bytes = other.bytes;
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileAnswer::~FileAnswer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileAnswer::takeFile()
{
    return std::exchange(m_fd, -1);
}

FileAnswer FileAnswer::prepare(const ConfinedPath& file, const QString& contentType,
                               const std::optional<QString>& range)
{
    FileAnswer answer;
    qint64 size = 0;
    const int fd = file.open(&size);
    if (fd < 0) {
        answer.head = HTTPResponse::error(QStringLiteral("file missing"), 404);
        return answer;
    }
    answer.bytes = ByteRange::plan(size, range);
    switch (answer.bytes.kind) {
    case ByteRange::Kind::unsatisfiable:
        ::close(fd);
        answer.head.status = 416;
        answer.head.headers = {{QStringLiteral("Content-Range"), QStringLiteral("bytes */") + QString::number(size)}};
        return answer;
    case ByteRange::Kind::partial:
        answer.head.status = 206;
        answer.head.headers = {{QStringLiteral("Content-Type"), contentType},
                               {QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")},
                               {QStringLiteral("Content-Range"),
                                QStringLiteral("bytes %1-%2/%3")
                                    .arg(answer.bytes.start)
                                    .arg(answer.bytes.start + answer.bytes.length - 1)
                                    .arg(size)}};
        break;
    case ByteRange::Kind::whole:
        answer.head.status = 200;
        answer.head.headers = {{QStringLiteral("Content-Type"), contentType},
                               {QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")}};
        break;
    }
    answer.m_fd = fd;
    return answer;
}

} // namespace vimsel

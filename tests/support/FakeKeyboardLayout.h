#pragma once

#include "platform/KeyboardLayout.h"

#include <QHash>
#include <QList>
#include <QMutex>

namespace vimsel::test {

// A layout with a fixed key table; remembers which codes were asked.
class FakeKeyboardLayout final : public platform::KeyboardLayout {
public:
    explicit FakeKeyboardLayout(QHash<quint16, QString> keys = {}) : m_keys(std::move(keys)) {}

    std::optional<QString> keyText(quint16 code) override
    {
        QMutexLocker lock(&m_mutex);
        m_asked.append(code);
        const auto it = m_keys.constFind(code);
        if (it == m_keys.constEnd())
            return std::nullopt;
        return *it;
    }

    QList<quint16> asked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked;
    }

private:
    QHash<quint16, QString> m_keys;
    mutable QMutex m_mutex;
    QList<quint16> m_asked;
};

} // namespace vimsel::test

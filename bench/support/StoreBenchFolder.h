#pragma once

#include "FakeFileTrash.h"
#include "store/Preferences.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::bench {

// A temporary data folder with the services a store of it needs.
struct StoreBenchFolder {
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<test::FakeFileTrash> trash;
};

// A made-up sentence of `n` words, different for each length.
inline QString sentence(int n)
{
    static const QStringList words{"meeting", "roadmap", "customer", "release", "budget", "design",
                                   "review", "deadline", "team", "launch", "feedback", "numbers"};
    QString out;
    for (int i = 0; i < n; ++i)
        out += words[(i * 7 + n) % words.size()] + QLatin1Char(' ');
    return out;
}

} // namespace vimsel::bench

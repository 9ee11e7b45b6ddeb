#pragma once

#include "jobs/Job.h"
#include "store/Helper.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

class HelperStore;

// A helper's MEMORY.md read for display: dated facts, newest first, with
// the earlier job each came from.
class HelperMemory {
public:
    static constexpr qint64 displayByteLimit = 65536;
    static constexpr int factLimit = 200;
    static constexpr int listedFacts = 60;
    static constexpr qsizetype textLimit = 500;
    static constexpr qsizetype sourceLimit = 80;
    static constexpr qsizetype jobKeyLength = 60;
    static constexpr qsizetype jobKeyMinimum = 12;

    struct Fact {
        std::optional<QDate> date;
        QString text;
        std::optional<QString> source;
        bool operator==(const Fact&) const = default;
    };

    // The file's text; "" when it is missing, not a regular file, over
    // 65,536 bytes or not UTF-8. The file is never touched.
    static QString read(const HelperStore& store, const Helper& helper);
    // At most `limit` facts, newest first.
    static QList<Fact> facts(const QString& text, int limit);
    // The kilobytes shown: 0 for no text, else at least 1.
    static qint64 kilobytes(const QString& text);
    // The title of the first run whose cleaned summary begins with the
    // fact's first 60 characters (at least 12 of them).
    static std::optional<QString> jobTitle(const Fact& fact, const QList<Job>& runs);
};

} // namespace vimsel

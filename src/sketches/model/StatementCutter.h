#pragma once

#include <QString>
#include <QStringList>

namespace vimsel {

// Cuts program text into complete top-level statements as it streams in.
// Every call scans the text from its start, so nothing survives between
// calls but the rest it returns.
struct StatementCutter {
    struct Cut {
        // Trimmed, empty ones left out.
        QStringList statements;
        // The unfinished statement; empty when final.
        QString rest;
    };

    // With `final`, whatever is left (an unclosed string or comment
    // included) is one more statement.
    static Cut split(const QString& text, bool final);
};

} // namespace vimsel

#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vimsel {

// Words folded to the Latin letters they look like, so that they compare
// whatever script, case or style they are written in. Each character's
// confusable skeleton is taken as written (Cyrillic "В" gives "B", "в" the
// small capital "ʙ"), then its case is folded and small capitals read as
// their letters ("ʙ" is "b"), until nothing changes; marks go. "m" reads
// as "rn", and "i" as "l" (their skeletons in either case meet there), so
// "EMAIL", "email" and "Ernail" fold alike. Characters seen once are
// remembered for the next words.
class LatinFold {
public:
    // None without ICU's confusables data.
    std::optional<QString> word(QStringView letters);
    // The fold of `letters` appended to `out`; false without ICU's
    // confusables data.
    bool append(const char32_t* letters, qsizetype count, QString& out);

private:
    const QString* character(char32_t c);

    QHash<char32_t, std::optional<QString>> m_seen;
};

} // namespace vimsel

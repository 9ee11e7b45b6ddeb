#pragma once

#include <QString>

namespace vimsel {

// A Unicode normal form of outside text, in time linear in its length.
// QString::normalized puts a run of combining marks in order by insertion,
// which is quadratic in the run (a pile of marks takes seconds); here each
// character is decomposed alone, every run of marks is sorted by its
// combining classes at once, and the result is composed in one pass. The
// text is exactly what QString::normalized gives; lone surrogates stay as
// they are.
class NormalForm {
public:
    static QString of(const QString& text, QString::NormalizationForm form);
};

} // namespace vimsel

#pragma once

#include <QString>

namespace vimsel {

// A Unicode normal form of outside text, in time linear in its length.
// QString::normalized grows its result in place (seconds for a megabyte)
// and, like ICU, puts a run of combining marks in order by insertion, which
// is quadratic in the run. Text whose runs are short goes through ICU's
// normaliser at once; text with a long run has each character decomposed
// alone, every run sorted by combining class in one go and the result
// composed in one pass; text already in the form comes back as it is.
// Either way the text is exactly what QString::normalized gives; lone
// surrogates stay as they are.
class NormalForm {
public:
    static QString of(const QString& text, QString::NormalizationForm form);
};

} // namespace vimsel

#pragma once

#include "jobpage/PageBlock.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {

// A quiz block graded on the spot: one pick, never sent anywhere.
class QuizBlockModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each option as "text" and "correct".
    Q_PROPERTY(QVariantList options READ optionList WRITE setOptionList NOTIFY changed)
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    // Each row as "look" ("plain", "right", "wrong" or "dim") and "label".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)

public:
    using QObject::QObject;

    QVariantList optionList() const;
    void setOptionList(const QVariantList& options);
    bool answered() const { return m_selected.has_value(); }
    int selected() const { return m_selected.value_or(-1); }
    QVariantList rows() const;
    // "Right. " or "Not quite. ", or empty before the pick.
    QString verdict() const;

    Q_INVOKABLE void pick(int index);

Q_SIGNALS:
    void changed();

private:
    QList<QuizOption> m_options;
    std::optional<int> m_selected;
};

} // namespace vimsel

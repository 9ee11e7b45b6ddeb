#pragma once

#include "jobpage/PageBoundModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {


// One file row of the page: a file block's reference (its raw text, its
// name or its name's first word), or one output name of the files list,
// found only inside the job's output/.
class FileRowModel : public PageBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString raw MEMBER m_raw NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)
    // Set for a row of the files list: the output name itself.
    Q_PROPERTY(QString output MEMBER m_output NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
    Q_PROPERTY(bool primary READ primary NOTIFY changed)

public:
    using PageBoundModel::PageBoundModel;

    bool found() const { return file().has_value(); }
    QString path() const { return file().value_or(QString()); }
    QString shownName() const;
    // "Not in the folder yet", the note, or "Output file".
    QString secondLine() const;
    // The job's main result on a job that is done.
    bool primary() const;

    Q_INVOKABLE void open();
    Q_INVOKABLE void preview();

private:
    std::optional<QString> file() const;

    QString m_raw;
    QString m_name;
    QString m_note;
    QString m_output;
};

} // namespace vimsel

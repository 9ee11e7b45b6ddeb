#pragma once

#include "helpers/HelperLook.h"
#include "helpers/HelperMemory.h"
#include "jobs/Job.h"
#include "store/Helper.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

namespace platform {
class LocaleDateFormat;
}

// The sheet that makes or changes a helper: it edits a copy (name, role,
// instructions, pin and look) and stores nothing before Save. An existing
// helper also shows what it remembers, its folder and Delete….
class HelperEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Helpers page")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString glyph READ glyph NOTIFY changed)
    Q_PROPERTY(QString pastel READ pastel NOTIFY changed)
    Q_PROPERTY(bool changingLook READ changingLook NOTIFY changed)
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(QString runSummary READ runSummary CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine CONSTANT)
    Q_PROPERTY(QVariantList factRows READ factRows CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY changed)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY changed)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY changed)
    Q_PROPERTY(QVariantList glyphs READ glyphs CONSTANT)
    Q_PROPERTY(QVariantList pastels READ pastels CONSTANT)

public:
    static constexpr qsizetype nameLimit = 60;
    static constexpr qsizetype addLabelLimit = 24;
    static constexpr qint64 budgetKilobytes = 40;

    struct Inputs {
        Helper helper;
        bool isNew = false;
        QList<Job> runs;
        QString memory;
        // Stores the helper; false when it could not be written.
        std::function<bool(const Helper&)> save;
        std::function<void()> remove;
        std::function<void()> cancel;
        std::function<void(const Helper&)> openFolder;
        std::function<void(const Helper&)> openMemoryFile;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        platform::LocaleDateFormat* dates = nullptr;
    };

    explicit HelperEditorModel(Inputs inputs, QObject* parent = nullptr);

    bool isNew() const { return m_in.isNew; }
    const Helper& helper() const { return m_helper; }
    QString name() const { return m_helper.name; }
    void setName(const QString& name);
    QString role() const { return m_helper.role; }
    void setRole(const QString& role);
    QString instructions() const { return m_helper.instructions; }
    void setInstructions(const QString& instructions);
    bool pinned() const { return m_helper.pinned; }
    void setPinned(bool pinned);
    QString symbol() const { return m_look.symbol(); }
    QString glyph() const;
    QString pastel() const;
    bool changingLook() const { return m_changingLook; }
    QString shownName() const;
    QString runSummary() const;
    QString confirmLabel() const;
    bool canSave() const;

    // The memory section: "3 facts · 12 KB of 40 KB" and the newest 60.
    QString countLine() const;
    QVariantList factRows() const;

    QString deleteTitle() const;
    QString deleteMessage() const;
    QString deleteLabel() const;
    // {name, label} of every glyph and pastel, in the pickers' order.
    QVariantList glyphs() const;
    QVariantList pastels() const;

    Q_INVOKABLE void changeLook();
    Q_INVOKABLE void setGlyph(const QString& name);
    Q_INVOKABLE void setPastel(const QString& name);
    // Stores the edited copy; false (the sheet stays) when it failed.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void openFolder();
    Q_INVOKABLE void openMemoryFile();

Q_SIGNALS:
    void changed();

private:
    QString trimmedName() const;

    Inputs m_in;
    Helper m_helper;
    HelperLook m_look;
    bool m_changingLook;
    QList<HelperMemory::Fact> m_facts;
};

} // namespace vimsel

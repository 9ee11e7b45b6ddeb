#pragma once

#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchPresenter.h"
#include "updates/api/WhatsNewCard.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class Store;

// The card that says what changed, shown once under the notch on the first
// launch of a new version (never on a fresh installation). A version with
// a list shows its new things until closed; any other says it fixed bugs
// and leaves after 6 s. Main thread.
class WhatsNew : public QObject, public WhatsNewCard {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY changed)
    Q_PROPERTY(QVariantList items READ itemList NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(vimsel::NotchLife* life READ life NOTIFY changed)

public:
    using Item = QPair<QString, QString>; // symbol, text
    static constexpr double lifeSeconds = 6;

    // `version`: the running short version.
    WhatsNew(Store& store, NotchPresenter* notch, QString version, QObject* parent = nullptr);
    ~WhatsNew() override;

    static QUrl view();
    // The new things of a version, in order; none for a version not listed.
    static QList<Item> itemsFor(const QString& version);
    // "Three things got better." from the number of items.
    static QString countTitle(int count);

    void showIfUpdated() override;
    Q_INVOKABLE void dismiss();

    bool isShown() const { return m_shown; }
    QString kind() const;
    bool hasItems() const { return !m_items.isEmpty(); }
    QList<Item> items() const { return m_items; }
    QVariantList itemList() const;
    QString title() const;
    QString text() const { return QStringLiteral("This update fixes bugs. Nothing new to learn."); }
    NotchLife* life() const { return m_life; }
    Q_INVOKABLE QString leavesIn(int seconds) const;

Q_SIGNALS:
    void changed();

private:
    Store& m_store;
    NotchPresenter* m_notch;
    QString m_version;
    QList<Item> m_items;
    QPointer<NotchLife> m_life;
    bool m_shown = false;
};

} // namespace vimsel

#pragma once

#include "library/api/LibraryItem.h"
#include "library/page/LibraryCardList.h"
#include "library/page/LessonsListModel.h"
#include "panels/ConversationList.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class SavedDrawings;

// The settings window's Library page: its sections with their counts, the
// drawings of Recent and Starred with their cards' texts and menus, the
// empty and no-match lines, the undo bar, and the hosted conversation
// list. Made afresh for every visit: section Recent, empty search. Main
// thread.
class LibraryPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(int section READ section WRITE setSection NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sectionValues NOTIFY changed)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY changed)
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(LibraryCardList* cards READ cards CONSTANT)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString noMatchLine READ noMatchLine NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QVariantList tryItLine READ tryItLine NOTIFY changed)
    Q_PROPERTY(bool showsStarredNote READ showsStarredNote NOTIFY changed)
    Q_PROPERTY(bool undoShown READ undoShown NOTIFY changed)
    Q_PROPERTY(QString undoText READ undoText NOTIFY changed)
    Q_PROPERTY(ConversationList* conversations READ conversations CONSTANT)
    Q_PROPERTY(LessonsListModel* lessonsList READ lessonsList CONSTANT)

public:
    enum Section { recent = 0, starred = 1, lessons = 2, talks = 3 };

    struct Services {
        SavedDrawings& drawings;
        // Shows the drawing again, on the display under the pointer or full screen.
        std::function<void(const LibraryItem& item, bool fullScreen)> present;
        std::function<void(const QString& text)> copyText;
        // The caps of the user's Talk shortcut.
        std::function<QStringList()> talkKeyCaps;
        // How many past conversations memory keeps.
        std::function<int()> countConversations;
        // The Conversations section's list (none: the section is left out).
        std::function<std::unique_ptr<ConversationList>()> makeConversations;
        // The Lessons section's list (none: the section is left out).
        std::function<std::unique_ptr<LessonsListModel>()> makeLessons;
    };

    explicit LibraryPageModel(Services services, QObject* parent = nullptr);
    ~LibraryPageModel() override;

    int section() const { return m_section; }
    void setSection(int section);
    QString query() const { return m_query; }
    void setQuery(const QString& query);

    // The options of the section control, in order: {value, title}.
    QList<std::pair<int, QString>> sections() const;
    static QString sectionLabel(const QString& word, int count);
    QString searchLabel() const;
    // "cards", "noMatch", "empty", "lessons" or "conversations".
    QString content() const;
    // The drawings of the section that contain the query in their title or question.
    QList<LibraryItem> shownItems() const;
    QString countLine() const;
    QString noMatchLine() const;
    QString emptyTitle() const;
    QString emptyText() const;
    // {word} and {key} parts of the try-it line; empty outside Recent.
    QVariantList tryItLine() const;
    bool showsStarredNote() const;
    bool undoShown() const;
    QString undoText() const;
    // The cards of shownItems(), kept current; a card's map is made when a
    // view first reads it.
    LibraryCardList* cards() { return &m_cards; }
    ConversationList* conversations() const { return m_conversations.get(); }
    LessonsListModel* lessonsList() const { return m_lessons.get(); }

    // The card's menu, in order: {title, action}, and {} for the divider.
    static QVariantList menu(const LibraryItem& item);
    static QString starHelp(bool starred);

    // The drawing's picture; a null image where it has none.
    Q_INVOKABLE QImage picture(const QString& id) const;
    Q_INVOKABLE void toggleStar(const QString& id);
    Q_INVOKABLE void present(const QString& id, bool fullScreen);
    // A menu entry's action: "exportPicture", "exportVideo", "copy" or "delete".
    Q_INVOKABLE void act(const QString& id, const QString& action);
    Q_INVOKABLE void undo();

Q_SIGNALS:
    void changed();

private:
    QVariantList sectionValues() const;
    QVariantMap card(const LibraryItem& item) const;
    // Brings the cards to the section and query, then tells the views.
    void update();
    std::optional<LibraryItem> item(const QString& id) const;
    void countConversations(bool listJustRead);

    Services m_services;
    std::unique_ptr<ConversationList> m_conversations;
    std::unique_ptr<LessonsListModel> m_lessons;
    LibraryCardList m_cards{[this](const LibraryItem& item) { return card(item); }};
    // How many of shownItems() there are, as of the last update().
    int m_shownCount = 0;
    int m_section = recent;
    QString m_query;
    int m_conversationCount = 0;
    int m_lessonCount = 0;
};

} // namespace vimsel

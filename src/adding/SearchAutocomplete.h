#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Label;
}
class VOVovazuduZeridav;

// The titles that match a typed text, for an owner that shows the list beside a text field: the
// owner's entries (each with a "name"), filtered in memory, or without them the catalogue's
// titles, searched on a queue of the list's own where a newer text always wins.
class SearchAutocomplete : public FVBaseTableViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString noTitlesText = QStringLiteral("No Titles Found");
    // Gets the chosen row's element: an entry of the source, or a catalogue record.
    using Action = std::function<void(const QVariant &element)>;

    explicit SearchAutocomplete(QObject *parent = nullptr);
    ~SearchAutocomplete() override;

    QString searchString() const { return m_searchString; }
    void setSearchString(const QString &searchString);
    std::optional<QVariantList> source() const { return m_source; }
    void setSource(const std::optional<QVariantList> &source);
    QVariantList content() const { return m_content; }
    void setContent(const QVariantList &content) { m_content = content; }
    // The target is held until it is replaced; with either one missing a choice does nothing.
    void setTarget(QObject *target, Action actionOnSelect);

    // Where the titles come from without a source; the shared manager unless a test sets one.
    void setDatabase(VOVovazuduZeridav *database) { m_database = database; }
    // The label over an empty list, once made.
    platform::Label *noResultsLabel() const;
    // Waits until the catalogue search running or waiting has ended (tests, benchmark).
    void waitUntilSearchesFinished() { m_queue.waitUntilAllOperationsAreFinished(); }

    // The record's or entry's text and the first occurrence of the search text in it, any case.
    static QString textOfElement(const QVariant &element);
    static std::optional<std::pair<qsizetype, qsizetype>> matchRange(const QString &text, const QString &searchString);

    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void refresh();

    QString m_searchString;
    std::optional<QVariantList> m_source;
    QVariantList m_content;
    QPointer<QObject> m_target;
    bool m_hasTarget = false;
    Action m_action;
    VOVovazuduZeridav *m_database = nullptr;
    platform::OperationQueue m_queue;
    QPointer<platform::Label> m_noResultsLabel;
    // Tells a search still running that the list is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

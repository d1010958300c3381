#pragma once

#include <QFlags>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>
#include <utility>

// What currently restricts the collection list on screen.
enum class CollectionStateModificator : int {
    filtered = 1,
    grouped = 2,
    parentalControl = 4,
    searchText = 8,
};
Q_DECLARE_FLAGS(CollectionStateModificators, CollectionStateModificator)
Q_DECLARE_OPERATORS_FOR_FLAGS(CollectionStateModificators)

enum class CollectionStateDisplay { showNotice, showInfo, showNothing };

// The catalogue's list settings as the collection screen's state views read them, taken at
// one moment; from them the decision between banner, info panel and neither, and the texts.
struct CollectionState {
    qint64 storedCount = 0; // titles stored in the collection
    qint64 shownCount = 0;  // titles of the displayed list
    std::optional<QVariantMap> contentFilters;
    std::optional<QVariantList> contentGroups;
    bool parentalDeactivated = true;
    std::optional<QString> searchString;
    QVariantMap selectedFilter; // the selected saved filter, empty for none

    // Read from the catalogue and the settings store now.
    static CollectionState current();

    CollectionStateModificators modificators() const;
    std::pair<CollectionStateModificators, CollectionStateDisplay> decision() const;
    std::optional<QString> groupName() const;
    std::optional<QString> filterName() const;
    // The banner's text for the set: the first cause that applies, search first.
    QString noticeText(CollectionStateModificators modificators) const;
    // The info panel's text: why nothing shows.
    QString infoText(CollectionStateModificators modificators) const;
};

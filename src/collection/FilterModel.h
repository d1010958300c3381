#pragma once

#include "collection/FilterPredicate.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class XMLNode;

// A saved filter: converts between the filter dictionary kept under "all_filters" and the
// <Filter> element of the filters preference document.
//
// Predicates that this program cannot read (a <Type> it does not know, a value it cannot parse,
// names none of the catalogue's choice lists holds) are kept as their element's markup and
// written back unchanged: dropping them would delete them from the filter on every device of
// the account. In the dictionary form they travel under "unreadPredicates"; one whose type the
// filter holds readably again (edited on this device) is no longer written.
class FilterModel {
public:
    // Keys of the filter dictionary.
    static inline const QString filterItemsKey = QStringLiteral("filterItems");
    static inline const QString filterNameKey = QStringLiteral("filterName");
    static inline const QString filterPlaceholderKey = QStringLiteral("filterPlaceholder");
    static inline const QString uuidKey = QStringLiteral("uuid");
    static inline const QString dataChangedKey = QStringLiteral("dataChanged");
    static inline const QString offlineKey = QStringLiteral("offline");
    static inline const QString unreadPredicatesKey = QStringLiteral("unreadPredicates");

    using Predicates = QMap<FilterPredicateType, FilterPredicatePtr>;

    // None when the dictionary holds no usable condition, or "uuid" or "dataChanged" is not text.
    static std::optional<FilterModel> fromDictionary(const QVariantMap &dictionary, bool isSelected);
    // None for a null element, or one without <DataChanged> or <UUID> text.
    static std::optional<FilterModel> fromXMLElement(const XMLNode &element);

    QString uuid() const { return m_uuid; }
    QString dataChanged() const { return m_dataChanged; }
    std::optional<QString> filterName() const { return m_filterName; }
    std::optional<QString> filterPlaceholder() const { return m_filterPlaceholder; }
    const Predicates &predicates() const { return m_predicates; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    // Markup of the <Predicate> elements kept unread, in document order.
    QStringList unreadPredicates() const { return m_unreadPredicates; }

    // Looks up the catalogue's choice lists (through the predicates' dictionary form): never call
    // it on the database queue.
    QVariantMap toDictionary() const;
    // None only when no element can be made.
    std::optional<FilterPredicateElement> toXMLElement() const;

private:
    FilterModel(QString uuid, QString dataChanged) : m_uuid(std::move(uuid)), m_dataChanged(std::move(dataChanged)) {}
    // The unread predicates to write: those of a known type the filter also holds readably
    // (edited since on this device) are left out.
    QStringList unreadPredicatesToWrite() const;

    QString m_uuid;
    QString m_dataChanged;
    std::optional<QString> m_filterName;
    std::optional<QString> m_filterPlaceholder;
    Predicates m_predicates;
    bool m_isSelected = false;
    QStringList m_unreadPredicates;
};

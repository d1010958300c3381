#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class CollectionItem;

// The user's own fields of a record: rating, number, place, purchase and value, notes, tags,
// categories, loan and the sharing switches. They live in the record's data map under their
// catalogue column names ("_rating", "_location" ...), so saving and loading the record carries
// them with everything else.
class PersonalData {
public:
    explicit PersonalData(CollectionItem &item) : m_item(item) {}
    PersonalData(const PersonalData &) = delete;
    PersonalData &operator=(const PersonalData &) = delete;

    QVariant personalRating() const;
    void setPersonalRating(const QVariant &v);
    QVariant collectionNumber() const;
    void setCollectionNumber(const QVariant &v);
    // "#<number>", or empty without a number.
    QString collectionNumberString() const;
    QString location() const;
    void setLocation(const QString &v);
    QString notes() const;
    void setNotes(const QString &v);
    QString tags() const;
    void setTags(const QString &v);
    QVariant condition() const;
    void setCondition(const QVariant &v);
    QDateTime purchaseDate() const;
    void setPurchaseDate(const QDateTime &d);
    QVariant purchasePrice() const;
    void setPurchasePrice(const QVariant &v);
    QString purchaseCurrency() const;
    void setPurchaseCurrency(const QString &v);
    QString purchasePlace() const;
    void setPurchasePlace(const QString &v);
    QDateTime valuePerDate() const;
    void setValuePerDate(const QDateTime &d);
    QVariant valuePerPrice() const;
    void setValuePerPrice(const QVariant &v);
    QString valuePerCurrency() const;
    void setValuePerCurrency(const QString &v);
    bool isExcludedFromOnlineCollection() const;
    void setIsExcludedFromOnlineCollection(bool v);
    bool isInvisibleToFriends() const;
    void setIsInvisibleToFriends(bool v);
    bool isStandalone() const;
    // Names without repeats (order not significant); empty when there are none. Stored both as
    // entries and joined, as the list rows read them.
    QStringList categories() const;
    void setCategories(const std::optional<QStringList> &names);
    // A loan needs both the borrower and the due date.
    bool hasLoan() const;
    // The upload document's map (PersonalDataUpload); `keys` none: every field.
    QVariantMap personalDataToUpload(const std::optional<QStringList> &keys) const;

private:
    CollectionItem &m_item;
};

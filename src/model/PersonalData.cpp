/*
 * Reads and writes the user's own fields through the record it refers to, keeping no copy, so a
 * change is seen at once by whatever else reads the same data map. Each kind of field has its own
 * route: numbers go through setDataValue(), texts through setText(), dates through setDateValue()
 * and switches through setBoolValue(). Categories are the exception, with two columns that have to
 * change together. The record must outlive this object, which holds only a reference.
 */
#include "model/PersonalData.h"

#include "model/CollectionItem.h"
#include "model/PersonalDataUpload.h"

#include <QMutexLocker>

namespace {

// Column names, shared with the rest of the program: PersonalDataFieldType lists most of them as
// data keys, and MovieItem reads "_only_on_disc_item" directly. Changing one here alone would
// split a field over two columns.
const QString ratingKey = QStringLiteral("_rating");
const QString numberKey = QStringLiteral("_collection_num");
const QString locationKey = QStringLiteral("_location");
const QString notesKey = QStringLiteral("_notes");
const QString tagsKey = QStringLiteral("_tags");
const QString conditionKey = QStringLiteral("_condition");
const QString purchaseDateKey = QStringLiteral("_purchase_date");
const QString purchasePriceKey = QStringLiteral("_purchase_price");
const QString purchaseCurrencyKey = QStringLiteral("_purchase_curr");
const QString purchasePlaceKey = QStringLiteral("_purchase_place");
const QString valueDateKey = QStringLiteral("_value_date");
const QString valuePriceKey = QStringLiteral("_value_price");
const QString valueCurrencyKey = QStringLiteral("_value_curr");
const QString excludedKey = QStringLiteral("_exclude_online_collection");
const QString invisibleKey = QStringLiteral("_invisible_to_friends");
const QString onlyOnDiscKey = QStringLiteral("_only_on_disc_item");
// The same categories in two forms: a list of entries and one joined text. setCategories() writes
// both.
const QString categoriesKey = QStringLiteral("categories");
const QString joinedCategoriesKey = QStringLiteral("conc_categories");

} // namespace

// Numeric fields stay QVariant in both directions, so "not rated" is an invalid value and not 0.
QVariant PersonalData::personalRating() const { return m_item.value(ratingKey); }
void PersonalData::setPersonalRating(const QVariant &v) { m_item.setDataValue(v, ratingKey); }
QVariant PersonalData::collectionNumber() const { return m_item.value(numberKey); }
void PersonalData::setCollectionNumber(const QVariant &v) { m_item.setDataValue(v, numberKey); }

QString PersonalData::collectionNumberString() const
{
    const QVariant v = collectionNumber();
    // Only a missing number gives an empty text; 12 becomes "#12" and a stored 0 still becomes
    // "#0".
    if (!v.isValid())
        return {};
    return QStringLiteral("#%1").arg(v.toLongLong());
}

// A missing text field reads as an empty string, so callers cannot tell it from an empty one,
// unlike the QVariant getters.
QString PersonalData::location() const { return m_item.value(locationKey).toString(); }
void PersonalData::setLocation(const QString &v) { m_item.setText(v, locationKey); }
QString PersonalData::notes() const { return m_item.value(notesKey).toString(); }
void PersonalData::setNotes(const QString &v) { m_item.setText(v, notesKey); }
QString PersonalData::tags() const { return m_item.value(tagsKey).toString(); }
void PersonalData::setTags(const QString &v) { m_item.setText(v, tagsKey); }
QVariant PersonalData::condition() const { return m_item.value(conditionKey); }
void PersonalData::setCondition(const QVariant &v) { m_item.setDataValue(v, conditionKey); }
QDateTime PersonalData::purchaseDate() const { return m_item.dateValue(purchaseDateKey); }
void PersonalData::setPurchaseDate(const QDateTime &d) { m_item.setDateValue(d, purchaseDateKey); }
QVariant PersonalData::purchasePrice() const { return m_item.value(purchasePriceKey); }
void PersonalData::setPurchasePrice(const QVariant &v) { m_item.setDataValue(v, purchasePriceKey); }
QString PersonalData::purchaseCurrency() const { return m_item.value(purchaseCurrencyKey).toString(); }
void PersonalData::setPurchaseCurrency(const QString &v) { m_item.setText(v, purchaseCurrencyKey); }
QString PersonalData::purchasePlace() const { return m_item.value(purchasePlaceKey).toString(); }
void PersonalData::setPurchasePlace(const QString &v) { m_item.setText(v, purchasePlaceKey); }
QDateTime PersonalData::valuePerDate() const { return m_item.dateValue(valueDateKey); }
void PersonalData::setValuePerDate(const QDateTime &d) { m_item.setDateValue(d, valueDateKey); }
QVariant PersonalData::valuePerPrice() const { return m_item.value(valuePriceKey); }
void PersonalData::setValuePerPrice(const QVariant &v) { m_item.setDataValue(v, valuePriceKey); }
QString PersonalData::valuePerCurrency() const { return m_item.value(valueCurrencyKey).toString(); }
void PersonalData::setValuePerCurrency(const QString &v) { m_item.setText(v, valueCurrencyKey); }
bool PersonalData::isExcludedFromOnlineCollection() const { return m_item.boolValue(excludedKey); }
void PersonalData::setIsExcludedFromOnlineCollection(bool v) { m_item.setBoolValue(v, excludedKey); }
bool PersonalData::isInvisibleToFriends() const { return m_item.boolValue(invisibleKey); }
void PersonalData::setIsInvisibleToFriends(bool v) { m_item.setBoolValue(v, invisibleKey); }
// The column says the record exists only as part of a disc title; standalone is its negation.
bool PersonalData::isStandalone() const { return !m_item.boolValue(onlyOnDiscKey); }

QStringList PersonalData::categories() const
{
    return m_item.entryNamesOrJoined(categoriesKey, joinedCategoriesKey);
}

void PersonalData::setCategories(const std::optional<QStringList> &names)
{
    // Both forms change under one hold of the record's lock, so no reader sees only one.
    QMutexLocker lock(&m_item.m_lock);
    // No list at all invalidates both columns, which differs from passing an empty list, handled
    // below.
    if (!names) {
        m_item.setDataValue({}, categoriesKey);
        m_item.setDataValue({}, joinedCategoriesKey);
        return;
    }
    QVariantList entries;
    // Each name becomes a map with the single key "name". Names are taken as given, in their
    // order, with repeats kept.
    for (const QString &name : *names)
        entries.append(QVariantMap{{QStringLiteral("name"), name}});
    // For the names A and B this stores two entries, and the next line stores A and B joined by
    // kListSeparator. For an empty list the entries become an invalid value while the joined
    // column gets an empty text.
    m_item.setDataValue(entries.isEmpty() ? QVariant() : QVariant(entries), categoriesKey);
    m_item.setDataValue(names->join(kListSeparator), joinedCategoriesKey);
}

bool PersonalData::hasLoan() const
{
    // Tests that both values are present, not what they say, so a loan past its due date still
    // counts. MovieItem::isLentOut() rests on a check of this name.
    return m_item.value(QStringLiteral("_lent_to")).isValid() && m_item.value(QStringLiteral("_lent_due")).isValid();
}

QVariantMap PersonalData::personalDataToUpload(const std::optional<QStringList> &keys) const
{
    return PersonalDataUpload::personalDataToUpload(m_item, keys);
}

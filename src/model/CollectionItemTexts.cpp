/*
 * Produces the display texts of a record, in many cases by handing the record to RecordDisplay.
 * The texts made here read stored values through value() or a getter, try their sources in a fixed
 * order and pass names through platform::localized with "Database". Many of these methods are also
 * reached by name through the property registry behind valueForKey, where a null string becomes an
 * invalid value.
 */
#include "model/CollectionItem.h"

#include "model/RecordDisplay.h"
#include "platform/foundation/Localization.h"

#include <QLatin1Char>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// The texts screens show for a record, each made from its stored values.

namespace {

// Tests the stored type itself, so a number is not text even though toString() could convert it.
bool isText(const QVariant &v)
{
    return v.isValid() && v.typeId() == QMetaType::QString;
}

} // namespace

QString CollectionItem::runningTimeString() const
{
    return RecordDisplay::runningTimeString(*this);
}

QString CollectionItem::releaseDateString() const
{
    return RecordDisplay::releaseDateString(*this);
}

QString CollectionItem::addedDateString() const
{
    return RecordDisplay::addedDateString(*this);
}

QString CollectionItem::genresLocalizedString() const
{
    return RecordDisplay::genresLocalizedString(*this);
}

QString CollectionItem::countryLocalized() const
{
    // The second field is used when the first is absent or empty. If both are, the result is a
    // null string and nothing is sent to the localization.
    QString name = value(QStringLiteral("country_name")).toString();
    if (name.isEmpty())
        name = value(QStringLiteral("country_country_name")).toString();
    return name.isEmpty() ? QString() : platform::localized(name, QStringLiteral("Database"));
}

QString CollectionItem::mediaTypeLocalized() const
{
    const QString type = mediaType();
    return type.isEmpty() ? QString() : platform::localized(type, QStringLiteral("Database"));
}

QString CollectionItem::localizedParentalRatingCountry() const
{
    // Unlike the other names here, a missing country still gives a text, the localized "Release
    // Country".
    QString country = parentalRatingCountry();
    if (country.isEmpty())
        country = QStringLiteral("Release Country");
    return platform::localized(country, QStringLiteral("Database"));
}

QString CollectionItem::watchedDescription() const
{
    return RecordDisplay::watchedDescription(*this);
}

qint64 CollectionItem::lastWatchedDateInt() const
{
    return RecordDisplay::lastWatchedDateInt(*this);
}

QString CollectionItem::lentToDescription() const
{
    return RecordDisplay::lentToDescription(*this);
}

QString CollectionItem::conclusiveTitle() const
{
    return RecordDisplay::conclusiveTitle(*this);
}

QString CollectionItem::conclusiveSortTitle() const
{
    return RecordDisplay::conclusiveSortTitle(*this);
}

QVariant CollectionItem::conclusiveRating() const
{
    return RecordDisplay::conclusiveRating(*this);
}

QString CollectionItem::conclusiveGroups() const
{
    return RecordDisplay::conclusiveGroups(*this);
}

// Compares whole entries of the comma-separated list, case-sensitively and without trimming:
// "title,description" contains "title", while a list with only "sort_title" does not.
bool CollectionItem::isFieldEnglish(const QString &field) const
{
    return value(QStringLiteral("en_fields")).toString().split(QLatin1Char(',')).contains(field);
}

bool CollectionItem::isFieldNeutral(const QString &field) const
{
    return value(QStringLiteral("neutral_fields")).toString().split(QLatin1Char(',')).contains(field);
}

QString CollectionItem::searchMainTitle() const
{
    // A value of another type gives a null string instead of its converted text.
    const QVariant v = value(QStringLiteral("search_main_title"));
    return isText(v) ? v.toString() : QString();
}

QString CollectionItem::searchDetailsLine() const
{
    return RecordDisplay::searchDetailsLine(*this);
}

QString CollectionItem::alsoKnownAsText() const
{
    return RecordDisplay::alsoKnownAsText(*this);
}

QString CollectionItem::groupNameLocalized() const
{
    return RecordDisplay::groupNameLocalized(*this);
}

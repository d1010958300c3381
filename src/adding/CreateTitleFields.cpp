/*
 * Turns a stored title into the values its form edits, and fills in what a new title leaves open.
 * Simple fields become text, while country, group, type and parental rating become whole entries
 * taken from the catalogue's lists. A field without a usable value gets no key at all. addDefaults
 * relies on that, because a key that is present is its sign to leave the value alone. The key sets
 * are built once, on first use, and handed out by reference.
 */
#include "adding/CreateTitleFields.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace {

using platform::localized;

// The record holds a value under the key (not missing, not the null marker).
bool holds(const QVariant &value)
{
    return value.isValid() && value.typeId() != QMetaType::Nullptr;
}

// Returns the first entry whose internal name equals the given one exactly, case included. Without
// a match the map is empty, which the callers test before storing it, so a name the catalogue does
// not list leaves its field unset.
QVariantMap entryNamed(const QVariantList &entries, const QString &name)
{
    for (const QVariant &entry : entries)
        if (entry.toMap().value(QStringLiteral("name")).toString() == name)
            return entry.toMap();
    return {};
}

} // namespace

const QStringList &CreateTitleFields::keys()
{
    static const QStringList tags{
        QStringLiteral("colnum"),  QStringLiteral("group"),  QStringLiteral("title"),   QStringLiteral("ortitle"),
        QStringLiteral("sorttitle"), QStringLiteral("edition"), QStringLiteral("barcode"), QStringLiteral("country"),
        QStringLiteral("type"),    QStringLiteral("runtime"), QStringLiteral("year"),    QStringLiteral("reldate"),
        QStringLiteral("asprat"),  QStringLiteral("vidstd"), QStringLiteral("parrate"), QStringLiteral("discs"),
        QStringLiteral("imdb"),    QStringLiteral("isPersonsInherited"), QStringLiteral("desc"), QStringLiteral("extra"),
    };
    return tags;
}

const QSet<QString> &CreateTitleFields::requiredKeys()
{
    static const QSet<QString> tags{QStringLiteral("colnum"), QStringLiteral("group"), QStringLiteral("title"),
                                    QStringLiteral("country"), QStringLiteral("type"), QStringLiteral("discs")};
    return tags;
}

const QSet<QString> &CreateTitleFields::selectorKeys()
{
    static const QSet<QString> tags{QStringLiteral("country"), QStringLiteral("type"), QStringLiteral("group"),
                                    QStringLiteral("reldate"), QStringLiteral("asprat"), QStringLiteral("vidstd"),
                                    QStringLiteral("parrate"), QStringLiteral("desc"), QStringLiteral("extra"),
                                    QStringLiteral("isPersonsInherited")};
    return tags;
}

const QSet<QString> &CreateTitleFields::numberFields()
{
    static const QSet<QString> tags{QStringLiteral("barcode"), QStringLiteral("colnum"), QStringLiteral("runtime"),
                                    QStringLiteral("discs"), QStringLiteral("year")};
    return tags;
}

QVariantMap CreateTitleFields::inheritanceEntry(bool inherited)
{
    // The boolean stands beside the label so that the choice can be read without comparing
    // translated text.
    return {{QStringLiteral("name_localized"), inherited ? localized("Enabled") : localized("Disabled")},
            {QStringLiteral("value"), inherited}};
}

QVariantMap CreateTitleFields::valuesOfRecord(const DiscItem &item)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    QVariantMap values;
    const auto value = [&item](const char *key) { return item.value(QLatin1String(key)); };
    // Empty text is treated like a missing value and leaves the key out, so a blank column does
    // not pass for a filled field.
    const auto asStored = [&](const char *key, const char *tag) {
        const QVariant v = value(key);
        if (holds(v) && !v.toString().isEmpty())
            values.insert(QLatin1String(tag), v.toString());
    };

    asStored("aspect_ratio", "asprat");
    asStored("barcode", "barcode");
    if (holds(value("_collection_num")))
        values.insert(QStringLiteral("colnum"), QString::number(value("_collection_num").toLongLong()));
    // Declared outside the condition because the parental rating below needs the country's name;
    // it stays empty when the country is missing or not listed.
    QVariantMap country;
    if (holds(value("country_name"))) {
        country = entryNamed(db.lookups().getAllCountries(), value("country_name").toString());
        if (!country.isEmpty())
            values.insert(QStringLiteral("country"), country);
    }
    asStored("description", "desc");
    const qsizetype discs = value("discs").toList().size();
    // The count is the length of the record's list: three discs give "3". An empty or missing list
    // gives "1", so this key is set for every record.
    values.insert(QStringLiteral("discs"), discs > 0 ? QString::number(discs) : QStringLiteral("1"));
    asStored("extra_features", "extra");
    if (holds(value("group_name_internal"))) {
        const QVariantMap group = entryNamed(db.groups().getAllGroupsWithCount(false, false, false), value("group_name_internal").toString());
        if (!group.isEmpty())
            values.insert(QStringLiteral("group"), group);
    }
    asStored("imdb_id", "imdb");
    if (holds(value("is_persons_inherited")))
        values.insert(QStringLiteral("isPersonsInherited"), inheritanceEntry(item.isPersonsInherited()));
    asStored("original_title", "ortitle");
    // A level of zero or below counts as no rating and leaves the key out.
    if (holds(value("parental_rating")) && value("parental_rating").toLongLong() > 0) {
        const qint64 level = value("parental_rating").toLongLong();
        const QString countryName = country.value(QStringLiteral("name")).toString();
        for (const QVariant &entry : db.resourceLookups().getAllParentalRatingsForCountry(countryName)) {
            const QVariantMap rating = entry.toMap();
            // Both ends of the range count: level 12 fits an entry from 10 to 12 as well as one
            // from 12 to 15. The break then keeps whichever comes first in the list.
            if (rating.value(QStringLiteral("from")).toLongLong() <= level && rating.value(QStringLiteral("to")).toLongLong() >= level) {
                values.insert(QStringLiteral("parrate"), rating);
                break;
            }
        }
    }
    if (holds(value("release_date"))) {
        const QVariant date = value("release_date");
        // A number is read as seconds since 1970 with its fraction cut off, and in UTC so that the
        // local time zone cannot move the day: 86400.5 becomes 2 January 1970, 00:00.
        values.insert(QStringLiteral("reldate"), date.typeId() == QMetaType::QDateTime
                                                            ? date.toDateTime()
                                                            : QDateTime::fromSecsSinceEpoch(qint64(date.toDouble()), QTimeZone::utc()));
    }
    if (holds(value("running_time")) && value("running_time").toLongLong() != 0)
        values.insert(QStringLiteral("runtime"), QString::number(value("running_time").toLongLong()));
    asStored("sort_title", "sorttitle");
    asStored("edition", "edition");
    asStored("title", "title");
    if (holds(value("disc_item_type_name"))) {
        const QVariantMap type = entryNamed(db.lookups().getAllDiscItemTypes(), value("disc_item_type_name").toString());
        if (!type.isEmpty())
            values.insert(QStringLiteral("type"), type);
    }
    asStored("video_standard", "vidstd");
    if (holds(value("production_year")))
        values.insert(QStringLiteral("year"), QString::number(value("production_year").toLongLong()));
    return values;
}

// Call this after the known values are in the map, since it only adds keys that are missing.
// Running it twice changes nothing that the first run set.
void CreateTitleFields::addDefaults(QVariantMap &values)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const auto setDefault = [&values](const char *tag, const QVariant &value) {
        if (!values.contains(QLatin1String(tag)) && holds(value))
            values.insert(QLatin1String(tag), value);
    };
    const QString region = QLocale::territoryToString(QLocale().territory());
    for (const QVariant &entry : db.lookups().getAllCountries())
        if (entry.toMap().value(QStringLiteral("name_localized")).toString() == region) {
            // The first entry whose label matches the system's territory wins; with no match the
            // country key stays missing.
            setDefault("country", entry.toMap());
            break;
        }
    const QVariantMap dvd = entryNamed(db.lookups().getAllDiscItemTypes(), QStringLiteral("DVD"));
    if (!dvd.isEmpty())
        setDefault("type", dvd);
    // One above the highest number in the catalogue: a maximum of 41 gives "42".
    setDefault("colnum", QString::number(db.getMaxCollectionNumber() + 1));
    // The first group of the returned list becomes the default. An empty list leaves the key out,
    // although the group is a required field, so it then has to be chosen.
    const QVariantList groups = db.groups().getAllGroupsWithCount(false, true, true);
    if (!groups.isEmpty())
        setDefault("group", groups.first().toMap());
    setDefault("discs", QStringLiteral("1"));
    setDefault("isPersonsInherited", inheritanceEntry(false));
}

/*
 * Builds the parameter map of a Facebook post from one record. The kind of record decides the
 * name, the caption, the cover size and which fresh record is made. The texts are read from the
 * record passed in, while the picture comes from the fresh one after a blocking load. The title
 * checks come before that load, so a record that cannot be posted costs no request.
 */
#include "friends/SocialPostContent.h"

#include "friends/SocialConfiguration.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "service/RecordService.h"
#include "settings/DateCustoms.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SocialPostContent {
namespace {

constexpr qsizetype descriptionLimit = 150;

// Reads "first_aired" as seconds since 1970 in UTC, so 86400 stands for 2 January 1970. A missing,
// null or non-numeric value gives an empty caption, but a stored 0 counts as a date.
QString airedCaption(const CollectionItem &item)
{
    const QVariant firstAired = item.value(QStringLiteral("first_aired"));
    bool ok = false;
    const qint64 seconds = firstAired.toLongLong(&ok);
    if (!firstAired.isValid() || firstAired.isNull() || !ok)
        return QString();
    // Both arguments go in with one arg() call, so a "%2" inside the translated word would not be
    // replaced by the date.
    return QStringLiteral("%1 %2").arg(platform::localized(QStringLiteral("Aired")),
                                      DateCustoms::stringWithDateMediumFormat(
                                          QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)));
}

QString actionsText()
{
    // The name is put in after the lookup, so the lookup uses the fixed key and a translation can
    // place "%@" where its grammar wants it.
    const QJsonObject action{
        {QStringLiteral("name"), platform::localized(QStringLiteral("Get %@")).replace(QStringLiteral("%@"), QStringLiteral("Filvano"))},
        {QStringLiteral("link"), SocialConfiguration::downloadPage()},
    };
    return QString::fromUtf8(QJsonDocument(QJsonArray{action}).toJson(QJsonDocument::Indented));
}

// What differs between the kinds. The load runs on `fresh`, not on the caller's record, and
// `coverSize` selects the key its picture is read from.
struct KindFacts {
    QString name;
    QString caption;
    CollectionItemPtr fresh;
    qint64 coverSize = 1;
};

// The title, caption and a fresh record of the same kind; none when the title is missing.
std::optional<KindFacts> factsOf(const CollectionItemPtr &item, const QString &postType)
{
    const QString serviceId = item->serviceId();
    // The first cast that succeeds decides the kind. A record that matches none of the four
    // reaches the last return and gives no post.
    if (std::dynamic_pointer_cast<DiscItem>(item)) {
        const QString name = item->conclusiveTitle();
        if (name.isEmpty())
            return std::nullopt;
        return KindFacts{name,
                         joinedCaption(item->value(QStringLiteral("disc_item_type_name")).toString(),
                                       item->value(QStringLiteral("production_year")).toString()),
                         DiscItem::discTitleWithServiceId(serviceId), 1};
    }
    if (std::dynamic_pointer_cast<MovieItem>(item)) {
        const QString name = item->conclusiveTitle();
        if (name.isEmpty())
            return std::nullopt;
        return KindFacts{name,
                         joinedCaption(item->value(QStringLiteral("_type")).toString(),
                                       item->value(QStringLiteral("production_year")).toString()),
                         MovieItem::movieItemWithServiceId(serviceId), 1};
    }
    if (std::dynamic_pointer_cast<SerieItem>(item)) {
        // A series has no watched post; the upload never asks for one.
        Q_ASSERT_X(postType != RecordService::socialPostTypeWatchedTitle, "SocialPostContent",
                   "Add watched facebook post for Serie");
        const QString name = item->value(QStringLiteral("title")).toString();
        // The post type is tested again because Q_ASSERT_X does nothing in a release build, where
        // a watched post for a series must still end without a result.
        if (name.isEmpty() || postType == RecordService::socialPostTypeWatchedTitle)
            return std::nullopt;
        return KindFacts{name, airedCaption(*item), SerieItem::serieWithServiceId(serviceId), 1};
    }
    if (auto episode = std::dynamic_pointer_cast<EpisodeItem>(item)) {
        const QString name = item->value(QStringLiteral("title")).toString();
        const auto serie = episode->serie();
        // The series must be present and titled for an episode to be posted, yet the post's name
        // is the episode's own title.
        if (name.isEmpty() || !serie || serie->value(QStringLiteral("title")).toString().isEmpty())
            return std::nullopt;
        return KindFacts{name, airedCaption(*item), EpisodeItem::episodeWithServiceId(serviceId), 3};
    }
    return std::nullopt;
}

} // namespace

// A text of 150 units comes back unchanged and one of 151 becomes 150 plus the three dots. If unit
// 150 is the first half of a pair, 149 units are kept and the result has 152.
QString shortenedDescription(const QString &description)
{
    if (description.size() <= descriptionLimit)
        return description;
    qsizetype cut = descriptionLimit;
    // The last unit kept must not be the first half of a pair.
    if (description.at(cut - 1).isHighSurrogate())
        --cut;
    return description.left(cut) + QStringLiteral("...");
}

QString joinedCaption(const QString &first, const QString &second)
{
    if (!first.isEmpty() && !second.isEmpty())
        return first + QStringLiteral(", ") + second;
    // With `first` empty the result is `second`, which also covers the case of both being empty.
    return first.isEmpty() ? second : first;
}

// `error` is written only when the load fails. The caller must pass it in cleared to tell a
// missing title from a failed load.
std::optional<QVariantMap> dataToPostFacebook(const CollectionItemPtr &item, const QString &postType,
                                              const QStringList &names, platform::Error &error)
{
    Q_UNUSED(names);
    if (!item)
        return std::nullopt;
    const std::optional<KindFacts> facts = factsOf(item, postType);
    if (!facts)
        return std::nullopt;

    QVariantMap post;
    post.insert(QStringLiteral("name"), facts->name);
    const QString description = item->value(QStringLiteral("description")).toString();
    // An empty description leaves its key out of the map, whereas the caption is inserted even
    // when empty.
    if (!description.isEmpty())
        post.insert(QStringLiteral("description"), shortenedDescription(description));
    post.insert(QStringLiteral("caption"), facts->caption);

    // Blocks until the service has answered. A failure here drops the whole post, including the
    // texts already gathered.
    const platform::Status loaded =
        facts->fresh->loadDataFromServer({{RecordService::loadCoversURLsKey, true}}, LoadDataSource::Social);
    if (!loaded.ok()) {
        error = loaded.error();
        return std::nullopt;
    }
    const QString picture = facts->fresh->value(CollectionItem::keyForCoverSize(facts->coverSize, true)).toString();
    // A title without a cover of this size is no failure: the configured default picture takes its
    // place.
    post.insert(QStringLiteral("picture"),
                picture.isEmpty() ? SocialConfiguration::value(SocialConfiguration::Value::DefaultPicture) : picture);
    post.insert(QStringLiteral("actions"), actionsText());
    return post;
}

} // namespace SocialPostContent

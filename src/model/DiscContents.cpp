/*
 * Works out what a disc title holds from its stored values: the episodes on it, its player paths
 * and its list of disc titles. The functions keep no state and don't call each other; the one
 * thing changed in place is the disc mark of the episode records passed in.
 */
#include "model/DiscContents.h"

#include "model/EpisodeItem.h"

#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <memory>

namespace DiscContents {

CollectionItemList episodesOnDisc(const CollectionItemList &list, const QVariantList &info, bool shouldRemoveNotFound)
{
    if (info.isEmpty())
        return list;
    CollectionItemList result;
    for (const CollectionItemPtr &item : list) {
        auto episode = std::dynamic_pointer_cast<EpisodeItem>(item);
        if (!episode) {
            result.append(item);
            continue;
        }
        bool onDisc = false;
        for (const QVariant &entry : info) {
            const QVariantMap e = entry.toMap();
            // Compared as numbers, so the text "3" matches the number 3; an entry without a number
            // reads as 0.
            if (e.value(QStringLiteral("season_number")).toLongLong() == episode->seasonNumber().toLongLong()
                && e.value(QStringLiteral("episode_number")).toLongLong() == episode->episodeNumber().toLongLong()) {
                onDisc = true;
                break;
            }
        }
        // The mark goes on the shared record itself, so even an episode left out of the result
        // carries it.
        episode->setIsDiscConnected(onDisc);
        if (onDisc || !shouldRemoveNotFound)
            result.append(item);
    }
    return result;
}

QVariantList parsedDunePaths(const QString &text)
{
    QVariantList paths;
    if (text.isEmpty())
        return paths;
    const QStringList parts = text.split(QStringLiteral("##"));
    // "a##b##c##d" splits into four parts: i = 0 gives one dictionary, i = 3 stops the loop as 5 <
    // 4 is false, so d is dropped.
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3)
        paths.append(QVariantMap{{QStringLiteral("name"), parts[i]},
                                 {QStringLiteral("type"), parts[i + 1]},
                                 {QStringLiteral("path"), parts[i + 2]}});
    return paths;
}

CollectionItemList withCreationDisc(const QVariant &stored, const CollectionItemPtr &creation)
{
    CollectionItemList list = recordList(stored);
    if (!creation)
        return list;
    const bool present = std::any_of(list.begin(), list.end(), [&](const CollectionItemPtr &disc) {
        return disc->serviceId() == creation->serviceId();
    });
    if (!present)
        list.append(creation);
    return list;
}

} // namespace DiscContents

/*
 * Builds the count statements afresh at each call, so a changed setting shows in the next list.
 * Three statements come back in any case, for discs, series and movies in that order, and up to
 * two more follow for titles that sit on discs of the group. The two on-disc settings and the two
 * box-set settings become SQL fragments that are spliced into the texts, while the group's rowid
 * stays a bound parameter.
 */
#include "database/GroupCounting.h"

#include "settings/UserDefaultsManager.h"

QStringList GroupCounting::statements()
{
    const UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    // 0 and 1 are the values told apart here and for movies. Another value, say 2, adds no disc
    // condition, no only-on-disc filter and no extra statement.
    const qint64 seriesOnDisc = settings.defs().value(QStringLiteral("dTVSeriesOnDisc")).toLongLong();
    const qint64 moviesOnDisc = settings.defs().value(QStringLiteral("dMoviesOnDisc")).toLongLong();

    QString discJoin;
    // These conditions go into the join and not into the where clause, so a group whose discs are
    // all left out still gives a row with count 0.
    if (seriesOnDisc == 0)
        discJoin += QStringLiteral(" and disc_items.work_as_tvseries = 0");
    if (moviesOnDisc == 0)
        discJoin += QStringLiteral(" and (movie_item_id_on_server is null or (select count() from movie_items where "
                                   "id_on_server = movie_item_id_on_server) = 0)");
    QString boxSets;
    if (settings.isNestDiscTitleBoxSets())
        boxSets += QStringLiteral("and (parent_id_on_server is null or is_box_set_parent_in_collection = 0)");
    // Box-set conditions stand in the where clause. With this one, a group without a matching disc
    // has a null is_box_set and gives no row at all, which a reader of the counts has to take as
    // 0.
    if (!settings.isDisplayBoxSetContainer())
        boxSets += QStringLiteral("and is_box_set = 0");

    // Counting the joined table's rowid skips the nulls of the left join: an empty group counts 0,
    // where count(*) would give 1.
    QStringList statements{
        QStringLiteral("select count(disc_items.rowid) from groups left join disc_items on groups.rowid == "
                       "disc_items._group_id %1 where groups.rowid == ? %2 group by groups.rowid")
            .arg(discJoin, boxSets),
        QStringLiteral("select count(serie_items.rowid) from groups left join serie_items on groups.rowid == "
                       "serie_items._group_id %1 where groups.rowid == ? group by groups.rowid")
            .arg(seriesOnDisc == 1 ? QStringLiteral("and serie_items._only_on_disc_item = 0") : QString()),
        QStringLiteral("select count(movie_items.rowid) from groups left join movie_items on groups.rowid == "
                       "movie_items._group_id %1 where groups.rowid == ? group by groups.rowid")
            .arg(moviesOnDisc == 1 ? QStringLiteral("and movie_items._only_on_disc_item = 0") : QString())};
    // Series and movies that discs of this group carry while their own record lies in another group.
    if (seriesOnDisc == 0)
        statements << QStringLiteral(
            "select count(distinct disc_items.serie_item_id_on_server) from groups left join disc_items on "
            "(groups.rowid == disc_items._group_id and disc_items.serie_item_id_on_server != '') left join serie_items "
            "on disc_items.serie_item_id_on_server == serie_items.id_on_server where (groups.rowid == ? and "
            "disc_items._group_id != serie_items._group_id) group by groups.rowid");
    // "distinct" counts a movie once however many discs carry it: two discs in group 3 with one
    // movie filed in group 5 add 1 to group 3. A disc whose movie has no record compares with null
    // and drops out.
    if (moviesOnDisc == 0)
        statements << QStringLiteral(
            "select count(distinct disc_items.movie_item_id_on_server) from groups left join disc_items on "
            "(groups.rowid == disc_items._group_id and disc_items.movie_item_id_on_server != '') left join movie_items "
            "on disc_items.movie_item_id_on_server == movie_items.id_on_server where (groups.rowid == ? and "
            "disc_items._group_id != movie_items._group_id) group by groups.rowid");
    return statements;
}


#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// How titles that a disc title also holds are listed; the raw values are those of the settings
// "dTVSeriesOnDisc" and "dMoviesOnDisc". Other values may be stored and are carried as they are.
enum class TVSeriesOnDisc : qint64 { listedAsOwnItems = 0, hiddenWhenOnlyOnDisc = 1 };
enum class MoviesOnDisc : qint64 { listedAsOwnItems = 0, hiddenWhenOnlyOnDisc = 1 };

// The settings of one catalogue query. A plain carrier: the query builder gives each field its
// meaning.
class DatabaseManagerFetchOptions {
public:
    // "disc_items", "serie_items" or "movie_items"; every other field starts at its default.
    explicit DatabaseManagerFetchOptions(const QString &tableName) : m_tableName(tableName) {}

    const QString &tableName() const { return m_tableName; }

    const std::optional<QString> &searchString() const { return m_searchString; }
    void setSearchString(const std::optional<QString> &text) { m_searchString = text; }
    const std::optional<QVariantList> &groups() const { return m_groups; }
    void setGroups(const std::optional<QVariantList> &groups) { m_groups = groups; }
    const std::optional<QVariantMap> &baseFilters() const { return m_baseFilters; }
    void setBaseFilters(const std::optional<QVariantMap> &filters) { m_baseFilters = filters; }
    const std::optional<QVariantMap> &sortInfo() const { return m_sortInfo; }
    void setSortInfo(const std::optional<QVariantMap> &info) { m_sortInfo = info; }
    bool parentalActive() const { return m_parentalActive; }
    void setParentalActive(bool active) { m_parentalActive = active; }
    bool nestDiscTitleBoxSets() const { return m_nestDiscTitleBoxSets; }
    void setNestDiscTitleBoxSets(bool nest) { m_nestDiscTitleBoxSets = nest; }
    bool displayBoxSetContainer() const { return m_displayBoxSetContainer; }
    void setDisplayBoxSetContainer(bool display) { m_displayBoxSetContainer = display; }
    TVSeriesOnDisc tvSeriesOnDiscOption() const { return m_tvSeriesOnDiscOption; }
    void setTvSeriesOnDiscOption(TVSeriesOnDisc option) { m_tvSeriesOnDiscOption = option; }
    MoviesOnDisc moviesOnDiscOption() const { return m_moviesOnDiscOption; }
    void setMoviesOnDiscOption(MoviesOnDisc option) { m_moviesOnDiscOption = option; }

private:
    QString m_tableName;
    std::optional<QString> m_searchString;
    std::optional<QVariantList> m_groups;
    std::optional<QVariantMap> m_baseFilters;
    std::optional<QVariantMap> m_sortInfo;
    bool m_parentalActive = false;
    bool m_nestDiscTitleBoxSets = false;
    bool m_displayBoxSetContainer = true;
    TVSeriesOnDisc m_tvSeriesOnDiscOption = TVSeriesOnDisc::hiddenWhenOnlyOnDisc;
    MoviesOnDisc m_moviesOnDiscOption = MoviesOnDisc::hiddenWhenOnlyOnDisc;
};

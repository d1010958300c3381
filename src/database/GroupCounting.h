#pragma once

#include <QStringList>

// The statements that count the titles of one group under the box-set and on-disc settings in
// force ("dTVSeriesOnDisc", "dMoviesOnDisc", nesting and showing box sets). Each takes the
// group's rowid as its one parameter and gives one count; a group's count is their sum.
class GroupCounting {
public:
    static QStringList statements();
};

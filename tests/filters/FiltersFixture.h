/*
 * Shared helpers for the filter tests: they turn markup into nodes, nodes into comparable text,
 * and supply a small fixed catalogue. The catalogue is installed through a setter on
 * FilterPredicateHelper before each test and removed afterwards, so tests that convert
 * dictionaries must derive from the fixture.
 */
#pragma once

#include "collection/FilterModel.h"
#include "collection/FilterPredicate.h"
#include "service/XMLDocument.h"

#include <gtest/gtest.h>

namespace filters_test {

inline QVariantMap entry(std::initializer_list<std::pair<QString, QVariant>> values) { return QVariantMap(values); }

// The root element of a markup text; the node keeps its document alive.
inline XMLNode element(const QString &markup)
{
    auto document = XMLDocument::fromData(markup.toUtf8());
    // This records a failure but does not stop the test, so the line below still needs a null node
    // to return.
    EXPECT_TRUE(document.ok()) << markup.toStdString();
    return document.ok() ? document.value().rootElement() : XMLNode();
}

inline QString markupOf(const std::optional<FilterPredicateElement> &element)
{
    return element ? element->markup() : QStringLiteral("<none>");
}

// The catalogue's choice lists as one account's devices share them.
class ChoiceListsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is shared by everything that uses the helper. The lists are asked for by
        // name, and the lambda captures nothing that could go out of scope.
        FilterPredicateHelper::setChoiceListSource([](const QString &name) -> QVariant {
            if (name == "getAllGenres")
                return QVariantList{entry({{"name", "Action"}, {"name_localized", "Action"}, {"value", "1"}}),
                                    entry({{"name", "Drama"}, {"name_localized", "Drama"}, {"value", "2"}}),
                                    entry({{"name", "Horror"}, {"name_localized", "Horror"}, {"value", "3"}})};
            if (name == "getNotSpecifiedGenre")
                return entry({{"name", "{[<not_spec>]}"}, {"name_localized", "Not Specified"}});
            if (name == "getAllTypesForDiscAndMovieItems")
                return QVariantList{entry({{"name", "DVD"}, {"name_localized", "DVD"}, {"value", "DVD"}}),
                                    entry({{"name", "Blu-ray"}, {"name_localized", "Blu-ray"}, {"value", "Blu-ray"}})};
            // "Ann" appears under two term keys, so a name alone does not identify an entry: the
            // term key must match as well.
            if (name == "getAllWatchedPersons")
                return QVariantList{entry({{"termKey", "watched"}, {"name", "Watched"}}),
                                    entry({{"termKey", "notWatched"}, {"name", "Not watched"}}),
                                    entry({{"termKey", "watchedBy"}, {"name", "Ann"}}),
                                    entry({{"termKey", "notWatchedBy"}, {"name", "Ann"}})};
            if (name == "getNotSpecifiedParentalRating")
                return entry({{"from", -1}, {"to", -1}, {"name_localized", "Not Specified"}});
            if (name == "getAllFilterParentalRatings")
                return QVariantList{entry({{"from", 0}, {"to", 12}, {"name", "PG"}}),
                                    entry({{"from", 13}, {"to", 17}, {"name", "R"}})};
            // Names without a list here give an invalid variant.
            return {};
        });
    }
    // Clearing the source keeps this catalogue from reaching tests that run later in the same
    // process.
    void TearDown() override { FilterPredicateHelper::setChoiceListSource({}); }
};

} // namespace filters_test

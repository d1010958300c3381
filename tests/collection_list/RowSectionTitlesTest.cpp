/*
 * Checks two routes to section titles against each other: a lookup by the texts in a row's
 * columns, and sectionsFor working from one record alone. Rows are filled by column position and
 * attached to records, which are then walked in both orders, under both settings and in two
 * section modes. The lookup is given a callback that makes titles from the record, and counting
 * its calls shows whether repeated texts are answered without it.
 */
#include "support/CatalogueTestFixture.h"

#include "database/CollectionSections.h"
#include "database/RecordRow.h"
#include "database/RowSectionTitles.h"
#include "model/CollectionItem.h"
#include "platform/foundation/SettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class RowSectionTitlesTest : public CatalogueTestFixture {};

// Fills the row's next column, so calls must follow the order of the names in the layout.
void append(RecordRow &row, const QVariant &value)
{
    if (!value.isValid()) {
        row.appendNull();
    } else if (value.typeId() == QMetaType::QString) {
        // An empty string is a valid value of size 0, so it goes in through appendText and not as
        // the null above.
        const QByteArray utf8 = value.toString().toUtf8();
        row.appendText(utf8.constData(), int(utf8.size()));
    } else {
        row.appendInteger(value.toLongLong());
    }
}

} // namespace

// Titles found by a row's texts are those each record gets alone, whichever record brought the
// texts first: a null text apart from an empty one, a number left to the record, rows read
// through a held row, and the series-on-disc setting that decides whether connected groups count.
TEST_F(RowSectionTitlesTest, TitlesByRowTextsAgreeWithEachRecordAlone)
{
    // Puts two values in one column's text: joined("Ann", "Bo") gives Ann{[<sep>]}Bo, and swapping
    // the arguments gives a different text with the same names.
    const auto joined = [](const char *a, const char *b) { return QVariant(QStringLiteral("%1{[<sep>]}%2").arg(a, b)); };
    const struct {
        QVariant group, connected, directors;
        bool throughHeldRow;
    } rows[] = {
        {"Owned", QVariant(), joined("Ann", "Bo"), false},
        {"Owned", QVariant(), joined("Ann", "Bo"), true},
        {"Owned", "", "", false},
        {"Owned", joined("Wish", "Owned"), joined("Bo", "Ann"), false},
        {QVariant(), "Owned", QVariant(), false},
        {"", QVariant(), "Ann", true},
        {qint64(7), QVariant(), qint64(3), false},
        {"Owned", "Wish", joined("Ann", "Bo"), true},
        {"Custom 1", "Wish", joined("Ann", "Bo"), false},
        {"Owned", QVariant(), joined("Ann", "Bo"), false},
    };
    const auto layout = std::make_shared<const RecordRow::Layout>(
        QStringList{"id_on_server", "group_name", "conc_connected_items_groups", "conc_directors"});
    // The held row carries the first two columns of the full layout under the same names, so a row
    // built on it needs just the last two appended.
    const auto heldLayout = std::make_shared<const RecordRow::Layout>(QStringList{"id_on_server", "group_name"});
    CollectionItemList records;
    for (const auto &r : rows) {
        // The size before the append is the record's position, so ids run from 0 to 9 and name the
        // failing case in the trace.
        const QString id = QString::number(records.size());
        std::shared_ptr<RecordRow> row;
        if (r.throughHeldRow) {
            auto held = std::make_shared<RecordRow>(heldLayout);
            append(*held, id);
            append(*held, r.group);
            row = std::make_shared<RecordRow>(layout, std::move(held));
        } else {
            row = std::make_shared<RecordRow>(layout);
            append(*row, id);
            append(*row, r.group);
        }
        append(*row, r.connected);
        append(*row, r.directors);
        auto record = CollectionItem::makeRecordOfClass("DiscItem");
        record->setRow(std::shared_ptr<const RecordRow>(std::move(row)));
        records.append(record);
    }
    const QVariantList groupsInfo{QVariantMap{{"name_english", "Owned"}, {"name_localized", "Mine"}}};
    for (const qint64 seriesOnDisc : {qint64(0), qint64(1)}) {
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), seriesOnDisc);
        for (const auto &[mode, key] : {std::pair{"groups", "conclusiveGroups"}, std::pair{"concat_values", "data.conc_directors"}}) {
            for (const bool reversed : {false, true}) {
                CollectionItemList order = records;
                if (reversed)
                    std::reverse(order.begin(), order.end());
                const QStringList columns = RowSectionTitles::columnsFor(mode, key);
                ASSERT_FALSE(columns.isEmpty());
                // Made anew for each setting, mode and order, so titles found in an earlier pass
                // cannot answer for this one.
                RowSectionTitles rowTitles(columns);
                CollectionSections::Titler titler(mode, groupsInfo, QDateTime::currentDateTimeUtc());
                const CollectionItem::KeyReader read(key);
                int made = 0;
                for (const auto &record : std::as_const(order)) {
                    SCOPED_TRACE(std::string(mode) + " record " + record->serviceId().toStdString() + " series on disc "
                                 + std::to_string(seriesOnDisc) + (reversed ? " reversed" : ""));
                    const auto titles = rowTitles.titles(*record->row(), [&] {
                        ++made;
                        return titler.sharedTitlesFor(*record, read(*record));
                    });
                    EXPECT_EQ(*titles, CollectionSections::sectionsFor(*record, read(*record), mode, groupsInfo));
                }
                // Positions 0, 1 and 9 hold the same group, connected and directors values, so at
                // least one of the ten records must be answered without the callback.
                EXPECT_LT(made, records.size()); // the repeated texts were titled once
            }
        }
    }
    // Titles that hang on more than the texts are left to the records.
    EXPECT_TRUE(RowSectionTitles::columnsFor("title", "conclusiveSortTitle").isEmpty());
    EXPECT_TRUE(RowSectionTitles::columnsFor("watched", "data.conc_watched_dates").isEmpty());
    EXPECT_TRUE(RowSectionTitles::columnsFor("groups", "data.group_name").isEmpty());
    EXPECT_TRUE(RowSectionTitles::columnsFor("parental_rating", "parentalRating").isEmpty());
}

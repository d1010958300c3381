#include "database/LikePattern.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

// SQLite's own answer for a value of the list's search condition, in the form its templates use.
bool sqliteMatches(sqlite3 *db, const QByteArray &valueBytes, const QString &text)
{
    sqlite3_stmt *raw = nullptr;
    const char *sql = "select coalesce(?1, '') like ('%' || replace(replace(replace(?2, '\\', '\\\\'), '%', '\\%'), '_', '\\_')"
                      " || '%') escape '\\'";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &raw, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    const QByteArray textBytes = text.toUtf8();
    sqlite3_bind_text(raw, 1, valueBytes.constData(), int(valueBytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(raw, 2, textBytes.constData(), int(textBytes.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(raw), SQLITE_ROW);
    return sqlite3_column_int(raw, 0) == 1;
}

} // namespace

// Held rows are searched in memory only while that answers as the statement would: each value
// and text here is asked of both.
TEST(LikePatternTest, ContainsAnswersAsSQLiteLike)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    struct Case {
        QString value;
        QString text;
    };
    const QString nul(QChar(u'\0'));
    const Case cases[] = {
        {"Alien", "lie"}, {"Alien", "ALIEN"}, {"alien", "Alien "}, {"Alien", ""}, {"", ""}, {"", "a"},
        // Only ASCII letters fold.
        {"Élan", "élan"}, {"élan", "ÉLAN"}, {"ÉLAN", "élan"}, {"Straße", "STRASSE"}, {"Straße", "straße"},
        {"ΑΘΗΝΑ", "αθηνα"}, {"İstanbul", "istanbul"}, {"KELVIN", "\u212Aelvin"},
        // The text's pattern characters are plain.
        {"100% sure", "100%"}, {"100x sure", "100%"}, {"a_b", "a_b"}, {"axb", "a_b"}, {"a\\b", "a\\b"},
        {"ab", "a\\b"}, {"a\\\\b", "\\\\"},
        // Characters beyond the first plane, and a NUL, where SQLite's text ends.
        {"Film 🎬 Night", "🎬 n"}, {"Film 🎬", "🎥"}, {"ab" + nul + "cd", "cd"}, {"ab" + nul + "cd", "ab"},
        {nul + "ab", ""}, {"ab" + nul, "b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("'" + c.value + "' contains '" + c.text + "'").toStdString());
        const bool expected = sqliteMatches(db.get(), c.value.toUtf8(), c.text);
        EXPECT_EQ(likeContains(c.value, likeFolded(c.text)), expected);
        EXPECT_EQ(likeContainsUtf8(c.value.toUtf8(), likeFolded(c.text).toUtf8()), expected);
    }
    // Held texts that are not valid UTF-8: an ASCII needle is answered as like answers, another
    // is left to the statement.
    struct Bytes {
        QByteArray value;
        QString text;
        bool answered;
    };
    const Bytes invalid[] = {
        {"ab\x80" "cd", "CD", true}, {"\xC3(x", "(X", true}, {"\xC3\xA9\xA9", "\u00e9", false}, {"\xFF" "ab", "\u00e9", false},
    };
    for (const Bytes &b : invalid) {
        SCOPED_TRACE(QString("bytes '" + QString::fromLatin1(b.value.toHex()) + "' contain '" + b.text + "'").toStdString());
        const std::optional<bool> found = likeContainsUtf8(b.value, likeFolded(b.text).toUtf8());
        ASSERT_EQ(found.has_value(), b.answered);
        if (found) {
            EXPECT_EQ(*found, sqliteMatches(db.get(), b.value, b.text));
        }
    }
}

/*
 * Orders texts by the rules of the current locale and assigns them to lettered list sections using
 * ICU. The locale is the override if one is set, otherwise QLocale(); it is looked up on each
 * call, so a change takes effect at the next one. Letter indexes are cached by locale name and
 * shared between threads, while collators are cached per thread.
 */
#include "platform/foundation/Collation.h"

#include "platform/foundation/Log.h"

#include <QCollator>
#include <QHash>
#include <memory>
#include <mutex>
#include <optional>

#include <unicode/alphaindex.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform {

namespace {

// Guards both localeOverride and letterIndexes. It is not recursive, so code holding it must not
// call Collation::locale().
std::mutex collationMutex;
std::optional<QLocale> localeOverride;

// One index per locale. ICU's immutable index is safe to share between threads.
struct LetterIndex {
    std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index;
    QStringList titles;                 // normal buckets, then "#"
    QList<int> sectionOfBucket;         // bucket number -> position in titles
};
QHash<QString, std::shared_ptr<const LetterIndex>> letterIndexes;

std::shared_ptr<const LetterIndex> buildLetterIndex(const QLocale &locale)
{
    auto result = std::make_shared<LetterIndex>();
    UErrorCode status = U_ZERO_ERROR;
    icu::AlphabeticIndex builder(icu::Locale(locale.name().toUtf8().constData()), status);
    if (U_SUCCESS(status))
        result->index.reset(builder.buildImmutableIndex(status));
    // On failure the result has no index and "#" as its only title. It is cached like any other,
    // so the failure is logged once per locale name.
    if (U_FAILURE(status) || !result->index) {
        logLine(QStringLiteral("Cannot build the letter index for %1: %2")
                    .arg(locale.name(), QString::fromLatin1(u_errorName(status))));
        result->index.reset();
        result->titles << Collation::otherSectionTitle();
        return result;
    }
    // Marks buckets without a letter of their own until the position of "#" is known, which is
    // after all letters are counted. Buckets underflow, A, B, overflow first give -1, 0, 1, -1;
    // with "#" at position 2 they end as 2, 0, 1, 2.
    const int other = -1;
    for (int32_t i = 0; i < result->index->getBucketCount(); ++i) {
        const icu::AlphabeticIndex::Bucket *bucket = result->index->getBucket(i);
        if (bucket && bucket->getLabelType() == U_ALPHAINDEX_NORMAL) {
            std::string label;
            bucket->getLabel().toUTF8String(label);
            result->sectionOfBucket << int(result->titles.size());
            result->titles << QString::fromStdString(label);
        } else {
            result->sectionOfBucket << other;
        }
    }
    const int otherSection = int(result->titles.size());
    for (int &section : result->sectionOfBucket) {
        if (section == other)
            section = otherSection;
    }
    result->titles << Collation::otherSectionTitle();
    return result;
}

std::shared_ptr<const LetterIndex> currentLetterIndex()
{
    // Read before the lock is taken, because locale() locks the same mutex and would deadlock
    // below.
    const QLocale locale = Collation::locale();
    std::lock_guard lock(collationMutex);
    auto it = letterIndexes.find(locale.name());
    if (it == letterIndexes.end())
        it = letterIndexes.insert(locale.name(), buildLetterIndex(locale));
    return *it;
}

// QCollator objects are not shared between threads; each thread keeps its own per setting.
int collate(const QString &a, const QString &b, Qt::CaseSensitivity cs, bool numeric)
{
    struct Cached {
        QString localeName;
        std::optional<QCollator> collator;
    };
    thread_local Cached cache[2][2];
    // Four collators per thread, one for each pair of settings, so alternating between compare()
    // and compareNumeric() does not rebuild them. Only a changed locale name does.
    Cached &entry = cache[cs == Qt::CaseSensitive][numeric];
    const QLocale locale = Collation::locale();
    if (!entry.collator || entry.localeName != locale.name()) {
        entry.collator.emplace(locale);
        entry.collator->setCaseSensitivity(cs);
        entry.collator->setNumericMode(numeric);
        entry.localeName = locale.name();
    }
    const int order = entry.collator->compare(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

int Collation::compare(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    return collate(a, b, cs, false);
}

int Collation::compareNumeric(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    return collate(a, b, cs, true);
}

QLocale Collation::locale()
{
    std::lock_guard lock(collationMutex);
    return localeOverride.value_or(QLocale());
}

void Collation::setLocale(const QLocale &locale)
{
    std::lock_guard lock(collationMutex);
    // No cache needs clearing: indexes are found by locale name, and each thread's collators
    // compare theirs on next use.
    localeOverride = locale;
}

void Collation::resetLocale()
{
    std::lock_guard lock(collationMutex);
    localeOverride.reset();
}

namespace {

int sectionIn(const LetterIndex &letters, const QString &text)
{
    // Without an index "#" is the only title, so its position is 0.
    if (!letters.index)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString name(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    const int32_t bucket = letters.index->getBucketIndex(name, status);
    // Whatever ICU cannot place goes to the last title, "#".
    if (U_FAILURE(status) || bucket < 0 || bucket >= letters.sectionOfBucket.size())
        return int(letters.titles.size()) - 1;
    return letters.sectionOfBucket.at(bucket);
}

} // namespace

// The number matches sectionIndexTitles() only while the locale stays the same between the two
// calls.
int Collation::sectionForText(const QString &text)
{
    return sectionIn(*currentLetterIndex(), text);
}

QString Collation::sectionIndexTitle(const QString &text)
{
    // One look-up of the index per title: lists title thousands at a time.
    const auto letters = currentLetterIndex();
    return letters->titles.value(sectionIn(*letters, text), otherSectionTitle());
}

QStringList Collation::sectionIndexTitles()
{
    return currentLetterIndex()->titles;
}

} // namespace platform

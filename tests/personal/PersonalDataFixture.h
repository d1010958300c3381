/*
 * Provides the shared base for tests of the personal data editor: a known locale, a catalogue
 * answered from members of the test, and helpers that build records and wrap them for the editor.
 * A test sets the public members first, then passes catalogue() to the code it checks.
 */
#pragma once

#include "TestEnvironment.h"

#include "personal/PersonalDataEditorContentProvider.h"
#include "settings/UserDefaultsManager.h"

#include <QLocale>

namespace filvano::test {

// A fresh settings store, English texts, and a catalogue whose largest collection number and
// groups the test sets.
class PersonalDataTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        // The base runs first here and last in TearDown(), so the locale is put back while its
        // environment still stands.
        TestEnvironment::SetUp();
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_previousLocale);
        TestEnvironment::TearDown();
    }

    PersonalDataCatalogue catalogue()
    {
        // Both callbacks capture the fixture and read its members when called, so later changes to
        // them are seen, and the catalogue must not outlive the test.
        return {[this] {
                    ++maxQueries;
                    return largestNumber;
                },
                [this](bool, bool, bool) { return groups; }};
    }

    static CollectionItemPtr record(CollectionItemType type, const QVariantMap &data = {})
    {
        // A kind outside these four looks up an empty class name, so add new kinds here first.
        static const QHash<CollectionItemType, QString> classes = {{CollectionItemType::DiscTitle, QStringLiteral("DiscItem")},
                                                                   {CollectionItemType::Movie, QStringLiteral("MovieItem")},
                                                                   {CollectionItemType::TVSeries, QStringLiteral("SerieItem")},
                                                                   {CollectionItemType::Episode, QStringLiteral("EpisodeItem")}};
        CollectionItemPtr item = CollectionItem::makeRecordOfClass(classes.value(type));
        for (auto it = data.begin(); it != data.end(); ++it)
            item->setDataValue(it.value(), it.key());
        return item;
    }

    static QList<PersonalDataEditorItemContainer> containersOf(const CollectionItemList &items)
    {
        QList<PersonalDataEditorItemContainer> containers;
        for (const CollectionItemPtr &item : items)
            containers.append({item->itemType(), item});
        return containers;
    }

    static platform::SettingsStore &defs() { return UserDefaultsManager::sharedManager().defs(); }

    qint64 largestNumber = 0;
    // Counts how often the largest number was asked for, so a test can check for needless queries.
    int maxQueries = 0;
    QVariantList groups;

private:
    QLocale m_previousLocale;
};

} // namespace filvano::test

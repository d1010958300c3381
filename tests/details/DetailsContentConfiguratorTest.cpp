/*
 * Tests how DetailsContentConfigurator keeps the layout of a details page: an ordered list of
 * sections per item type, and a list of fields per section. Most tests put values into a temporary
 * settings store, load a configurator from it, and compare either its lists or the raw values it
 * saved. The rest cover taking a layout from shown sections, resetting fields, finding a field's
 * default section, and adding the completeness section to older layouts. Stored sections and
 * personal fields are numbers, while general fields are maps with a typeKey.
 */
#include "details/DetailsContentConfigurator.h"
#include "details/PersonalDetailsRows.h"
#include "model/CollectionItem.h"
#include "platform/foundation/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Section = DetailsSectionType::Case;
using Field = GeneralDataFieldType::Base;
using Personal = PersonalDataFieldType::Case;

// The elements are qint64 throughout, so a whole list can be compared with a stored value.
QVariantList ints(std::initializer_list<qint64> values)
{
    QVariantList list;
    for (qint64 value : values)
        list.append(value);
    return list;
}

// The stored form of a general field without an associated value. Remote fields need a second key,
// associatedValueKey, and are written out in full where they occur.
QVariantMap field(const char *typeKey)
{
    return {{QStringLiteral("typeKey"), QString::fromLatin1(typeKey)}};
}

// Each test writes to a store of its own.
class DetailsContentConfiguratorTest : public ::testing::Test {
protected:
    // Declared before m_store, whose initializer asks it for a path. Members are destroyed in
    // reverse order, so the store goes before its folder is removed.
    QTemporaryDir m_dir;
    platform::SettingsStore m_store{m_dir.filePath(QStringLiteral("settings.plist"))};

    // Reads the store as it stands at the call, so a test has to set its values first and call
    // this again to see later changes.
    DetailsContentConfigurator loaded(CollectionItemType itemType)
    {
        DetailsContentConfigurator configurator(itemType, m_store);
        configurator.loadConfiguration();
        return configurator;
    }
    // Reads the store directly, past the configurator, to check the saved form itself.
    QVariant stored(const char *key) const { return m_store.value(QLatin1String(key)); }
};

TEST_F(DetailsContentConfiguratorTest, NothingStoredGivesTheFactoryLayout)
{
    DetailsContentConfigurator movie = loaded(CollectionItemType::Movie);
    EXPECT_EQ(movie.sectionsTypes(), DetailsSectionType::defaultSectionsTypes(CollectionItemType::Movie));
    EXPECT_EQ(movie.fieldsTypesGeneralInSection().value(Section::details).size(), 10);
    EXPECT_EQ(movie.fieldsTypesPersonalInSection().value(Section::personalData).size(), 16);
    // The key ends in the number of the item type, 4 for a movie. A field list's key adds the
    // section number, so details, section 3, gives -4-3.
    EXPECT_EQ(movie.sectionsTypesDefaultsKey(), QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-4"));
    EXPECT_EQ(movie.fieldsTypesDefaultsKey(Section::details),
              QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-4-3"));
}

TEST_F(DetailsContentConfiguratorTest, StoredListsAreReadAsFarAsTheyNameSomething)
{
    // 99 names no section and is dropped, while the repeated 3 is kept twice. What remains is top
    // view, completeness, details, details and personal data, in the stored order.
    m_store.setValue(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-1"), ints({0, 14, 3, 99, 3, 13}));
    // A field a newer version wrote is dropped with the rest kept.
    m_store.setValue(QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-1-3"),
                     QVariantList{field("genres"), field("noSuchField"), field("barcode"),
                                  QVariantMap{{QStringLiteral("typeKey"), QStringLiteral("remote")},
                                              {QStringLiteral("associatedValueKey"), QStringLiteral("ofdb")}}});
    // A text where a list belongs: the section takes its defaults.
    m_store.setValue(QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-1-14"), QStringLiteral("damaged"));
    // 40 names no personal field and is dropped; 2 and 4 are read as rating and notes.
    m_store.setValue(QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-1-13"), ints({2, 40, 4}));

    DetailsContentConfigurator disc = loaded(CollectionItemType::DiscTitle);
    EXPECT_EQ(disc.sectionsTypes(), QList<DetailsSectionType>({Section::topView, Section::completeness, Section::details,
                                                               Section::details, Section::personalData}));
    EXPECT_EQ(disc.fieldsTypesGeneral(Section::details),
              QList<GeneralDataFieldType>({Field::genres, Field::barcode, GeneralDataFieldType::remote(QStringLiteral("ofdb"))}));
    EXPECT_EQ(disc.fieldsTypesGeneral(Section::completeness), QList<GeneralDataFieldType>({Field::completeness}));
    EXPECT_EQ(disc.fieldsTypesPersonal(Section::personalData), QList<PersonalDataFieldType>({Personal::rating, Personal::notes}));

    // A list with an element of another type counts as not stored.
    m_store.setValue(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-4"),
                     QVariantList{qint64(0), QStringLiteral("3")});
    EXPECT_EQ(loaded(CollectionItemType::Movie).sectionsTypes(), DetailsSectionType::defaultSectionsTypes(CollectionItemType::Movie));
    // An empty stored list stays empty.
    m_store.setValue(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-4"), QVariantList());
    EXPECT_TRUE(loaded(CollectionItemType::Movie).sectionsTypes().isEmpty());
}

TEST_F(DetailsContentConfiguratorTest, SavingWritesOnlyTheListedSections)
{
    const QVariantList storedDescription{field("description"), field("tagline")};
    // Section 5 is the description. It is taken out of the layout before saving, so this stored
    // list must come through unchanged instead of being overwritten or removed.
    m_store.setValue(QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-4-5"), storedDescription);
    DetailsContentConfigurator movie = loaded(CollectionItemType::Movie);
    QList<DetailsSectionType> sections = movie.sectionsTypes();
    sections.removeAll(DetailsSectionType(Section::description));
    movie.setSectionsTypes(sections);
    movie.setFieldsTypesGeneral(Section::details, {Field::director, GeneralDataFieldType::remote(QStringLiteral("imdb"))});
    movie.setFieldsTypesPersonal(Section::personalData, {Personal::notes, Personal::purchased});
    movie.saveConfiguration();

    // The movie's default order without 5. A change to the default sections therefore has to be
    // made here too.
    EXPECT_EQ(stored("DetailsContentConfiguratorSectionsTypesDefaultsKey-4"), ints({0, 14, 2, 10, 13, 3, 4, 7, 11, 12, 1}));
    EXPECT_EQ(stored("DetailsContentConfiguratorFieldsTypesDefaultsKey-4-5"), storedDescription);
    EXPECT_EQ(stored("DetailsContentConfiguratorFieldsTypesDefaultsKey-4-3"),
              QVariant(QVariantList{field("director"),
                                    QVariantMap{{QStringLiteral("typeKey"), QStringLiteral("remote")},
                                                {QStringLiteral("associatedValueKey"), QStringLiteral("imdb")}}}));
    // Notes and purchased are stored by number, 4 and 21, in the order they were set.
    EXPECT_EQ(stored("DetailsContentConfiguratorFieldsTypesDefaultsKey-4-13"), ints({4, 21}));

    // Another configurator reads what was saved.
    DetailsContentConfigurator again = loaded(CollectionItemType::Movie);
    EXPECT_EQ(again.sectionsTypes(), sections);
    EXPECT_EQ(again.fieldsTypesGeneral(Section::details),
              QList<GeneralDataFieldType>({Field::director, GeneralDataFieldType::remote(QStringLiteral("imdb"))}));
}

TEST_F(DetailsContentConfiguratorTest, ApplyTakesTheShownSectionsAndResetKeepsTheirOrder)
{
    DetailsContentConfigurator movie = loaded(CollectionItemType::Movie);
    // The return type is spelled out because the rows of both lambdas share one list; without it
    // each lambda would return a pointer to its own row type.
    auto general = [](GeneralDataFieldType type) -> DetailsSectionRowPtr {
        return std::make_shared<DetailsRow<GeneralDataFieldType>>(type);
    };
    auto personal = [](PersonalDataFieldType type) -> DetailsSectionRowPtr {
        return std::make_shared<DetailsRow<PersonalDataFieldType>>(type);
    };
    // The details section mixes both kinds of row on purpose. apply() takes the general fields
    // genres and ofdb from it and leaves the personal notes row out.
    const QList<DetailsSectionPtr> shown{
        std::make_shared<DetailsSection>(Section::details, QString(), QList<DetailsSectionRowPtr>{general(Field::genres), personal(Personal::notes), general(GeneralDataFieldType::remote(QStringLiteral("ofdb")))}),
        std::make_shared<DetailsSection>(Section::personalData, QString(), QList<DetailsSectionRowPtr>{personal(Personal::rating)}),
        // A list section keeps its configured fields whatever its rows.
        std::make_shared<DetailsSection>(Section::persons, QString(), QList<DetailsSectionRowPtr>{general(Field::person)}),
    };
    movie.apply(shown);
    EXPECT_EQ(movie.sectionsTypes(), QList<DetailsSectionType>({Section::details, Section::personalData, Section::persons}));
    EXPECT_EQ(movie.fieldsTypesGeneral(Section::details),
              QList<GeneralDataFieldType>({Field::genres, GeneralDataFieldType::remote(QStringLiteral("ofdb"))}));
    EXPECT_EQ(movie.fieldsTypesPersonal(Section::personalData), QList<PersonalDataFieldType>({Personal::rating}));
    // The persons section was shown with a person row, yet its field list stays empty: the row is
    // not taken over as a configured field.
    EXPECT_TRUE(movie.fieldsTypesGeneral(Section::persons).isEmpty());

    // Brings the field lists back to their 10 and 16 defaults, but the three sections set by
    // apply() stay as they are and do not return to the factory order.
    movie.resetFieldsTypesToDefaults();
    EXPECT_EQ(movie.sectionsTypes(), QList<DetailsSectionType>({Section::details, Section::personalData, Section::persons}));
    EXPECT_EQ(movie.fieldsTypesGeneral(Section::details).size(), 10);
    EXPECT_EQ(movie.fieldsTypesPersonal(Section::personalData).size(), 16);
    EXPECT_FALSE(m_store.contains(movie.sectionsTypesDefaultsKey())); // nothing written
}

TEST_F(DetailsContentConfiguratorTest, DefaultSectionsOfFields)
{
    // Goes through the item types by number; the cast does no range check, so the bounds have to
    // match the enum.
    for (int raw = 1; raw <= 4; ++raw) {
        const DetailsContentConfigurator configurator(static_cast<CollectionItemType>(raw), m_store);
        EXPECT_EQ(configurator.defaultSectionType(GeneralDataFieldType(Field::director)), DetailsSectionType(Section::details)) << raw;
        // The result tests as false when a field has no default section, as for remote and person
        // fields with these four item types.
        EXPECT_FALSE(configurator.defaultSectionType(GeneralDataFieldType::remote(QStringLiteral("imdb"))));
        EXPECT_FALSE(configurator.defaultSectionType(GeneralDataFieldType(Field::person)));
    }
    // The answer depends on the item type: the parental rating belongs to the country details of
    // series and movies, and has no default section on a disc title. The personal field lent
    // differs in the same way between disc titles and episodes.
    const GeneralDataFieldType rating(Field::countryParentalRating);
    EXPECT_EQ(DetailsContentConfigurator(CollectionItemType::TVSeries, m_store).defaultSectionType(rating),
              DetailsSectionType(Section::detailsCountry));
    EXPECT_EQ(DetailsContentConfigurator(CollectionItemType::Movie, m_store).defaultSectionType(rating),
              DetailsSectionType(Section::detailsCountry));
    EXPECT_FALSE(DetailsContentConfigurator(CollectionItemType::DiscTitle, m_store).defaultSectionType(rating));
    EXPECT_EQ(DetailsContentConfigurator(CollectionItemType::DiscTitle, m_store).defaultSectionType(Personal::lent),
              DetailsSectionType(Section::personalData));
    EXPECT_FALSE(DetailsContentConfigurator(CollectionItemType::Episode, m_store).defaultSectionType(Personal::lent));
}

TEST_F(DetailsContentConfiguratorTest, CompletenessIsAddedToOlderLayouts)
{
    // One row per item type, with the stored section list before and after the update. Section 14
    // goes right after a leading 0, as in 0, 14, 2, 13, 3, or to the front when there is no 0. A
    // stored empty list counts as a layout and becomes just 14, while a list that already holds 14
    // keeps it where it is.
    struct Case {
        CollectionItemType itemType;
        std::optional<QVariantList> before;
        std::optional<QVariantList> after;
    };
    const Case table[] = {
        {CollectionItemType::DiscTitle, ints({0, 2, 13, 3}), ints({0, 14, 2, 13, 3})},
        {CollectionItemType::Movie, ints({3, 5}), ints({14, 3, 5})},
        {CollectionItemType::TVSeries, QVariantList(), ints({14})},
        {CollectionItemType::Episode, ints({0, 3, 14}), ints({0, 3, 14})},
    };
    for (const Case &c : table) {
        const DetailsContentConfigurator configurator(c.itemType, m_store);
        if (c.before)
            m_store.setValue(configurator.sectionsTypesDefaultsKey(), *c.before);
    }
    // A single call has to update the layouts of all four item types, so the whole table is stored
    // first and checked afterwards.
    DetailsContentConfigurator::updateDetailsCompletenessSettings(m_store);
    for (const Case &c : table) {
        SCOPED_TRACE(static_cast<int>(c.itemType));
        const DetailsContentConfigurator configurator(c.itemType, m_store);
        EXPECT_EQ(m_store.value(configurator.sectionsTypesDefaultsKey()), QVariant(*c.after));
        // The field list for the new section is expected only where the layout changed; the
        // episode layout held 14 already and must gain no entry.
        const QVariant completenessFields = m_store.value(configurator.fieldsTypesDefaultsKey(Section::completeness));
        if (*c.before == *c.after)
            EXPECT_FALSE(completenessFields.isValid()); // nothing written
        else
            EXPECT_EQ(completenessFields, QVariant(QVariantList{field("completeness")}));
    }
    // Without a stored layout nothing is written: the defaults hold the section already.
    m_store.removeValue(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-1"));
    // Called for one item type whose layout was just removed, in contrast to the stored empty list
    // above, which does receive the section.
    DetailsContentConfigurator(CollectionItemType::DiscTitle, m_store).ensureCompletenessSection();
    EXPECT_FALSE(m_store.contains(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-1")));
}

} // namespace

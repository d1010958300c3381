// Batch edit of many marked titles in the personal-data editor: building all 18 rows from the
// titles, then writing one edited field and next collection numbers back. Run by hand:
//   build/bench/bench_PersonalDataBatchEdit [titles] [runs]
#include "database/CatalogueProcessSettings.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "personal/PersonalDataEditorContentProvider.h"
#include "personal/PersonalDataEditorContentProviderHelper.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    // Locale objects made by default from here on use en_US, so formatted numbers and dates do not
    // depend on the machine's own setting.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    catalogue_generator::TemporaryDataRoot root;
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    CollectionItemList items;
    QList<PersonalDataEditorItemContainer> containers;
    // Each disc goes into both lists: the rows are built from the containers, and the edits are
    // later written through the items, to the same titles.
    for (int i = 0; i < count; ++i) {
        auto disc = catalogue_generator::generatedDisc(i);
        // Numbers run from 1 to count without repeats, so the largest is count, the very answer
        // the catalogue below gives.
        disc->setCollectionNumber(qint64(i + 1));
        // Seven different texts take turns, so titles 0 and 7 share "Notes 0" while neighbours
        // differ.
        disc->setNotes(QStringLiteral("Notes %1").arg(i % 7));
        items.append(disc);
        containers.append({CollectionItemType::DiscTitle, disc});
    }
    // The largest stored number is one lookup; a fixed answer keeps the figure about the editor.
    const PersonalDataCatalogue catalogue{[count] { return qint64(count); }, [](bool, bool, bool) { return QVariantList(); }};
    const QList<PersonalDataFieldType> fields = PersonalDataEditorContentProviderHelper::allPersonalDataFieldTypes();

    std::printf("%d marked disc titles\n", count);
    catalogue_generator::measure("build all rows", runs, [&] {
        // A new provider for each run, so that no run starts with the rows of the last.
        PersonalDataEditorContentProvider provider(catalogue);
        provider.updateSectionsModels(containers, fields, false, false, std::nullopt);
        return qint64(provider.allPersonalDataEditorModels().size());
    });

    // This provider is filled outside the timing and keeps its edited rows through all the
    // write-back runs.
    PersonalDataEditorContentProvider provider(catalogue);
    provider.updateSectionsModels(containers, fields, false, false, std::nullopt);
    for (const auto &row : provider.allPersonalDataEditorModels()) {
        if (row->personalDataFieldType() == PersonalDataFieldType::Case::rating)
            row->dataModelsContainer()->updatePersonalDataFieldModel(
                AnyPersonalDataFieldModel(PersonalDataFieldModel<QVariant>{qint64(8), QStringLiteral("8.0"), std::nullopt}));
        // The cast gives null for a row whose option container is of another type, so only rows
        // with a collection number option are switched to the next number.
        if (auto option = typedOptionContainer<CollectionNumberOption>(row->dataOptionContainer()))
            option->setOption(CollectionNumberOption::CollectionNumberOptionNextNumber);
    }
    // The same titles are written in each run, so later runs overwrite the values of the first.
    // The catalogue goes on answering count as the largest number, whatever the earlier runs have
    // written.
    catalogue_generator::measure("write back rating and next numbers", runs, [&] {
        provider.fillCollectionItems(items, false, {});
        return qint64(items.size());
    });
    return 0;
}

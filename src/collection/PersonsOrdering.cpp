/*
 * Rebuilds a persons list in a new sort order and formats the text of one row. The given sections
 * are flattened into one list, that list is sorted stably, and the persons are then dealt out into
 * newly titled sections, so the order inside a section is simply the order of the sorted list.
 * Section titles are sorted separately at the end. The input is only read, and no state is kept
 * between calls.
 */
#include "collection/PersonsOrdering.h"

#include "platform/foundation/Collation.h"

#include <algorithm>

namespace {

int localizedCompare(const QString &a, const QString &b)
{
    return platform::Collation::compare(a, b, Qt::CaseSensitive);
}

// Persons of the listed sections first, so the flattened order is stable for a given input;
// titles missing from "sections" still give their persons.
QList<PersonModel> flattened(const PersonsContent &content)
{
    QList<PersonModel> all;
    for (const QString &title : content.sections)
        all += content.persons.value(title);
    // These persons come last, in the hash's own iteration order, which Qt leaves undefined.
    for (auto it = content.persons.cbegin(); it != content.persons.cend(); ++it) {
        if (!content.sections.contains(it.key()))
            all += it.value();
    }
    return all;
}

QString sectionTitle(const PersonModel &person, int sortOption)
{
    switch (sortOption) {
    case PersonsOrdering::ByName:
        return platform::Collation::sectionIndexTitle(person.lastName());
    case PersonsOrdering::ByCredits:
        return platform::Collation::otherSectionTitle();
    // An unknown option skips both sorts as well, so its single section keeps the flattened order.
    default:
        return QString(QLatin1String(""));
    }
}

} // namespace

PersonsContent PersonsOrdering::orderByLastNameWithPersonsByNames(const PersonsContent &personsByNames,
                                                                  int sortOption, bool ascending)
{
    QList<PersonModel> persons = flattened(personsByNames);
    if (sortOption == ByName) {
        std::stable_sort(persons.begin(), persons.end(), [ascending](const PersonModel &a, const PersonModel &b) {
            const int order = localizedCompare(a.lastName(), b.lastName());
            // Descending tests order > 0 instead of negating the ascending test, so equal names
            // compare false both ways, as a strict ordering requires, and keep their input order.
            return ascending ? order < 0 : order > 0;
        });
    } else if (sortOption == ByCredits) {
        std::stable_sort(persons.begin(), persons.end(), [ascending](const PersonModel &a, const PersonModel &b) {
            // The direction applies to the counts only. Descending, Adam 3, Cole 5 and Berg 5
            // become Berg, Cole, Adam: the tie at 5 still runs upwards by name.
            if (a.count() != b.count())
                return ascending ? a.count() < b.count() : a.count() > b.count();
            return localizedCompare(a.lastName(), b.lastName()) < 0;
        });
    }

    PersonsContent result;
    for (const PersonModel &person : std::as_const(persons)) {
        const QString title = sectionTitle(person, sortOption);
        auto it = result.persons.find(title);
        if (it == result.persons.end()) {
            it = result.persons.insert(title, {});
            result.sections << title;
        }
        it->append(person);
    }
    std::sort(result.sections.begin(), result.sections.end(), [ascending](const QString &a, const QString &b) {
        const int order = localizedCompare(a, b);
        return ascending ? order < 0 : order > 0;
    });
    return result;
}

platform::AttributedString PersonsOrdering::attributedLastNameWithPerson(const PersonModel &person, const QFont &font,
                                                                         bool displayPersonsFirstLastName)
{
    platform::AttributedString text;
    if (displayPersonsFirstLastName) {
        // The space is added together with the first part, so a one-word name gets no stray space.
        if (!person.firstName().isEmpty())
            text.append(person.firstName() + QLatin1Char(' '));
        text.append(person.lastName(), font);
    } else {
        text.append(person.lastName(), font);
        if (!person.firstName().isEmpty())
            text.append(QLatin1Char(' ') + person.firstName());
    }
    return text;
}

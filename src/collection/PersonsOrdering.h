#pragma once

#include "collection/PersonsContent.h"
#include "platform/views/AttributedString.h"

#include <QFont>

// The persons browser's last-name view of a persons list: reordering and re-sectioning by last
// name, and the row text with the last name in bold.
class PersonsOrdering {
public:
    enum SortOption { ByName = 0, ByCredits = 1 };

    // A new content holding every person of `personsByNames`, sorted stably by last name
    // (option 0) or by credits with last names breaking ties (option 1), in sections of the
    // current locale's letter index of the last name (option 0), "#" (option 1), or one section
    // with the empty title (any other option). Section titles are sorted by the locale's
    // comparison in the given direction.
    static PersonsContent orderByLastNameWithPersonsByNames(const PersonsContent &personsByNames,
                                                            int sortOption, bool ascending);

    // The row text: with `displayPersonsFirstLastName` the first part, a space and the last name
    // in `font`; otherwise the last name in `font`, a space and the first part. A one-word name
    // gives the word alone.
    static platform::AttributedString attributedLastNameWithPerson(const PersonModel &person, const QFont &font,
                                                                   bool displayPersonsFirstLastName);
};

/*
 * Fills in what the general image contribution screen leaves open for a poster: its sections,
 * language choices, picture check, kept size and parameters. The section list is set before the
 * base class finishes loading, and the section methods consult it to tell the confirmation from
 * the language list. A chosen language passes through setChosenValue into m_languageCode, which
 * chosenValue shows again and contributionParameters hands on.
 */
#include "contribution-ui/ContributionPosterViewController.h"

#include "contribution-ui/ContributionImageChecks.h"
#include "contribution/model/ContributionLookups.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Localization.h"
#include "settings/ImageResize.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

ContributionPosterViewController::ContributionPosterViewController(QObject *parent)
    : ContributionImageViewController(QSizeF(100, 140), "Poster", parent)
{
}

void ContributionPosterViewController::viewDidLoad()
{
    // Set before the base call because sectionCount() reads this list; until then it reports 0
    // sections.
    m_sectionTypes = {SectionType::movieTheatrePosterConfirmation, SectionType::language};
    ContributionImageViewController::viewDidLoad();
}

const ContributionSelectRowModels &ContributionPosterViewController::languagesModels()
{
    // Built on the first call and then kept, so names localized at that moment stay for the life
    // of the screen.
    if (!m_languagesModels) {
        // "Neutral" carries the real code "neu", so choosing it counts as a complete choice,
        // unlike choosing nothing.
        ContributionSelectRowModels rows{ContributionRowModel::make(platform::localized(QStringLiteral("Neutral")), QStringLiteral("neu"))};
        for (const QVariant &entry : ContributionLookups::shared().getAllLanguagesWithCodes()) {
            const QVariantMap language = entry.toMap();
            const QVariant code = language.value(QStringLiteral("code"));
            const QVariant name = language.value(QStringLiteral("name_localized"));
            // An entry without a code or a name is left out. The code is passed on as it came, and
            // choicesInSection later decides whether it can be chosen.
            if (code.isValid() && !code.isNull() && name.isValid() && !name.isNull())
                rows.append(ContributionRowModel::make(name.toString(), code));
        }
        m_languagesModels = rows;
    }
    return *m_languagesModels;
}

bool ContributionPosterViewController::isConfirmationSection(int section) const
{
    // A position outside the list falls back to language: 0 gives true, while 1, -1 and 5 give
    // false.
    return m_sectionTypes.value(section, SectionType::language) == SectionType::movieTheatrePosterConfirmation;
}

QString ContributionPosterViewController::confirmationText() const
{
    // Without a collection item this is false, so the wording for an official poster or artwork is
    // used.
    const bool movie = collectionItem() && collectionItem()->itemType() == CollectionItemType::Movie;
    return platform::localized(movie ? QStringLiteral("The poster I supplied is a movie theatre poster, and not a DVD cover.")
                                     : QStringLiteral("The poster I supplied is an official poster, or artwork, and not a DVD cover."));
}

QList<ContributionImageViewController::Choice> ContributionPosterViewController::choicesInSection(int section)
{
    QList<Choice> choices;
    if (isConfirmationSection(section))
        return choices;
    for (const ContributionSelectRowModelPtr &row : languagesModels()) {
        const QVariant value = row->value();
        // Only a text value can be chosen.
        choices.append({row->title(), value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt});
    }
    return choices;
}

std::optional<QString> ContributionPosterViewController::chosenValue(int section) const
{
    return isConfirmationSection(section) ? std::nullopt : m_languageCode;
}

void ContributionPosterViewController::setChosenValue(int section, const std::optional<QString> &value)
{
    // The confirmation has no text value, so a value for its section is dropped. No value for the
    // language section clears the code, and choicesComplete() turns false.
    if (!isConfirmationSection(section))
        m_languageCode = value;
}

std::optional<QString> ContributionPosterViewController::problemWith(const QImage &picture) const
{
    // Only the width and height in pixels are judged, not what the picture shows.
    return ContributionImageChecks::posterProblem(picture.size());
}

QImage ContributionPosterViewController::keptImage(const QImage &picture) const
{
    return ImageResize::resizedImageForDPI(picture, 300);
}

QVariantMap ContributionPosterViewController::contributionParameters() const
{
    const bool movie = collectionItem() && collectionItem()->itemType() == CollectionItemType::Movie;
    QVariantMap params{{QStringLiteral("type"), movie ? QStringLiteral("MoviePoster") : QStringLiteral("SeriesPoster")}};
    // Without a language the key is absent rather than empty; "Neutral" sends "neu".
    if (m_languageCode)
        params.insert(QStringLiteral("languagecode"), *m_languageCode);
    return params;
}

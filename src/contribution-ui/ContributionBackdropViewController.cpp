/*
 * Answers the questions the base image screen asks about a backdrop: its sections, their choices,
 * the picture's fitness and the parameters to send. A section number is turned into a section type
 * through m_sectionTypes, and the type decides which container list and which stored choice apply.
 * Choices travel to and from the base class as service names, while this class stores the whole
 * container. contributionParameters() finally reads the stored choices.
 */
#include "contribution-ui/ContributionBackdropViewController.h"

#include "contribution-ui/ContributionImageChecks.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"

#include <QVariantMap>

namespace {

// A backdrop is 16:9; the button shows it at that shape.
const QSizeF backdropButtonSize(240, 135);

} // namespace

ContributionBackdropViewController::ContributionBackdropViewController(QObject *parent)
    : ContributionImageViewController(backdropButtonSize, "Backdrop", parent)
{
}

void ContributionBackdropViewController::viewDidLoad()
{
    // Set before the base class loads, because the section count and the kind of a section are
    // read from this list.
    m_sectionTypes = {SectionType::content, SectionType::alignment, SectionType::artworkConfirmation};
    ContributionImageViewController::viewDidLoad();
}

const QList<ContributionBackdropViewController::DataContainer> &ContributionBackdropViewController::contentDataContainers()
{
    // The texts are localized on first use and then kept, so the returned reference stays valid
    // for the controller's lifetime.
    if (!m_contentDataContainers)
        m_contentDataContainers = QList<DataContainer>{{platform::localized(QStringLiteral("Screen Capture")), QStringLiteral("ScreenCapture")},
                                                       {platform::localized(QStringLiteral("Artwork")), QStringLiteral("ArtWork")}};
    return *m_contentDataContainers;
}

const QList<ContributionBackdropViewController::DataContainer> &ContributionBackdropViewController::alignmentDataContainers()
{
    if (!m_alignmentDataContainers)
        m_alignmentDataContainers = QList<DataContainer>{{platform::localized(QStringLiteral("Full Screen")), QStringLiteral("Full")},
                                                         {platform::localized(QStringLiteral("Right Aligned")), QStringLiteral("Right")},
                                                         {platform::localized(QStringLiteral("Left Aligned")), QStringLiteral("Left")}};
    return *m_alignmentDataContainers;
}

const QList<QSize> &ContributionBackdropViewController::backdropSizes()
{
    if (!m_backdropSizes)
        m_backdropSizes = ContributionImageChecks::backdropSizes();
    return *m_backdropSizes;
}

bool ContributionBackdropViewController::isConfirmationSection(int section) const
{
    // An unknown section falls back to content here and so does not count as a confirmation.
    return m_sectionTypes.value(section, SectionType::content) == SectionType::artworkConfirmation;
}

QString ContributionBackdropViewController::confirmationText() const
{
    return platform::localized(QStringLiteral("The backdrop I supplied does not contain text which does not make the artwork."));
}

const QList<ContributionBackdropViewController::DataContainer> *ContributionBackdropViewController::containersOf(int section)
{
    // The fallback is the confirmation type, which leads to null, so a section outside the list
    // has no choices.
    switch (m_sectionTypes.value(section, SectionType::artworkConfirmation)) {
    case SectionType::content:
        return &contentDataContainers();
    case SectionType::alignment:
        return &alignmentDataContainers();
    case SectionType::artworkConfirmation:
        break;
    }
    return nullptr;
}

QList<ContributionImageViewController::Choice> ContributionBackdropViewController::choicesInSection(int section)
{
    QList<Choice> choices;
    if (const QList<DataContainer> *containers = containersOf(section))
        for (const DataContainer &container : *containers)
            choices.append({container.name, container.serviceName});
    return choices;
}

std::optional<QString> ContributionBackdropViewController::chosenValue(int section) const
{
    const SectionType type = m_sectionTypes.value(section, SectionType::artworkConfirmation);
    // The confirmation type also lands on the alignment choice here, which is why the next check
    // tests the type as well as the value.
    const std::optional<DataContainer> &chosen = type == SectionType::content ? m_contentDataContainer : m_alignmentDataContainer;
    if (type == SectionType::artworkConfirmation || !chosen)
        return std::nullopt;
    return chosen->serviceName;
}

void ContributionBackdropViewController::setChosenValue(int section, const std::optional<QString> &value)
{
    const QList<DataContainer> *containers = containersOf(section);
    if (!containers)
        return;
    // Stays empty when no value is given or no service name matches, so the assignment below then
    // clears the earlier choice. "Right" in section 1 finds the container for right alignment and
    // stores it.
    std::optional<DataContainer> chosen;
    for (const DataContainer &container : *containers)
        if (value && container.serviceName == *value)
            chosen = container;
    // The section number is known to be in the list here, since containersOf() gave a list for it.
    if (m_sectionTypes.value(section) == SectionType::content)
        m_contentDataContainer = chosen;
    else
        m_alignmentDataContainer = chosen;
}

std::optional<QString> ContributionBackdropViewController::problemWith(const QImage &picture) const
{
    return ContributionImageChecks::backdropProblem(picture.size());
}

QSizeF ContributionBackdropViewController::thumbnailSize() const
{
    // Before the button exists or has been laid out, the fixed 240 by 135 stands in.
    const QSizeF frame = backdropButton() ? backdropButton()->frame().size() : QSizeF();
    return frame.isEmpty() ? backdropButtonSize : frame;
}

QVariantMap ContributionBackdropViewController::contributionParameters() const
{
    // Without a collection item, or with one of another type than Movie, the type sent is
    // "SeriesBackdrop".
    const bool movie = collectionItem() && collectionItem()->itemType() == CollectionItemType::Movie;
    QVariantMap params{{QStringLiteral("type"), movie ? QStringLiteral("MovieBackdrop") : QStringLiteral("SeriesBackdrop")}};
    if (m_contentDataContainer)
        params.insert(QStringLiteral("subtype"), m_contentDataContainer->serviceName);
    if (m_alignmentDataContainer)
        params.insert(QStringLiteral("alignment"), m_alignmentDataContainer->serviceName);
    return params;
}

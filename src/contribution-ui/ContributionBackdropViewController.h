/*
 * Declares the image screen for backdrops as a set of answers to the base class's hooks.
 * m_sectionTypes maps section numbers to kinds, the two chosen containers hold the user's picks,
 * and the container and size lists are filled when first asked for. The named accessors such as
 * backdrop() pass on what the base class holds.
 */
#pragma once

#include "contribution-ui/ContributionImageViewController.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// A backdrop of a movie or a TV series: a picture of one of three exact sizes, sent as picked,
// with its kind of content and alignment, confirmed to carry no text outside the artwork.
class ContributionBackdropViewController : public ContributionImageViewController {
    Q_OBJECT
public:
    // The fixed numbers match the order in which viewDidLoad() lists the sections; content being 0
    // also makes it what a default-constructed value means.
    enum class SectionType { content = 0, alignment = 1, artworkConfirmation = 2 };
    // A shown text and the value the service takes; the same choice when the values are equal.
    struct DataContainer {
        QString name;
        QString serviceName;
        bool operator==(const DataContainer &other) const { return serviceName == other.serviceName; }
    };
    static inline const QString storyboardIdentifier = QStringLiteral("ContributionBackdropViewControllerStoryboardIdentifier");

    explicit ContributionBackdropViewController(QObject *parent = nullptr);

    platform::Button *backdropButton() const { return pictureButton(); }
    platform::Button *backdropRemoveButton() const { return removeButton(); }
    platform::Label *backdropLabel() const { return captionLabel(); }
    const QList<SectionType> &sectionTypes() const { return m_sectionTypes; }
    const std::optional<QImage> &backdrop() const { return image(); }
    const std::optional<DataContainer> &contentDataContainer() const { return m_contentDataContainer; }
    const std::optional<DataContainer> &alignmentDataContainer() const { return m_alignmentDataContainer; }
    bool artworkConfirmed() const { return isConfirmed(); }
    // Not const, because the first call fills the list.
    const QList<DataContainer> &contentDataContainers();
    const QList<DataContainer> &alignmentDataContainers();
    const QList<QSize> &backdropSizes();

protected:
    void viewDidLoad() override;

    int sectionCount() const override { return int(m_sectionTypes.size()); }
    bool isConfirmationSection(int section) const override;
    QString confirmationText() const override;
    QList<Choice> choicesInSection(int section) override;
    std::optional<QString> chosenValue(int section) const override;
    void setChosenValue(int section, const std::optional<QString> &value) override;
    // Both picks are needed; the confirmation is not counted here.
    bool choicesComplete() const override { return m_contentDataContainer && m_alignmentDataContainer; }
    std::optional<QString> problemWith(const QImage &picture) const override;
    // Returned unscaled, since the picture must keep the exact size that problemWith() checked.
    QImage keptImage(const QImage &picture) const override { return picture; }
    QSizeF thumbnailSize() const override;
    QVariantMap contributionParameters() const override;

private:
    // Null for the confirmation section and for a section number outside the list.
    const QList<DataContainer> *containersOf(int section);

    // Empty until viewDidLoad(), so sectionCount() is 0 before then.
    QList<SectionType> m_sectionTypes;
    // Empty until the user has chosen; setChosenValue() can empty it again.
    std::optional<DataContainer> m_contentDataContainer;
    std::optional<DataContainer> m_alignmentDataContainer;
    std::optional<QList<DataContainer>> m_contentDataContainers;
    std::optional<QList<DataContainer>> m_alignmentDataContainers;
    std::optional<QList<QSize>> m_backdropSizes;
};

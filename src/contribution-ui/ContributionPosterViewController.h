#pragma once

#include "contribution-ui/ContributionImageViewController.h"
#include "contribution/model/ContributionRowModel.h"

#include <QList>
#include <QString>
#include <optional>

// A poster of a movie or a TV series: at least 500 pixels high with a poster's shape, confirmed
// as a real poster and not a disc cover, with its language ("Neutral" for none).
class ContributionPosterViewController : public ContributionImageViewController {
    Q_OBJECT
public:
    enum class SectionType { movieTheatrePosterConfirmation = 0, language = 1 };
    static inline const QString storyboardIdentifier = QStringLiteral("ContributionPosterViewControllerStoryboardIdentifier");

    explicit ContributionPosterViewController(QObject *parent = nullptr);

    platform::Button *posterButton() const { return pictureButton(); }
    platform::Button *posterRemoveButton() const { return removeButton(); }
    platform::Label *posterLabel() const { return captionLabel(); }
    const QList<SectionType> &sectionTypes() const { return m_sectionTypes; }
    const std::optional<QImage> &poster() const { return image(); }
    bool movieTheatrePosterConfirmed() const { return isConfirmed(); }
    const std::optional<QString> &languageCode() const { return m_languageCode; }
    // "Neutral" first, then the catalogue's languages with a code, by their shown names.
    const ContributionSelectRowModels &languagesModels();

protected:
    void viewDidLoad() override;

    int sectionCount() const override { return int(m_sectionTypes.size()); }
    bool isConfirmationSection(int section) const override;
    QString confirmationText() const override;
    QList<Choice> choicesInSection(int section) override;
    std::optional<QString> chosenValue(int section) const override;
    void setChosenValue(int section, const std::optional<QString> &value) override;
    bool choicesComplete() const override { return m_languageCode.has_value(); }
    std::optional<QString> problemWith(const QImage &picture) const override;
    QImage keptImage(const QImage &picture) const override;
    QSizeF thumbnailSize() const override { return QSizeF(100, 140); }
    QVariantMap contributionParameters() const override;

private:
    QList<SectionType> m_sectionTypes;
    std::optional<QString> m_languageCode;
    std::optional<ContributionSelectRowModels> m_languagesModels;
};

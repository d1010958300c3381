/*
 * Declares a table screen that acts as data source and delegate of its own table and takes the
 * number of sections from a list of section kinds. The chosen rating and the two flags are plain
 * members held beside the views, so the read accessors give them without asking a switch. The row
 * and switches are only watched through guarded pointers, which do not keep them alive.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution/model/ContributionRowModel.h"
#include "platform/views/Switch.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <optional>

// The parental rating of a title in its rating country, with an optional description and, for
// a disc title whose country rates TV series on a scale of their own, the series flag.
class ContributionParentalRatingViewController : public BaseContributionViewController,
                                                 public platform::TableViewDataSource,
                                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    // These numbers name kinds, not table positions. With the kinds type, values and description
    // listed, description stands at position 2 although its number is 3.
    enum class SectionType { type = 0, values = 1, adult = 2, description = 3 };

    explicit ContributionParentalRatingViewController(QObject *parent = nullptr);
    ~ContributionParentalRatingViewController() override;

    // No value and an empty list are different answers here, so test the optional before reading
    // it.
    const std::optional<ContributionSelectRowModels> &items() const { return m_items; }
    const ContributionSelectRowModelPtr &choosedItem() const { return m_choosedItem; }
    const QList<SectionType> &sections() const { return m_sections; }
    // Null before a row is set and again once that row is destroyed, so callers test it at each
    // use.
    ContributionDescriptionRow *descriptionRow() const { return m_descriptionRow; }
    platform::Switch *serieParentalRatingSwitch() const { return m_serieParentalRatingSwitch; }
    bool serieParentalRating() const { return m_serieParentalRating; }
    bool adultParentalRating() const { return m_adultParentalRating; }
    QString parentalRatingDescription() const;

    void updateContributeButtonState() override;
    void applicationThemeDidChange() override;
    void fillCollectionItem() override;
    void switchValueChanged(platform::Switch *sender);

    // One section per listed kind; an empty list gives a table without sections.
    int numberOfSections(platform::TableView *) override { return int(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // The record's rating country rates TV series on a scale of its own, and the row sends the flag.
    bool offersSerieScale() const;
    void loadRatings();

    std::optional<ContributionSelectRowModels> m_items;
    // QPointer turns null by itself when the switch is deleted, so a rebuilt table leaves no
    // dangling pointer here.
    QPointer<platform::Switch> m_serieParentalRatingSwitch;
    QPointer<platform::Switch> m_adultParentalRatingSwitch;
    QPointer<ContributionDescriptionRow> m_descriptionRow;
    QList<SectionType> m_sections;
    bool m_serieParentalRating = false;
    bool m_adultParentalRating = false;
    // Null while nothing is chosen.
    ContributionSelectRowModelPtr m_choosedItem;
};

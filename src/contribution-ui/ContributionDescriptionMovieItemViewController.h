/*
 * Declares a contribution screen with a table of selectable source rows and one description row.
 * The screen answers the table's data source and delegate calls itself, using m_sections to turn a
 * section index into its kind. The chosen source and the typed text are kept apart: the first in
 * the screen, the second in the description row. Both feed the button state and the values written
 * to the collection item.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution/model/ContributionRowModel.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <optional>

// The description of a movie with where it comes from. Descriptions copied from IMDb or The
// Movie DB are refused.
class ContributionDescriptionMovieItemViewController : public BaseContributionViewController,
                                                       public platform::TableViewDataSource,
                                                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    // The numbers double as positions in the table, because the sections are listed in this order.
    // QList::value yields the zero value, values, for an index out of range.
    enum class SectionType { values = 0, description = 1 };

    explicit ContributionDescriptionMovieItemViewController(QObject *parent = nullptr);
    ~ContributionDescriptionMovieItemViewController() override;

    // Unset means that no source rows were loaded, which is different from a loaded but empty
    // list.
    const std::optional<ContributionSelectRowModels> &items() const { return m_items; }
    const ContributionSelectRowModelPtr &choosedItem() const { return m_choosedItem; }
    ContributionDescriptionRow *descriptionRow() const { return m_descriptionRow; }
    const QList<SectionType> &sections() const { return m_sections; }
    QString descriptionText() const;

    void applicationThemeDidChange() override;
    void updateContributeButtonState() override;
    void fillCollectionItem() override;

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
    QPointer<ContributionDescriptionRow> m_descriptionRow;
    QList<SectionType> m_sections;
    std::optional<ContributionSelectRowModels> m_items;
    // Null while no source is chosen, which keeps the contribute button disabled.
    ContributionSelectRowModelPtr m_choosedItem;
};

/*
 * Declares an editor screen that acts as its own table data source, table delegate, chooser
 * delegate and switch-cell delegate, so events from the table, the chooser and the switch arrive
 * at one object. They share three pieces of state: the chosen rows, the no-subtitles flag and the
 * list of section types. The table takes its section count from that last list, so a section index
 * is a position in the list and has to be translated into a SectionType before it says what the
 * section holds.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionEditableList.h"
#include "contribution-ui/ContributionWithSwitchTableViewCell.h"
#include "contribution/model/ContributionSelectRowModelProtocol.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace platform {
class BarButtonItem;
}

// The subtitle languages of a disc title, picked in the chooser, ordered and deleted in the
// table; or the statement that the title has none. Starts empty with the switch off.
class ContributionSubtitlesViewController : public BaseContributionViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate,
                                            public ContributionChooserViewControllerDelegate,
                                            public ContributionWithSwitchTableViewCellDelegate {
    Q_OBJECT
public:
    // The numbers only tell the kinds apart and are no section indexes: if the list held
    // noSubtitle alone, that section would have index 0 while its enum value is 1.
    enum class SectionType { language = 0, noSubtitle = 1 };

    explicit ContributionSubtitlesViewController(QObject *parent = nullptr);
    ~ContributionSubtitlesViewController() override;

    platform::BarButtonItem *addBarButtonItem() const { return m_toolbar.add; }
    platform::BarButtonItem *resetAllValuesBarButtonItem() const { return m_toolbar.resetAllValues; }
    // Returns the live member, not a snapshot; a caller that needs the sections as they are now
    // has to copy the list.
    const QList<SectionType> &sectionTypes() const { return m_sectionTypes; }
    bool noSubtitles() const { return m_noSubtitles; }
    const ContributionSelectRowModels &choosedItems() const { return m_choosedItems; }

    void addDidTap();
    void resetToDefaultsDidTap();
    void reloadSections();
    void updateContributeButtonState() override;
    void fillCollectionItem() override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    // The rows arrive in the same list type as m_choosedItems, so they can be taken over without
    // conversion.
    void contributionChooserViewController(ContributionChooserViewController *chooser,
                                           const ContributionSelectRowModels &choosedItems) override;
    void acceptSwitchValueDidChange(bool isOn) override;

    // QList counts in qsizetype and the table in int, hence the narrowing.
    int numberOfSections(platform::TableView *) override { return int(m_sectionTypes.size()); }
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    platform::View *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    // An empty optional is a possible answer and differs from a height of 0.
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canMoveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    // Gets the start of the drag as well as the proposed drop, so the answer can depend on both
    // and need not be the proposed path.
    platform::IndexPath targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &source,
                                                                 const platform::IndexPath &proposed) override;
    void moveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &from, const platform::IndexPath &to) override;
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    bool isLanguageSection(int section) const;
    void rebuildSectionTypes();
    QString switchCellIdentifier() const;

    ContributionEditableList::ToolbarItems m_toolbar;
    // Its size is the table's section count, so after a change here the table has to be brought
    // back in step before its old section indexes are used again.
    QList<SectionType> m_sectionTypes;
    bool m_noSubtitles = false;
    ContributionSelectRowModels m_choosedItems;
};

/*
 * Declares a table screen whose sections and rows come from one list of season models. The
 * controller is data source, table delegate and cell delegate at once, so a tap on a check button
 * returns to the object that holds the models. Loading runs on an operation queue of its own,
 * while the grouping into seasons is static and takes its episodes as an argument, so it can be
 * used without a screen.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionTVEpisodesTableViewCell.h"
#include "model/EpisodeItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {
class OperationQueue;
}

// The episodes a disc title holds: every episode of its series, a section per season with
// specials last, each with a check mark; written as season and episode numbers.
class ContributionTVEpisodesViewController : public BaseContributionViewController,
                                             public platform::TableViewDataSource,
                                             public platform::TableViewDelegate,
                                             public ContributionTVEpisodesTableViewCellDelegate {
    Q_OBJECT
public:
    struct TableContentModel {
        QString title;
        QString sectionTitle;
        // Copies of a model share these objects, so an episode checked through one copy is checked
        // in the others too.
        QList<std::shared_ptr<EpisodeItem>> episodeItems;
        // 0 marks the specials and is also the default, so a regular season has to set it.
        qint64 seasonNumber = 0;
    };

    explicit ContributionTVEpisodesViewController(QObject *parent = nullptr);
    // Defined in the .cpp because OperationQueue is only forward-declared here and unique_ptr
    // needs the complete type to delete it.
    ~ContributionTVEpisodesViewController() override;

    const QList<TableContentModel> &tableContentModels() const { return m_tableContentModels; }
    // The queue is created in the constructor and kept until destruction, so the reference is
    // valid as long as the controller.
    platform::OperationQueue &queue() const { return *m_queue; }
    static QList<TableContentModel> makeTableContentModels(const CollectionItemList &episodeItems);

    void fillCollectionItem() override;
    void updateContributeButtonState() override;
    void applicationThemeDidChange() override;
    void checkButtonDidTap(ContributionTVEpisodesTableViewCell *cell) override;

    int numberOfSections(platform::TableView *) override { return int(m_tableContentModels.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    QString titleForHeaderInSection(platform::TableView *, int section) override;
    platform::View *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override;
    QStringList sectionIndexTitles(platform::TableView *) override;
    // The index can serve as the section because sectionIndexTitles gives exactly one title per
    // model in the same order: the third title, index 2, leads to section 2.
    int sectionForSectionIndexTitle(platform::TableView *, const QString &, int index) override { return index; }
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The completion is not called when the disc has no series, so nothing that must happen in any
    // case belongs in it.
    void loadEpisodes(std::function<void()> completion);
    void reloadTableContent();
    std::shared_ptr<EpisodeItem> episodeAt(const platform::IndexPath &indexPath) const;

    std::unique_ptr<platform::OperationQueue> m_queue;
    QList<TableContentModel> m_tableContentModels;
};

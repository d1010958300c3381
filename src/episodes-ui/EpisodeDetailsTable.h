#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "ui/cells/DetailsCompletenessTableViewCell.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class EpisodeDetails;
class FVMovieDetailsTableViewCell;

// The episode details screen's table: a section per entry of the details content's order, the
// details cells, the one completeness cell, row heights, and selection, which calls the row's
// action on the screen (behind the editing lock in the personal data section).
class EpisodeDetailsTable : public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public DetailsCompletenessTableViewCellDelegate {
public:
    explicit EpisodeDetailsTable(EpisodeDetails &screen);
    ~EpisodeDetailsTable() override;
    EpisodeDetailsTable(const EpisodeDetailsTable &) = delete;
    EpisodeDetailsTable &operator=(const EpisodeDetailsTable &) = delete;

    // The section's name and its rows, in display order.
    QString sectionNameAt(int section) const;
    QVariantList rowsOfSection(int section) const;
    bool isShowMoreButtonHidden() const { return m_isShowMoreButtonHidden; }

    // A row's cell selector on a details cell; a cell or name that does not answer is logged.
    static void performCellSelector(FVMovieDetailsTableViewCell *cell, const QString &selector, const QVariant &value, int subcell);

    int numberOfSections(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *, int section) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void detailsCompletenessTableViewCellDidTapShowMoreButton(DetailsCompletenessTableViewCell *cell, platform::Button *) override;
    // The cell offers no "Add Missing Data" on this screen.
    void detailsCompletenessTableViewCellDidTapAddMissingDataButton(DetailsCompletenessTableViewCell *, platform::Button *) override {}
    DetailsCompletenessTableViewCell *configureDetailsCompletenessTableViewCellWithCompletenessInfo(const QVariant &info);
    double heightForDetailsCompletenessTableViewCellWithCompletenessInfo(const QVariant &info);

private:
    QColor themeColor(const QString &key) const;

    EpisodeDetails &m_screen;
    QPointer<DetailsCompletenessTableViewCell> m_detailsCompletenessTableViewCellCached;
    bool m_isShowMoreButtonHidden = false;
};

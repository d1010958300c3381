#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionCollectionItemSearch.h"

#include <QObject>
#include <memory>

// The series a disc title belongs to: the user searches the service's series, checks one and
// contributes its service id.
class ContributionTVSeriesSearchViewController : public BaseContributionViewController {
    Q_OBJECT
public:
    explicit ContributionTVSeriesSearchViewController(QObject *parent = nullptr);
    ~ContributionTVSeriesSearchViewController() override;

    ContributionCollectionItemSearch &search() const { return *m_search; }
    const CollectionItemList &items() const { return m_search->items(); }

    void fillCollectionItem() override;
    void updateContributeButtonState() override;
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    std::unique_ptr<ContributionCollectionItemSearch> m_search;
};

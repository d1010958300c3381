/*
 * Declares the search screen and the interface through which it reports the chosen movie. The
 * search object does the finding and checking, while the screen adds the Done button and the
 * delegate call.
 */
#pragma once

#include "contribution-ui/ContributionCollectionItemSearch.h"
#include "model/MovieItem.h"
#include "platform/views/BarButtonItem.h"
#include "ui/containers/FVBaseViewController.h"

#include <QObject>
#include <QPointer>
#include <memory>

class ContributionChildMovieSearchViewControllerDelegate {
public:
    virtual ~ContributionChildMovieSearchViewControllerDelegate() = default;
    // A copy of the checked result.
    virtual void didSelectMovieItem(const std::shared_ptr<MovieItem> &movieItem) = 0;
};

// Finds one movie on the service for the child movies of a disc title: the user searches,
// checks a result and presses Done.
class ContributionChildMovieSearchViewController : public FVBaseViewController {
    Q_OBJECT
public:
    explicit ContributionChildMovieSearchViewController(QObject *parent = nullptr);
    ~ContributionChildMovieSearchViewController() override;

    ContributionChildMovieSearchViewControllerDelegate *delegate() const { return m_delegate; }
    // Not owned: the delegate has to outlive this screen or be set back to null.
    void setDelegate(ContributionChildMovieSearchViewControllerDelegate *delegate) { m_delegate = delegate; }
    // m_search is made in the constructor, so the reference can be given out before the view
    // loads.
    ContributionCollectionItemSearch &search() const { return *m_search; }
    const CollectionItemList &items() const { return m_search->items(); }
    platform::BarButtonItem *doneBarButtonItem() const { return m_doneBarButtonItem; }

    void doneDidTap();
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    std::unique_ptr<ContributionCollectionItemSearch> m_search;
    ContributionChildMovieSearchViewControllerDelegate *m_delegate = nullptr;
    // Null until viewDidLoad() makes the button.
    QPointer<platform::BarButtonItem> m_doneBarButtonItem;
    // Cleared by the first viewWillAppear(), so the keyboard is raised once per screen.
    bool m_isFirstAppear = true;
};

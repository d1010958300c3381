#pragma once

#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "ui/FVBaseViewController.h"

#include <QPointer>

namespace platform {
class ScrollView;
}

// A browse controller that shows nothing yet and answers the collection screen neutrally:
// no current title, nothing to scroll to, no settings panel.
class EmptyBrowseViewController : public FVBaseViewController, public FVCollectionChildViewControllerPublicInterface {
    Q_OBJECT
public:
    explicit EmptyBrowseViewController(QObject *parent = nullptr) : FVBaseViewController(parent) {}

    void scrollToSectionIndex(qint64) override {}
    void scrollToCollectionItem(const CollectionItemPtr &) override {}
    void reloadData() override {}
    void updateContentInset(const QMarginsF &insets) override;
    CollectionItemPtr currentCollectionItem() override { return nullptr; }
    platform::ScrollView *mainView() override;
    // The width is kept and given back as set; nothing in this class lays itself out by it.
    double indexViewWidth() const override { return m_indexViewWidth; }
    void setIndexViewWidth(double width) override { m_indexViewWidth = width; }
    QPointF addToCollectionViewOrigin() override;
    bool isSettingsModeActive() const override { return false; }
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    double m_indexViewWidth = 0;
    // Created in loadView as a child of the view, which owns it; the guarded pointer turns null
    // when the scroll view is destroyed.
    QPointer<platform::ScrollView> m_scrollView;
};

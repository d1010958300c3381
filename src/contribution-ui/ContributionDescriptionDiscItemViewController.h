/*
 * Declares a contribution screen that acts as data source and delegate of a table with a single
 * row in each section. The section count comes from m_sections, so the table has no sections while
 * that list is empty. Zoom requests from a scroll view can also arrive through a small nested
 * delegate, which hands them back to the screen's own method. The views are held by guarded
 * pointers, and the accessors pass on whatever those pointers hold at the time.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionDescriptionRow.h"
#include "platform/views/ImageView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QList>
#include <QPointer>
#include <optional>

// The description of a disc title, typed from its full-size back cover, which is shown in a
// zoomable preview above the text.
class ContributionDescriptionDiscItemViewController : public BaseContributionViewController,
                                                      public platform::TableViewDataSource,
                                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum class SectionType { backCover = 0, description = 1 };

    explicit ContributionDescriptionDiscItemViewController(QObject *parent = nullptr);
    ~ContributionDescriptionDiscItemViewController() override;

    // A QPointer starts out null and becomes null again when its object is destroyed, so callers
    // of these accessors must be ready for null.
    platform::ImageView *imageView() const { return m_imageView; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    ContributionDescriptionRow *descriptionRow() const { return m_descriptionRow; }
    const QList<SectionType> &sections() const { return m_sections; }
    QString descriptionText() const;

    void applicationThemeDidChange() override;
    void updateContributeButtonState() override;
    void fillCollectionItem() override;
    void viewDidDoubleTap();

    int numberOfSections(platform::TableView *) override { return int(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *, int) override { return 1; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override;
    std::optional<double> heightForFooterInSection(platform::TableView *, int) override;
    // The back-cover preview's delegate: it zooms the cover, the table never does.
    platform::View *viewForZoomingInScrollView(platform::ScrollView *scrollView) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Keeps a plain reference to the screen and cannot tell when the screen is gone. As a by-value
    // member it is destroyed together with the screen, so no scroll view may call it after that.
    class CoverZoom : public platform::ScrollViewDelegate {
    public:
        explicit CoverZoom(ContributionDescriptionDiscItemViewController &screen) : m_screen(screen) {}
        platform::View *viewForZoomingInScrollView(platform::ScrollView *scrollView) override
        {
            return m_screen.viewForZoomingInScrollView(scrollView);
        }

    private:
        ContributionDescriptionDiscItemViewController &m_screen;
    };

    // Only the reference is stored during construction, so it does no harm that the members below
    // do not exist yet.
    CoverZoom m_coverZoom{*this};
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<ContributionDescriptionRow> m_descriptionRow;
    QPointer<platform::TapGestureRecognizer> m_doubleTap;
    QList<SectionType> m_sections;
    bool m_initialSetupDone = false;
};

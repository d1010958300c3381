/*
 * Shows a disc's back cover in a zoomable row beside a text row and writes the typed description
 * into the collection item. viewDidLoad builds the scroll view and the description row once and
 * the cells only take them in, so zoom and text live in this screen and not in the cells. The
 * first layout pass sets the starting zoom, on which the height of the cover's row depends. Text
 * changes go through updateContributeButtonState, and fillCollectionItem copies the text into the
 * item.
 */
#include "contribution-ui/ContributionDescriptionDiscItemViewController.h"

#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextView.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QImage>
#include <QtGlobal>
#include <limits>

namespace {

// The smallest positive normal length: sections without header or footer space.
constexpr double discNoSpace = std::numeric_limits<float>::min();

} // namespace

ContributionDescriptionDiscItemViewController::ContributionDescriptionDiscItemViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionDescriptionDiscItemViewController::~ContributionDescriptionDiscItemViewController()
{
    // The preview goes with the view, after this screen's members.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

// Empty before viewDidLoad has made the row, which keeps Contribute disabled until then.
QString ContributionDescriptionDiscItemViewController::descriptionText() const
{
    return m_descriptionRow ? m_descriptionRow->text() : QString();
}

void ContributionDescriptionDiscItemViewController::loadView()
{
    ContributionScreenParts::loadRootWithTable(this);
}

void ContributionDescriptionDiscItemViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    m_imageView = new platform::ImageView;
    // Scaled with the zoom, the cover fits the frame the zoom gives it.
    m_imageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    if (collectionItem())
        m_imageView->setImage(platform::Image(collectionItem()->backCover()));
    m_scrollView = new platform::ScrollView;
    m_scrollView->setDelegate(&m_coverZoom);
    m_scrollView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_scrollView->addSubview(m_imageView);

    m_descriptionRow = new ContributionDescriptionRow(
        view(), tableView(), {platform::localized(QStringLiteral("Description")), 0.25, false, true}, this);
    m_descriptionRow->setSection(int(SectionType::description));
    m_descriptionRow->setTextDidChange([this](const QString &) { updateContributeButtonState(); });
    m_sections = {SectionType::backCover, SectionType::description};

    m_doubleTap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidDoubleTap(); });
    m_doubleTap->setNumberOfTapsRequired(2);
    view()->addGestureRecognizer(m_doubleTap);
    // A double tap begins like a single one. Making the row's tap wait for the double tap to fail
    // keeps a zoom from also triggering the row's own tap.
    m_descriptionRow->tapGestureRecognizer()->requireToFail(m_doubleTap);

    applicationThemeDidChange();
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionDescriptionDiscItemViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    // The set-up runs once, on the first layout after the image view is made, so later passes keep
    // the zoom the user chose.
    if (m_initialSetupDone || !m_imageView)
        return;
    const QSizeF image = m_imageView->image().image().size();
    const double viewWidth = view()->bounds().width();
    // A wide cover starts scaled to the screen's width, a narrow one at its own size, centred.
    const double width = image.width() < viewWidth ? viewWidth : image.width();
    const double height = image.height();
    m_imageView->setFrame(QRectF(0, 0, width, height));
    m_scrollView->setContentSize(QSizeF(width, height));
    // The width is zero only if neither the view nor the image has one; the test then avoids a
    // division by zero.
    m_scrollView->setMinimumZoomScale(width > 0 ? viewWidth / width : 1.0);
    m_scrollView->setZoomScale(m_scrollView->minimumZoomScale());
    m_initialSetupDone = true;
    // The height of the cover's row is computed from the zoom just set, so the rows have to be
    // measured again.
    tableView()->reloadData();
}

// Switches between the two ends: a zoom below the maximum goes to the maximum, and only from there
// back to the starting size.
void ContributionDescriptionDiscItemViewController::viewDidDoubleTap()
{
    if (m_scrollView->zoomScale() < m_scrollView->maximumZoomScale())
        m_scrollView->setZoomScale(m_scrollView->maximumZoomScale(), true);
    else
        m_scrollView->setZoomScale(m_scrollView->minimumZoomScale(), true);
}

platform::View *ContributionDescriptionDiscItemViewController::viewForZoomingInScrollView(platform::ScrollView *scrollView)
{
    // Null tells another scroll view that there is nothing to zoom in it.
    if (scrollView != m_scrollView)
        return nullptr;
    return m_imageView;
}

void ContributionDescriptionDiscItemViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    const QString theme = applicationTheme();
    if (m_scrollView)
        m_scrollView->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::CoverPreviewBackgroundColor, theme));
    if (m_descriptionRow)
        m_descriptionRow->applyTheme(theme);
}

void ContributionDescriptionDiscItemViewController::updateContributeButtonState()
{
    setContributeButtonEnabled(!descriptionText().isEmpty());
}

platform::TableViewCell *ContributionDescriptionDiscItemViewController::cellForRowAtIndexPath(
    platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const SectionType section = m_sections.value(indexPath.section());
    const QString identifier = ContributionScreenParts::reuseIdentifier(int(section));
    // Each section has its own identifier and its own views, so a reused cell already holds the
    // right ones and is returned without filling.
    if (platform::TableViewCell *reused = tableView->dequeueReusableCell(identifier))
        return reused;
    platform::TableViewCell *cell = ContributionScreenParts::makeValueCell(identifier);
    if (section == SectionType::description) {
        m_descriptionRow->configureCell(cell);
    } else {
        m_scrollView->setFrame(cell->contentView()->bounds());
        cell->contentView()->addSubview(m_scrollView);
    }
    return cell;
}

void ContributionDescriptionDiscItemViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                                                    const platform::IndexPath &indexPath)
{
    // Cells get their size only now; the row's views follow it from here on.
    if (m_sections.value(indexPath.section()) == SectionType::description)
        m_descriptionRow->layoutInCell(cell);
    else if (m_scrollView && m_scrollView->superview() == cell->contentView())
        m_scrollView->setFrame(cell->contentView()->bounds());
}

std::optional<double> ContributionDescriptionDiscItemViewController::heightForRowAtIndexPath(
    platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const double description = m_descriptionRow->rowHeight();
    if (m_sections.value(indexPath.section()) == SectionType::description)
        return description;
    const double cover = m_imageView->image().image().height() * m_scrollView->zoomScale();
    // The cover gets its zoomed height or what the description leaves, whichever is less: with 600
    // visible, a description of 150 and a cover of 700, the row is 450. The four tiny lengths are
    // the headers and footers of the two sections. With no room left the height is zero, not
    // negative.
    const double room = ContributionDescriptionRow::visibleRect(tableView).height() - description - 4 * discNoSpace;
    return qMax(0.0, qMin(cover, room));
}

std::optional<double> ContributionDescriptionDiscItemViewController::heightForHeaderInSection(platform::TableView *, int)
{
    return discNoSpace;
}

std::optional<double> ContributionDescriptionDiscItemViewController::heightForFooterInSection(platform::TableView *, int)
{
    return discNoSpace;
}

void ContributionDescriptionDiscItemViewController::fillCollectionItem()
{
    // Call this only with a model and a collection item in place. The text is stored under the
    // first key, so the key list must have at least one entry.
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    collectionItem()->setDataValue(descriptionText(), keys.first());
}

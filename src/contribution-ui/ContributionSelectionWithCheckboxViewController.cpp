/*
 * Edits a list value and a yes/no value together: one pick from an embedded chooser and a switch
 * in a bar at the bottom. The chooser's delegate call stores the pick, which alone enables the
 * contribute button, while the switch is read only when fillCollectionItem writes both values. The
 * chooser is given a bottom inset as high as the bar, because the list runs underneath it. The
 * model has to be set before the view loads, since viewDidLoad reads the switch's title from it.
 */
#include "contribution-ui/ContributionSelectionWithCheckboxViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Device.h"
#include "platform/views/Control.h"
#include "platform/views/Label.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/Switch.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>

namespace {
constexpr double slipBarHeight = 56;
} // namespace

ContributionSelectionWithCheckboxViewController::ContributionSelectionWithCheckboxViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionSelectionWithCheckboxViewController::~ContributionSelectionWithCheckboxViewController() = default;

// Searches the child controllers and returns the first that is a chooser, so it needs no stored
// pointer. It gives null until the chooser has been embedded.
ContributionChooserViewController *ContributionSelectionWithCheckboxViewController::chooser() const
{
    for (platform::ViewController *child : childViewControllers())
        if (auto *chooser = dynamic_cast<ContributionChooserViewController *>(child))
            return chooser;
    return nullptr;
}

void ContributionSelectionWithCheckboxViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    const QRectF bounds = root->bounds();
    // Covers the whole root, including the part under the bar, so the list can scroll beneath it.
    m_chooserContainer = new platform::View(bounds);
    m_chooserContainer->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    root->addSubview(m_chooserContainer);
    // Sits at the lower edge: with a height of 800 it covers 744 to 800. The flexible top margin
    // keeps it there when the root grows.
    m_coverSlipView = new platform::View(QRectF(0, bounds.height() - slipBarHeight, bounds.width(), slipBarHeight));
    m_coverSlipView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleTopMargin);
    m_coverSlipLabel = new platform::Label;
    // Starts at 15 and is 100 narrower than the bar, which leaves 85 at the right for the switch
    // and its margin.
    m_coverSlipLabel->setFrame(QRectF(15, 0, bounds.width() - 100, slipBarHeight));
    m_coverSlipLabel->setAutoresizingMask(platform::View::FlexibleWidth);
    m_coverSlipView->addSubview(m_coverSlipLabel);
    m_coverSlipSwitch = new platform::Switch;
    const QSizeF switchSize = m_coverSlipSwitch->frame().size();
    // The switch keeps its own size and only its position is computed. One of 50 by 30 on a bar
    // 320 wide would land at x 255 and y 13, which is centred vertically.
    m_coverSlipSwitch->setFrame(QRectF(QPointF(bounds.width() - 15 - switchSize.width(), (slipBarHeight - switchSize.height()) / 2),
                                       switchSize));
    m_coverSlipSwitch->setAutoresizingMask(platform::View::FlexibleLeftMargin);
    m_coverSlipSwitch->addAction(platform::Control::ValueChanged, [this](platform::Control *) { slipCoverValueDidChange(); });
    m_coverSlipView->addSubview(m_coverSlipSwitch);
    m_lineView = new platform::View(QRectF(0, 0, bounds.width(), 1));
    m_lineView->setAutoresizingMask(platform::View::FlexibleWidth);
    m_coverSlipView->addSubview(m_lineView);
    root->addSubview(m_coverSlipView);
    setView(root);
}

void ContributionSelectionWithCheckboxViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    // One device pixel: 0.5 at scale 2. It has to be set before the layout call below, which uses
    // it for the line's frame.
    m_lineViewHeight = 1.0 / platform::Device::scale();
    viewDidLayoutSubviews();
    // A model without a checkbox title leaves the label empty.
    m_coverSlipLabel->setText(contributionMainModel()->checkboxTitle().value_or(QString()));
    ContributionStoryboard::embedChooser(*this, m_chooserContainer);
    // The bar lies over the list, which is added after it.
    view()->bringSubviewToFront(m_coverSlipView);
    applicationThemeDidChange();
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionSelectionWithCheckboxViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    // Only the line is placed by hand, to keep its height at one pixel; the bar and the list
    // container follow their resizing masks. The test covers layout passes before loadView has
    // made the views.
    if (m_lineView)
        m_lineView->setFrame(QRectF(0, 0, m_coverSlipView->bounds().width(), m_lineViewHeight));
}

void ContributionSelectionWithCheckboxViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    // A theme change can arrive before the view exists; the bar stands for all the views loadView
    // creates with it.
    if (!m_coverSlipView)
        return;
    m_lineView->setBackgroundColor(screenThemeColor(ThemeKey::LineShadowColor));
    m_coverSlipLabel->setFont(NamedFonts::tableViewTitleFont());
    m_coverSlipLabel->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    const QColor onTint = screenThemeColor(ThemeKey::SwitchOnTintColor);
    // An invalid colour means the theme defines none, and it is passed on as no value instead of
    // as a colour.
    m_coverSlipSwitch->setOnTintColor(onTint.isValid() ? std::optional<QColor>(onTint) : std::nullopt);
    m_coverSlipView->setBackgroundColor(screenThemeColor(ThemeKey::AdditionalMainBackgroundColor));
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
}

void ContributionSelectionWithCheckboxViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    ContributionChooserViewController *chooser = ContributionScreenParts::offerSelectionValues(segue, this, *contributionMainModel());
    // Keeps the last rows reachable above the bar. The height is read from the bar itself, so
    // loadView must have run before the chooser's segue is prepared.
    if (chooser)
        chooser->setBottomInset(m_coverSlipView->frame().height());
}

void ContributionSelectionWithCheckboxViewController::contributionChooserViewController(ContributionChooserViewController *,
                                                                                        const ContributionSelectRowModels &choosedItems)
{
    // Only the first row is kept, and an empty report clears an earlier pick, which disables the
    // button again.
    m_choosedItem = choosedItems.isEmpty() ? nullptr : choosedItems.first();
    updateContributeButtonState();
}

void ContributionSelectionWithCheckboxViewController::updateContributeButtonState()
{
    // The switch has no say here: changing it without picking a row does not enable the button.
    setContributeButtonEnabled(bool(m_choosedItem));
}

// The model's keys are used by position, the first for the picked value and the last for the
// switch. It needs two different keys, because with a single one the switch would overwrite the
// pick.
void ContributionSelectionWithCheckboxViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    const CollectionItemPtr &item = collectionItem();
    item->setDataValue(m_choosedItem ? m_choosedItem->value() : QVariant(), keys.first());
    // Written in both positions, so a switch left off stores false instead of leaving the key
    // alone.
    item->setDataValue(QVariant(m_coverSlipSwitch->isOn()), keys.last());
}

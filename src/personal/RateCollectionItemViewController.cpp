/*
 * Shows up to two editable star strips, built in code, and hands back on Done the values that
 * differ from those it opened with. The inputs are stored before the view loads, because
 * viewDidLoad reads them to fill or hide the two rows and the subtitle. A touch on a strip returns
 * through the RatingView delegate, which may mirror the first value into the second. Done compares
 * both strips with the stored inputs and calls the callback, so the inputs must keep the opening
 * ratings for as long as the screen is open.
 */
#include "personal/RateCollectionItemViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/StackView.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QMarginsF>
#include <QtGlobal>
#include <limits>

namespace {

const QMarginsF kContentMargins(16, 16, 16, 16);
const double kPopoverWidth = 320;

} // namespace

RateCollectionItemViewController::RateCollectionItemViewController(QObject *parent) : FVBaseViewController(parent) {}

RateCollectionItemViewController *RateCollectionItemViewController::make(const Inputs &inputs)
{
    auto *screen = platform::Registry::shared().make<RateCollectionItemViewController>(identifier, QStringLiteral("Main"));
    if (!screen)
        qFatal("Controller is nil.");
    // Has to happen before anything loads the view: viewDidLoad would otherwise find empty inputs
    // and hide both rows.
    screen->m_inputs = inputs;
    screen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    return screen;
}

platform::NavigationController *RateCollectionItemViewController::makeForPopover(const Inputs &inputs)
{
    RateCollectionItemViewController *screen = make(inputs);
    // Asking for the view loads it. m_contentStackView is null before that, and the rows without a
    // rating must already be hidden when the stack is measured.
    platform::View *view = screen->view();
    // As wide as a popover, as high as the visible rows need at that width.
    const QSizeF size = screen->m_contentStackView->sizeThatFits(QSizeF(kPopoverWidth, std::numeric_limits<double>::max()));
    view->setFrame(QRectF(QPointF(), size));
    screen->setPreferredContentSize(size);
    auto *navigation = new FVBaseNavigationController(screen);
    // The navigation controller is what gets presented, so it needs the popover style; the
    // full-screen style set in make() stays on the screen inside it.
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    return navigation;
}

// Builds one row, title box then stars, and hands its parts back through the reference arguments.
// The label has a box of its own so that a missing title can be hidden while the stars stay.
platform::StackView *RateCollectionItemViewController::makeRatingRow(QPointer<platform::View> &container,
                                                                     QPointer<platform::Label> &label, QPointer<RatingView> &ratingView)
{
    auto *row = new platform::StackView;
    row->setSpacing(6);
    auto *titleBox = new platform::StackView;
    label = new platform::Label;
    titleBox->addArrangedSubview(label);
    container = titleBox;
    ratingView = new RatingView;
    row->addArrangedSubview(titleBox);
    row->addArrangedSubview(ratingView);
    return row;
}

// Builds both rows and the subtitle whatever the inputs say; viewDidLoad then hides what has no
// value. The code after it can therefore rely on these views being there.
void RateCollectionItemViewController::loadView()
{
    auto *root = new platform::View;
    auto *content = new platform::StackView;
    content->setLayoutMargins(kContentMargins);
    content->setSpacing(20);

    auto *subtitleBox = new platform::StackView;
    m_subtitleLabel = new platform::Label;
    m_subtitleLabel->setNumberOfLines(0);
    subtitleBox->addArrangedSubview(m_subtitleLabel);
    m_subtitleContainer = subtitleBox;

    m_firstStackView = makeRatingRow(m_firstTitleContainer, m_firstTitleLabel, m_firstRatingView);
    m_secondStackView = makeRatingRow(m_secondTitleContainer, m_secondTitleLabel, m_secondRatingView);
    content->addArrangedSubview(m_firstStackView);
    content->addArrangedSubview(m_secondStackView);
    content->addArrangedSubview(subtitleBox);
    root->addSubview(content);
    m_contentStackView = content;
    setView(root);
}

void RateCollectionItemViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    if (!m_firstRatingView || !m_secondRatingView)
        qFatal("RateCollectionItemViewController: rating views are not connected");
    for (RatingView *view : {m_firstRatingView.data(), m_secondRatingView.data()}) {
        view->setSize(RatingViewSize::RatingViewSizeBig);
        view->setIsPersonal(true);
        view->setIsEditable(true);
        view->setDelegate(this);
    }
    setupTitle(m_firstTitleContainer, m_firstTitleLabel, m_inputs.firstTitle);
    setupTitle(m_secondTitleContainer, m_secondTitleLabel, m_inputs.secondTitle);
    setupRating(m_firstStackView, m_firstRatingView, m_inputs.firstRating);
    setupRating(m_secondStackView, m_secondRatingView, m_inputs.secondRating);

    FVThemeManager &theme = m_inputs.theme ? *m_inputs.theme : FVThemeManager::sharedManager();
    if (m_inputs.subtitle) {
        m_subtitleLabel->setTextColor(theme.colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
        m_subtitleLabel->setFont(NamedFonts::noticeLabelFont());
        m_subtitleLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_subtitleLabel->setText(*m_inputs.subtitle);
    } else {
        // The box is hidden along with clearing the text, so that the stack does not keep a gap
        // for an empty subtitle.
        m_subtitleLabel->setText({});
        m_subtitleContainer->setHidden(true);
    }
    navigationItem()->setTitle(platform::localized(QStringLiteral("Rating")));
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { doneDidPress(); }, this));
    applicationThemeDidChange();
}

void RateCollectionItemViewController::setupTitle(platform::View *container, platform::Label *label, const std::optional<QString> &title)
{
    if (!title) {
        container->setHidden(true);
        return;
    }
    FVThemeManager &theme = m_inputs.theme ? *m_inputs.theme : FVThemeManager::sharedManager();
    label->setTextColor(theme.colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
    label->setFont(NamedFonts::tableViewSmallDetailFont());
    label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setText(*title);
}

// A missing rating hides the whole row, its title included, even if a title was given. A rating of
// -1 is a value, so that row stays visible and opens unrated.
void RateCollectionItemViewController::setupRating(platform::StackView *stack, RatingView *view, const std::optional<double> &rating)
{
    if (!rating) {
        stack->setHidden(true);
        return;
    }
    view->setRating(*rating);
}

// Gives the stack the view's width and unlimited height to measure itself, then places it at the
// top left in the size it asked for. The immediate layout puts the rows in place within the same
// pass.
void RateCollectionItemViewController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    const QSizeF size = m_contentStackView->sizeThatFits(QSizeF(bounds.width(), std::numeric_limits<double>::max()));
    m_contentStackView->setFrame(QRectF(QPointF(), size));
    m_contentStackView->layoutIfNeeded();
}

// With following on, moving the first strip to 4 sets the second to 4; moving the second to 2 ends
// following, and a later 5 on the first leaves the 2 alone. This relies on setRating not reporting
// back here, since a report for the second strip would switch following off.
void RateCollectionItemViewController::ratingViewDidChangeRating(RatingView *view)
{
    if (!m_inputs.shouldSecondRatingFollowFirst)
        return;
    if (view == m_firstRatingView)
        m_secondRatingView->setRating(m_firstRatingView->rating());
    else if (view == m_secondRatingView)
        m_inputs.shouldSecondRatingFollowFirst = false;
}

// Compares exactly with the opening value: opened at 3.5 and still 3.5 gives none, even if it was
// moved in between; opened at -1 and now 4 gives 4. A hidden row has no opening value and gives
// none.
std::optional<double> RateCollectionItemViewController::changedRating(const std::optional<double> &opened, const RatingView *view)
{
    if (!opened || view->rating() == *opened)
        return std::nullopt;
    return view->rating();
}

// A second rating that changed by following the first counts as changed too. The callback also
// runs when both results are none, so the receiver still learns that the user is finished.
void RateCollectionItemViewController::doneDidPress()
{
    const std::optional<double> first = changedRating(m_inputs.firstRating, m_firstRatingView);
    const std::optional<double> second = changedRating(m_inputs.secondRating, m_secondRatingView);
    if (m_inputs.chosen)
        m_inputs.chosen(first, second);
}

/*
 * Lets the user pick values in an embedded chooser, optionally add a typed one, and writes the
 * result into the collection item. Loading the view embeds the chooser, prepareForSegue keeps a
 * pointer to it, and its delegate call stores the picks. Those stored picks alone decide whether
 * the contribute button is enabled and what fillCollectionItem writes. Typed text takes the same
 * route: it goes to the chooser first and counts as a pick only once the chooser reports it. The
 * model has to be set before the view loads.
 */
#include "contribution-ui/ContributionSelectionViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution/model/ContributionMainModelType.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDebug>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace {
// Also the distance the bar is moved up when it is hidden, so that the list can start at the top.
constexpr double selectionInputBarHeight = 52;
constexpr double selectionAddButtonWidth = 64;
} // namespace

ContributionSelectionViewController::ContributionSelectionViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionSelectionViewController::~ContributionSelectionViewController()
{
    QString description;
    // The cast makes QDebug print the bare address; a QObject pointer would be written with its
    // class name and object name as well.
    QDebug(&description).nospace() << static_cast<const void *>(this);
    platform::logLine(QStringLiteral("ContributionSelectionViewController(%1) deinit").arg(description));
}

// Builds the views with frames taken from the screen size. They are only a starting point, as
// viewDidLayoutSubviews places the bar and the chooser container again from the real bounds.
void ContributionSelectionViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    const double width = root->bounds().width();
    m_topInputView = new platform::View(QRectF(0, 0, width, selectionInputBarHeight));
    m_topInputView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleBottomMargin);
    m_inputTextField = new platform::TextField;
    // Leaves margins of 15 at both sides and room for the button. On a width of 320 the field is
    // 226 wide and ends at 241, exactly where the button begins.
    m_inputTextField->setFrame(QRectF(15, 8, width - 30 - selectionAddButtonWidth, selectionInputBarHeight - 16));
    m_inputTextField->setAutoresizingMask(platform::View::FlexibleWidth);
    // Routes the Return key to textFieldShouldReturn below.
    m_inputTextField->setDelegate(this);
    m_inputTextField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    m_topInputView->addSubview(m_inputTextField);
    m_addButton = new platform::Button(platform::Button::Type::System);
    m_addButton->setTitle(platform::localized(QStringLiteral("Add")));
    m_addButton->setFrame(QRectF(width - 15 - selectionAddButtonWidth, 8, selectionAddButtonWidth, selectionInputBarHeight - 16));
    m_addButton->setAutoresizingMask(platform::View::FlexibleLeftMargin);
    // The action holds a plain pointer to this controller, so the button must not outlive it.
    m_addButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { addButtonDidPress(); });
    m_topInputView->addSubview(m_addButton);
    m_lineView = new platform::View(QRectF(0, selectionInputBarHeight - 1, width, 1));
    // One point high at the lower edge of the bar, y 51 of 52; the flexible top margin keeps it at
    // that edge if the bar's height changes.
    m_lineView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleTopMargin);
    m_topInputView->addSubview(m_lineView);
    m_chooserContainer = new platform::View(QRectF(0, selectionInputBarHeight, width, root->bounds().height() - selectionInputBarHeight));
    root->addSubview(m_chooserContainer);
    root->addSubview(m_topInputView);
    setView(root);
}

// The order matters: the bar's position is settled before the chooser is embedded, so the chooser
// goes into a container that already has its final area.
void ContributionSelectionViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    const bool hidden = contributionMainModel()->isTopInputViewHidden();
    m_topInputView->setHidden(hidden);
    // A hidden view would still leave its gap, so the offset moves the bar out as well. Hidden
    // gives -52 and the list starts at -52 + 52 = 0; shown gives 0 and the list starts at 52.
    m_topInputViewConstraint = hidden ? -selectionInputBarHeight : 0;
    // Called directly so the new offset takes effect now instead of at the next layout pass.
    viewDidLayoutSubviews();
    ContributionStoryboard::embedChooser(*this, m_chooserContainer);
    applicationThemeDidChange();
    // With no picks reported yet, this leaves the button disabled.
    updateContributeButtonState();
    // Help is a segue of this screen too, which is why prepareForSegue has to cope with segues
    // that bring no chooser.
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionSelectionViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    m_topInputView->setFrame(QRectF(0, m_topInputViewConstraint, bounds.width(), selectionInputBarHeight));
    const double top = m_topInputViewConstraint + selectionInputBarHeight;
    // The container takes whatever the bar leaves. At a height of 600 that is 548 with the bar
    // shown and all 600 with it hidden.
    m_chooserContainer->setFrame(QRectF(0, top, bounds.width(), bounds.height() - top));
}

void ContributionSelectionViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    // The theme can change before the view is loaded. loadView creates all the subviews together,
    // so testing this one covers the others used below.
    if (!m_topInputView)
        return;
    m_lineView->setBackgroundColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    m_topInputView->setBackgroundColor(screenThemeColor(ThemeKey::AdditionalMainBackgroundColor));
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    m_inputTextField->setFont(NamedFonts::tableViewTitleFont());
    m_inputTextField->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    m_inputTextField->setPlaceholder(platform::localized(QStringLiteral("Tap to Enter Value")));
    // Without a theme colour the field's own placeholder colour stays.
    const QColor placeholder = screenThemeColor(ThemeKey::PlaceholderTextColor);
    if (placeholder.isValid())
        m_inputTextField->setPlaceholderColor(placeholder);
}

void ContributionSelectionViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    // Null means the segue did not lead to a chooser. The earlier pointer is then kept, otherwise
    // opening help would cut the Add button off from the list.
    ContributionChooserViewController *chooser = ContributionScreenParts::offerSelectionValues(segue, this, *contributionMainModel());
    if (chooser)
        m_chooser = chooser;
}

void ContributionSelectionViewController::contributionChooserViewController(ContributionChooserViewController *,
                                                                            const ContributionSelectRowModels &choosedItems)
{
    // An empty report is stored too. That differs from no report at all: fillCollectionItem
    // accepts an empty list for the name-list kinds but aborts when nothing was ever reported.
    m_choosedItems = choosedItems;
    updateContributeButtonState();
}

void ContributionSelectionViewController::updateContributeButtonState()
{
    setContributeButtonEnabled(m_choosedItems && !m_choosedItems->isEmpty());
}

void ContributionSelectionViewController::addButtonDidPress()
{
    const QString text = m_inputTextField->text();
    // Without a chooser the text stays in the field, so the input is not lost.
    if (text.isEmpty() || !m_chooser)
        return;
    // m_choosedItems is not touched here; it changes only through the chooser's delegate call.
    m_chooser->addCustomValue(text);
    m_inputTextField->setText(QString());
}

// Return only closes the keyboard. The text stays in the field and joins the list when Add is
// pressed.
bool ContributionSelectionViewController::textFieldShouldReturn(platform::TextField *textField)
{
    textField->resignFirstResponder();
    return false;
}

// Writes one of two shapes under the first data key. The kinds listed in the switch store a list
// of maps, so the genres "Drama" and "Comedy" become [{name: Drama}, {name: Comedy}]. Every other
// kind stores the bare value of a single row.
void ContributionSelectionViewController::fillCollectionItem()
{
    // At least one key is needed, since both branches take the first without testing for an empty
    // list.
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    const CollectionItemPtr &item = collectionItem();
    switch (contributionMainModel()->modelType()) {
    case ContributionMainModelType::studio:
    case ContributionMainModelType::productionCompanies:
    case ContributionMainModelType::productionCountries:
    case ContributionMainModelType::spokenLanguages:
    case ContributionMainModelType::genres: {
        // Reaching this point before the chooser has reported is a programming error, and qFatal
        // ends the process. A reported but empty list passes and writes an empty list.
        if (!m_choosedItems) {
            QString description;
            QDebug(&description) << this;
            qFatal("Empty choosed items in fillCollectionItem: %s", qPrintable(description));
        }
        QVariantList names;
        for (const ContributionSelectRowModelPtr &row : *m_choosedItems) {
            const QVariant value = row->value();
            // Tests the stored type and does not convert, so a row holding a number, for instance,
            // is left out and the list can be shorter than the picks.
            if (value.typeId() == QMetaType::QString)
                names.append(QVariantMap{{QStringLiteral("name"), value}});
        }
        item->setDataValue(names, keys.first());
        return;
    }
    default:
        // Only the first pick counts here. With no picks an invalid QVariant is written, so the
        // key is still set.
        item->setDataValue(m_choosedItems && !m_choosedItems->isEmpty() ? m_choosedItems->first()->value() : QVariant(),
                           keys.first());
        return;
    }
}

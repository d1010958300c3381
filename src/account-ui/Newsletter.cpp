/*
 * Loads two subscription choices from the service, lets the user switch them and writes them back.
 * The first appearance starts the request; until it succeeds the rows show spinners and there is
 * no Save button. The arriving values go into two bool members, which are the real state: cells
 * are built from them, switches write to them and saving reads them. One request handle serves
 * both loading and saving, and it is cancelled when the screen disappears or is destroyed.
 */
#include "account-ui/Newsletter.h"

#include "account-ui/SettingsCell.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "service/APIRequest.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <memory>

namespace {

using platform::localized;

// The save request carries its flags as the words true and false, not as QVariant bools.
QString serviceBool(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The order of the items is the order of the rows: row 0 is "news" and row 1 is "releases".
// cellForRowAtIndexPath() picks the text and the flag by these identifiers.
Newsletter::Newsletter(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent),
      m_items{QStringLiteral("news"), QStringLiteral("releases")}
{
    setTitle(localized("Newsletter"));
    navigationItem()->setTitle(title());
}

Newsletter::~Newsletter()
{
    cancelRequest();
}

void Newsletter::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    m_newsletterOn = false;
    m_releaseOn = false;
    applicationThemeDidChange();
}

void Newsletter::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // Coming back to the screen does not reload choices already held, nor start a second request
    // beside a running one. After a failure or a cancelled load both conditions are false, so the
    // next appearance asks again.
    if (m_settingsLoaded || m_request)
        return;
    QPointer<Newsletter> self(this);
    m_request = APIRequest::performRequestWithCmd(
        QStringLiteral("GetNewsletterSettings"), {}, false, [self](const QVariant &result, const platform::Error &error) {
            if (!self)
                return;
            // The handle is cleared on failure too; otherwise viewWillAppear() would take the
            // finished request for a running one and never retry.
            self->m_request.reset();
            if (error.isNull())
                self->settingsArrived(result.toMap());
        });
}

void Newsletter::settingsArrived(const QVariantMap &settings)
{
    // Save is added here and not earlier, so the initial false values cannot be written over the
    // user's stored choices before those are known.
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Save, [this](platform::BarButtonItem *) { savePressed(); }));
    // A key missing from the answer reads as false, so that switch starts off.
    m_newsletterOn = settings.value(QStringLiteral("newsletter")).toBool();
    m_releaseOn = settings.value(QStringLiteral("releasenotification")).toBool();
    m_settingsLoaded = true;
    // Has to follow the assignments above, because rebuilding the cells reads the flags and
    // m_settingsLoaded to put switches where the spinners were.
    tableView()->reloadSections({0}, platform::TableView::RowAnimation::Fade);
}

void Newsletter::viewDidDisappear(bool animated)
{
    FVBaseTableViewController::viewDidDisappear(animated);
    // After a completed save the handle is already empty, so the disappearance caused by the pop
    // has nothing to cancel.
    cancelRequest();
}

void Newsletter::cancelRequest()
{
    if (m_request)
        m_request->cancelRequest();
    // Clearing the handle after the cancel lets viewWillAppear() start afresh, and makes a second
    // call, such as the one from the destructor, harmless.
    m_request.reset();
}

void Newsletter::savePressed()
{
    ProgressView::showInView(view(), localized("Saving..."));
    // The values come from the members, not from the switches, which may no longer exist if the
    // table dropped their cells.
    const QVariantMap params{
        {QStringLiteral("newsletter"), serviceBool(m_newsletterOn)},
        {QStringLiteral("releasenotification"), serviceBool(m_releaseOn)},
    };
    QPointer<Newsletter> self(this);
    m_request = APIRequest::performRequestWithCmd(
        QStringLiteral("SetNewsletterSettings"), params, false,
        [self](const platform::Result<QVariant> &outcome, const QVariant &) {
            if (!self)
                return;
            // Cleared before the pop below, so that viewDidDisappear() does not cancel a request
            // that has already finished.
            self->m_request.reset();
            ProgressView::removeFromView(self->view());
            // A failed save keeps the screen and the switches; the client showed the error.
            if (outcome.ok())
                if (platform::NavigationController *navigation = self->navigationController())
                    navigation->popViewController(true);
        },
        this, QVariant());
}

int Newsletter::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_items.size());
}

platform::TableViewCell *Newsletter::cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const QString theme = applicationTheme();
    const auto color = [&theme](const QString &key) { return FVThemeManager::sharedManager().colorForKey(key, theme); };
    FVBaseTableViewCell *cell = makeSettingsCell(theme);
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(color(ThemeKey::MainTitleColor));
    // The detail label is tested because a cell may come without one.
    if (cell->detailTextLabel()) {
        cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        cell->detailTextLabel()->setTextColor(color(ThemeKey::MainDetailColor));
    }
    // Anything other than "news" is treated as the releases row. That includes a row out of range,
    // for which value() returns an empty string.
    const bool news = m_items.value(indexPath.row()) == QLatin1String("news");
    cell->textLabel()->setText(news ? localized("Newsletter") : localized("Releases"));
    if (m_settingsLoaded) {
        // A cell and its switch may be dropped by the table; the choice lives on here.
        bool &on = news ? m_newsletterOn : m_releaseOn;
        // The variable on is a reference to a member, so capturing it by reference binds the
        // member and not a local that ends with this call. The handler therefore relies on the
        // controller outliving the switch's events.
        auto *choice = new platform::Switch();
        // The state is set before the handler is attached, so showing the stored value cannot be
        // mistaken for a change by the user.
        choice->setOn(on);
        choice->addAction(platform::Control::ValueChanged, [&on](platform::Control *control) {
            on = static_cast<platform::Switch *>(control)->isOn();
        });
        (news ? m_newsletterSwitch : m_releaseSwitch) = choice;
        cell->setAccessoryView(choice);
    } else {
        // Stands in for the switch until the choices arrive, so there is nothing to toggle yet.
        auto *spinner = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium);
        spinner->startAnimating();
        cell->setAccessoryView(spinner);
    }
    return cell;
}

QString Newsletter::titleForHeaderInSection(platform::TableView *, int)
{
    return localized("Subscribe to");
}

namespace {

// Applied on both sides of the footer text: a table 320 wide leaves 320 - 2 * 16 = 288 for the
// label.
constexpr double footerMargin = 16;

// Used for both the visible label and the measuring one, so they share font and wrapping and come
// out at the same height.
platform::Label *footerLabel(const QString &text, const QColor &color)
{
    auto *label = new platform::Label(text);
    label->setNumberOfLines(0);
    label->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    label->setTextColor(color);
    return label;
}

} // namespace

platform::View *Newsletter::viewForFooterInSection(platform::TableView *tableView, int section)
{
    const double width = tableView->bounds().width() - 2 * footerMargin;
    auto *footer = new platform::View();
    platform::Label *label = footerLabel(footerText(), FVThemeManager::sharedManager().colorForKey(
                                                           ThemeKey::MainDetailColor, applicationTheme()));
    // The label starts 8 below the top and the footer is 16 taller than the text, which leaves 8
    // beneath it. Text 100 high fills 8 to 108 in a footer 116 high.
    label->setFrame(QRectF(footerMargin, 8, width, label->sizeThatFits(QSizeF(width, 10000)).height()));
    footer->addSubview(label);
    footer->setFrame(QRectF(0, 0, tableView->bounds().width(), heightForFooterInSection(tableView, section).value_or(0)));
    return footer;
}

std::optional<double> Newsletter::heightForFooterInSection(platform::TableView *tableView, int)
{
    const double width = tableView->bounds().width() - 2 * footerMargin;
    // This label is never added to a view, so the unique_ptr frees it after measuring. Its colour
    // is left invalid because it has no bearing on the size.
    std::unique_ptr<platform::Label> measure(footerLabel(footerText(), {}));
    // The width and the extra 16 must stay in step with viewForFooterInSection(), or the text
    // would be cut off or leave a gap.
    return measure->sizeThatFits(QSizeF(width, 10000)).height() + 16;
}

// One source for the text that is measured and the text that is shown, so the height fits in
// whichever language localized() returns.
QString Newsletter::footerText()
{
    return localized("By subscribing to our newsletter, you will receive information about product additions and/or new "
                "releases. The newsletter is sent out not more frequent than once a month and contains information "
                "regarding our entire software package. The release notifications are sent out each time a new "
                "release of one of our products is available with details on the release.");
}

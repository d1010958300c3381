/*
 * Runs what happens around a barcode scan on behalf of a scanner screen: looking the code up,
 * collecting titles in multi-scan mode, handing results to the next screen, and the bar buttons
 * with their settings. A lookup filters its answer by the chosen country, stores it in
 * m_foundedDiscItems and reports through the caller's callbacks. Multi-scan gathers titles in
 * m_multiscanDiscItems until finishMultiscan moves them to m_foundedDiscItems, the list that
 * showScanResults passes on. The switches live in ScannerSettings, and updateUI copies them to the
 * buttons. buildBars must have run before updateUI has an effect.
 */
#include "adding/ScannerFlow.h"

#include "adding/FVMultipleResultsSelectionViewController.h"
#include "adding/FVReportMissTitleViewController.h"
#include "adding/ResultMarks.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/ServiceCommands.h"
#include "settings/ScannerSettings.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/StartupScreenRoles.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ProgressView.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>

namespace {

// Titles are compared by service id, not by pointer, so two records of one title count as the
// same. Null entries are skipped.
bool containsServiceId(const CollectionItemList &items, const QString &serviceId)
{
    return std::any_of(items.cbegin(), items.cend(),
                       [&](const CollectionItemPtr &item) { return item && item->serviceId() == serviceId; });
}

// A system-style text button of the bars in the system font of 17 points.
platform::Button *barTextButton(const QString &title, std::function<void()> action)
{
    auto *button = new platform::Button(platform::Button::Type::System);
    // The title comes in as the untranslated key and is localized here.
    button->setTitle(platform::localized(title));
    button->setTitleFont(platform::Label::systemFont(17));
    button->setContentEdgeInsets(QMarginsF(6, 2, 6, 2));
    // A switched-on control shows a soft plate behind its title.
    QImage plate(QSize(24, 24), QImage::Format_ARGB32_Premultiplied);
    plate.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is used, since painting must be
        // finished by then. The plate leaves 2 of its 24 rows clear at the top and at the bottom.
        QPainter painter(&plate);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(128, 128, 128, 90));
        painter.drawRoundedRect(QRectF(0, 2, 24, 20), 6, 6);
    }
    button->setBackgroundImage(platform::Image(plate), platform::Control::Selected);
    // The action is called without a test, so it must not be empty.
    button->addAction(platform::Control::TouchUpInside, [action = std::move(action)](platform::Control *) { action(); });
    // Measured last, because title, font and insets all affect the size. buildBars later reads
    // this width.
    button->setFrame(QRectF(QPointF(), button->sizeThatFits({})));
    return button;
}

} // namespace

// The label is returned without a parent and without a frame; placeGuideLabel gives it one once
// the text is known.
platform::Label *ScannerFlow::makeGuideLabel(const QFont &font, int lines)
{
    auto *label = new platform::Label();
    label->setTextColor(Qt::white);
    label->setFont(font);
    label->setTextAlignment(Qt::AlignCenter);
    label->setNumberOfLines(lines);
    label->setBackgroundColor(QColor(0, 0, 0, 110));
    return label;
}

// Centres the label on centerX with 8 points of padding at each side and 4 above and below. Text
// measuring 100 by 20 with centerX 180 gives a frame 116 wide and 28 high that starts at x 122. An
// empty text gets no width, so its dark plate vanishes, yet the height is still returned.
double ScannerFlow::placeGuideLabel(platform::Label *label, double centerX, double top, double maxWidth)
{
    const QSizeF size = label->sizeThatFits(QSizeF(maxWidth - 16, 1000));
    const double width = label->text().isEmpty() ? 0 : size.width() + 16;
    label->setFrame(QRectF(centerX - width / 2, top, width, size.height() + 8));
    return size.height() + 8;
}

// Places arrows and labels symmetrically around the middle of the area. For 360 by 640 and a gap
// of 100 the arrows are 320 wide at x 20, the upper from y 196 to 220 and the lower from 420 to
// 444. Only the area's size is used, so the frames count from its own corner.
void ScannerFlow::placeGuides(const QRectF &area, double gap, platform::View *topArrow, platform::View *bottomArrow,
                              platform::Label *topLabel, platform::Label *bottomLabel)
{
    const double width = std::min(area.width() - 40, 600.0);
    const double x = (area.width() - width) / 2;
    const double middle = area.height() / 2;
    topArrow->setFrame(QRectF(x, middle - gap - 24, width, 24));
    bottomArrow->setFrame(QRectF(x, middle + gap, width, 24));
    const double labelWidth = area.width() - 40;
    const double center = area.width() / 2;
    // The top label grows upwards and its height is known only after measuring. It is therefore
    // placed at 0 first and then moved so that its lower edge stays 8 points above the arrow: with
    // a height of 28 in the example above it goes to y 160.
    const double topHeight = placeGuideLabel(topLabel, center, 0, labelWidth);
    topLabel->setFrame(topLabel->frame().translated(0, middle - gap - 32 - topHeight));
    placeGuideLabel(bottomLabel, center, middle + gap + 32, labelWidth);
}

// The screen is the QObject parent and so deletes the flow with itself. m_screen is still tested
// before use.
ScannerFlow::ScannerFlow(Kind kind, platform::ViewController *screen) : QObject(screen), m_kind(kind), m_screen(screen) {}

ScannerFlow::~ScannerFlow()
{
    // A lookup still running is cancelled, as nobody is left to take its answer.
    if (m_request)
        m_request->cancelRequest();
}

// ---- lookup

void ScannerFlow::lookUp(const QString &code, std::function<void()> unblock, std::function<void(bool)> found)
{
    // unblock is later called without a test and must not be empty, while found may be. found
    // receives true when the user agreed to see other countries' titles and false when the result
    // came straight through.
    m_unblock = std::move(unblock);
    m_found = std::move(found);
    if (m_screen)
        ProgressView::showInView(m_screen->view(), platform::localized(QStringLiteral("Searching...")));
    // The answer arrives later, perhaps after the flow is gone, so the handler goes through a
    // guarded pointer.
    QPointer<ScannerFlow> self(this);
    m_request = ServiceCommands::searchDiscTitlesByBarcode(
        code,
        [self, code](const platform::Result<QVariant> &outcome, const QVariant &) {
            // A failure is passed on as an empty value plus the flag, so lookupFinished can tell
            // it from an answer without titles.
            if (self)
                self->lookupFinished(code, outcome.ok() ? outcome.value() : QVariant(), !outcome.ok());
        },
        this);
}

void ScannerFlow::lookupFinished(const QString &code, const QVariant &result, bool failed)
{
    // The request is over; dropping it keeps the destructor from cancelling it.
    m_request.reset();
    // A copy, which the alert buttons capture by value. They can then still release the scanner
    // when the flow has been deleted while the alert was open.
    const auto unblock = m_unblock;
    if (m_screen)
        ProgressView::removeFromView(m_screen->view());
    // The service client has shown its error already.
    if (failed || !m_screen) {
        unblock();
        return;
    }
    // An answer without this key, or of another type, turns into an empty list and is handled as
    // title not found.
    const CollectionItemList found = result.toMap().value(QStringLiteral("discItems")).value<CollectionItemList>();
    QPointer<ScannerFlow> self(this);
    if (found.isEmpty()) {
        // Both buttons call unblock. Yes does so before the report screen is pushed, and even when
        // the flow no longer exists.
        CustomAlertController::makeWithTitle(
            platform::localized(QStringLiteral("Title not found for barcode. Would you like to report the title missing?")),
            QString(),
            QList<AlertAction>{{platform::localized(QStringLiteral("No")), AlertAction::Style::Cancel,
                                [unblock](const AlertAction &) { unblock(); }},
                               {platform::localized(QStringLiteral("Yes")), AlertAction::Style::Default,
                                [self, unblock, code](const AlertAction &) {
                                    unblock();
                                    if (self)
                                        self->showReportMissingTitleControllerForBarcode(code);
                                }}})
            ->show();
        return;
    }
    // An empty map stands for any country and skips the filter.
    const QVariantMap country = ScannerSettings::shared().scannerCountry();
    if (!country.isEmpty()) {
        // The comparison uses the plain name, not the localized one shown on the button. Of three
        // titles found, two from the chosen country, only those two are kept; if none match, the
        // user is asked.
        const QString name = country.value(QStringLiteral("name")).toString();
        CollectionItemList inCountry;
        for (const CollectionItemPtr &item : found)
            if (item->data().value(QStringLiteral("country_name")).toString() == name)
                inCountry.append(item);
        // Stored even when empty, so after No or Report Missing the flow holds no titles from this
        // scan. Only Yes puts the full list back.
        m_foundedDiscItems = inCountry;
        if (inCountry.isEmpty()) {
            CustomAlertController::makeWithTitle(
                platform::localized(QStringLiteral("No movies found")),
                platform::localized(QStringLiteral("Show results for other countries?")),
                QList<AlertAction>{{platform::localized(QStringLiteral("Report Missing")), AlertAction::Style::Cancel,
                                    [self, unblock, code](const AlertAction &) {
                                        unblock();
                                        if (self)
                                            self->showReportMissingTitleControllerForBarcode(code);
                                    }},
                                   {platform::localized(QStringLiteral("Yes")), AlertAction::Style::Default,
                                    [self, unblock, found](const AlertAction &) {
                                        // unblock runs before found here, so the receiver starts
                                        // from a released scanner and may block it again.
                                        unblock();
                                        if (!self)
                                            return;
                                        self->m_foundedDiscItems = found;
                                        if (self->m_found)
                                            self->m_found(true);
                                    }},
                                   {platform::localized(QStringLiteral("No")), AlertAction::Style::Default,
                                    [unblock](const AlertAction &) { unblock(); }}})
                ->show();
            return;
        }
    } else {
        m_foundedDiscItems = found;
    }
    // Reached with at least one title and without a question. unblock is not called on this path;
    // what happens to the scanner is up to the receiver of found.
    if (m_found)
        m_found(false);
}

// With multi-scan off this is false whatever the arguments. With it on, two titles count as
// several by themselves, and a single title only when forced.
bool ScannerFlow::countsAsSeveral(bool force) const
{
    return isMultiscan() && (force || m_foundedDiscItems.size() > 1);
}

// Sets all four marks from the present state of the list and the database. The first one looks the
// title up in the multi-scan list, so an item marked after being appended finds itself there; mark
// first to learn whether it was scanned before.
void ScannerFlow::markItem(const CollectionItemPtr &item, bool checked) const
{
    item->setUserInfoValue(containsServiceId(m_multiscanDiscItems, item->serviceId()), ResultMarks::isInMultiscanList);
    item->setUserInfoValue(item->isInDatabase(), ResultMarks::isInDatabase);
    item->setUserInfoValue(item->isThereNonTVSeriesItemsWithSameImdb(), ResultMarks::isSecondEdition);
    item->setUserInfoValue(checked, ResultMarks::isChecked);
}

void ScannerFlow::markFoundItems(bool checked)
{
    for (const CollectionItemPtr &item : std::as_const(m_foundedDiscItems))
        markItem(item, checked);
}

// Keeps the multi-scan list free of nulls and of repeated service ids. Scanning the same title
// twice gives true and then false, and a caller cannot tell a duplicate from a null by the result.
bool ScannerFlow::appendToMultiscanList(const CollectionItemPtr &item)
{
    if (!item || containsServiceId(m_multiscanDiscItems, item->serviceId()))
        return false;
    m_multiscanDiscItems.append(item);
    return true;
}

void ScannerFlow::appendChosenToMultiscanList(const CollectionItemList &chosen)
{
    // The selection hands back only titles not yet in the list; the check keeps it so anyway.
    for (const CollectionItemPtr &item : chosen)
        appendToMultiscanList(item);
}

// ---- hand-over

void ScannerFlow::showScanResults()
{
    platform::ViewController *results = platform::Registry::shared().makeController(ScannerIdentifiers::scanResults);
    if (!results || !m_screen)
        return;
    // StartupScanResults is a second base of the results screen beside the view controller, so the
    // cast crosses over to it at run time.
    if (auto *target = dynamic_cast<StartupScanResults *>(results)) {
        target->setShouldSaveScanResults(m_shouldSaveScanResults);
        target->setDiscItems(m_foundedDiscItems);
    }
    // The wish to save holds for one hand-over only. Left set, it would carry over to the next
    // results even if they came from a single scan.
    m_shouldSaveScanResults = false;
    if (platform::NavigationController *navigation = m_screen->navigationController())
        navigation->pushViewController(results, true);
}

void ScannerFlow::showMultipleResultsSelection(std::function<void(const CollectionItemList &)> chosen)
{
    platform::ViewController *made = platform::Registry::shared().makeController(ScannerIdentifiers::multipleResults);
    if (!made || !m_screen)
        return;
    if (auto *selection = qobject_cast<FVMultipleResultsSelectionViewController *>(made)) {
        // The list and the callback are set before the push, so the selection is complete when it
        // appears.
        selection->setDiscItems(m_foundedDiscItems);
        selection->setCallback(std::move(chosen));
    }
    if (platform::NavigationController *navigation = m_screen->navigationController())
        navigation->pushViewController(made, true);
}

void ScannerFlow::showReportMissingTitleControllerForBarcode(const QString &code)
{
    // The report can only be pushed, so without a navigation controller nothing is opened.
    platform::NavigationController *navigation = m_screen ? m_screen->navigationController() : nullptr;
    if (!navigation)
        return;
    auto *report = new FVReportMissTitleViewController();
    // The filter country may be the empty map here, when any country is chosen.
    report->setCountry(ScannerSettings::shared().scannerCountry());
    report->setBarcode(code);
    navigation->pushViewController(report, true);
}

// Returns false when nothing was collected, which leaves the reaction to the caller. Otherwise the
// collected titles replace the last lookup's result and go to the results screen.
bool ScannerFlow::finishMultiscan()
{
    if (m_multiscanDiscItems.isEmpty())
        return false;
    // Must be set before showScanResults, which reads the flag and clears it.
    m_shouldSaveScanResults = true;
    m_foundedDiscItems = m_multiscanDiscItems;
    // Emptied once copied, so the next multi-scan starts afresh and an earlier title can be
    // collected again.
    m_multiscanDiscItems.clear();
    showScanResults();
    return true;
}

void ScannerFlow::dismissScanner()
{
    if (!m_screen)
        return;
    // The navigation controller is preferred, so the whole scanner stack goes and not just its
    // screen.
    platform::ViewController *top = m_screen->navigationController() ? m_screen->navigationController() : m_screen.data();
    top->dismiss(true);
}

// Loads the cached titles as if they had just been scanned, all ticked, but shows nothing itself;
// showScanResults does that. The save flag is set as in finishMultiscan.
void ScannerFlow::takeCachedResults()
{
    m_shouldSaveScanResults = true;
    m_foundedDiscItems = ScannerSettings::shared().cachedMultiscanResults();
    for (const CollectionItemPtr &item : std::as_const(m_foundedDiscItems)) {
        item->setUserInfoValue(false, ResultMarks::isInMultiscanList);
        // Database marks are worked out again, because the catalogue may have changed since the
        // titles were cached.
        item->setUserInfoValue(item->isInDatabase(), ResultMarks::isInDatabase);
        item->setUserInfoValue(item->isThereNonTVSeriesItemsWithSameImdb(), ResultMarks::isSecondEdition);
        item->setUserInfoValue(true, ResultMarks::isChecked);
    }
}

// ---- settings controls

bool ScannerFlow::isMultiscan()
{
    return ScannerSettings::shared().isBarcodeMultiscanEnabled();
}

void ScannerFlow::setIsMultiscan(bool multiscan)
{
    // Setting the value it already has does nothing at all, so a mute chosen during multi-scan
    // survives a repeated call.
    if (multiscan == isMultiscan())
        return;
    ScannerSettings::shared().setIsBarcodeMultiscanEnabled(multiscan);
    // Switching multi-scan on also ends mute. Switching it off leaves mute as it is, so the two
    // are linked in one direction only.
    if (multiscan && ScannerSettings::shared().isBarcodeScannerMuteEnabled())
        ScannerSettings::shared().setIsBarcodeScannerMuteEnabled(false);
}

void ScannerFlow::buildBars(platform::ViewController *bars, std::function<void()> light, std::function<void()> cancel,
                            std::function<void()> done, std::function<void()> changed)
{
    // Bars and callbacks are kept because updateUI replaces the right button later and needs them
    // again.
    m_bars = bars;
    m_cancel = std::move(cancel);
    m_done = std::move(done);
    m_changed = std::move(changed);
    using Item = platform::BarButtonItem;
    // Made even when there is no light, so that setLightAvailable can put it in the bar
    // afterwards.
    m_lightButton = barTextButton(QStringLiteral("Light"), std::move(light));
    if (m_lightAvailable)
        bars->navigationItem()->setLeftBarButtonItem(new Item(m_lightButton.data(), bars));

    QPointer<ScannerFlow> self(this);
    m_countryItem = new Item(platform::localized(QStringLiteral("Country")), Item::Style::Plain,
                             [self](Item *) {
                                 if (self)
                                     self->countryDidPress();
                             },
                             bars);
    // The press changes only the stored setting; updateUI then shows it on the button. The
    // multi-scan button works the same way.
    m_muteButton = barTextButton(QStringLiteral("Mute"), [self] {
        if (!self)
            return;
        ScannerSettings::shared().setIsBarcodeScannerMuteEnabled(!ScannerSettings::shared().isBarcodeScannerMuteEnabled());
        self->updateUI();
    });
    m_multiscanButton = barTextButton(QStringLiteral("Multi-scan"), [self] {
        if (!self)
            return;
        setIsMultiscan(!isMultiscan());
        self->updateUI();
    });
    // Both switches take the wider one's width: 52 and 84 points become 84 for each, whatever the
    // language.
    const double width = std::max(m_muteButton->frame().width(), m_multiscanButton->frame().width());
    auto *mute = new Item(m_muteButton.data(), bars);
    auto *multiscan = new Item(m_multiscanButton.data(), bars);
    mute->setWidth(width);
    multiscan->setWidth(width);
    m_muteButton->setFrame(QRectF(0, 0, width, m_muteButton->frame().height()));
    m_multiscanButton->setFrame(QRectF(0, 0, width, m_multiscanButton->frame().height()));
    bars->setToolbarItems({m_countryItem.data(), new Item(Item::SystemItem::FlexibleSpace, {}, bars), mute,
                           new Item(Item::SystemItem::FlexibleSpace, {}, bars), multiscan});
    // Comes last, since it fills in the country title, the switch states and the right button, and
    // also calls changed once.
    updateUI();
}

void ScannerFlow::updateUI()
{
    // Nothing to update before buildBars, or after the screen holding the bars is gone.
    if (!m_bars)
        return;
    const QVariantMap country = ScannerSettings::shared().scannerCountry();
    if (m_countryItem)
        m_countryItem->setTitle(country.isEmpty() ? platform::localized(QStringLiteral("Any Country"))
                                                  : country.value(QStringLiteral("name_localized")).toString());
    if (m_muteButton)
        m_muteButton->setSelected(ScannerSettings::shared().isBarcodeScannerMuteEnabled());
    if (m_multiscanButton)
        m_multiscanButton->setSelected(isMultiscan());
    if (m_lightButton)
        m_lightButton->setSelected(ScannerSettings::shared().isBarcodeScannerFlashEnabled());
    using Item = platform::BarButtonItem;
    QPointer<ScannerFlow> self(this);
    // The right button is built anew on each update because its role follows the mode: Done ends a
    // multi-scan, Cancel leaves a plain scan. The callbacks are looked up at the press and may be
    // empty.
    if (isMultiscan())
        m_bars->navigationItem()->setRightBarButtonItem(new Item(Item::SystemItem::Done, [self](Item *) {
            if (self && self->m_done)
                self->m_done();
        }, m_bars));
    else
        m_bars->navigationItem()->setRightBarButtonItem(new Item(Item::SystemItem::Cancel, [self](Item *) {
            if (self && self->m_cancel)
                self->m_cancel();
        }, m_bars));
    // Called after the bars are renewed, so the owner sees settings and buttons in agreement.
    if (m_changed)
        m_changed();
}

// The stored setting serves as the current state: it is flipped, saved and then passed to the
// torch. The callback must not be empty.
void ScannerFlow::lightDidPress(const std::function<void(bool)> &torch)
{
    const bool on = !ScannerSettings::shared().isBarcodeScannerFlashEnabled();
    ScannerSettings::shared().setIsBarcodeScannerFlashEnabled(on);
    torch(on);
    updateUI();
}

void ScannerFlow::setLightAvailable(bool available)
{
    // Remembered even without bars, as availability may become known before buildBars, which reads
    // it.
    m_lightAvailable = available;
    if (!m_bars)
        return;
    platform::NavigationItem *item = m_bars->navigationItem();
    // Taking the item away leaves the button itself in place for a later return. It is put back
    // only into an empty slot, so repeated calls add nothing.
    if (!available)
        item->setLeftBarButtonItem(nullptr);
    else if (m_lightButton && !item->leftBarButtonItem())
        item->setLeftBarButtonItem(new platform::BarButtonItem(m_lightButton.data(), m_bars));
}

void ScannerFlow::countryDidPress()
{
    if (!m_screen)
        return;
    const QVariantMap current = ScannerSettings::shared().scannerCountry();
    // Holds at most one country. With none stored the chooser starts with its "any" choice
    // selected.
    QVariantList chosen;
    if (!current.isEmpty())
        chosen.append(current);
    const bool tablet = platform::Device::isPad();
    QPointer<ScannerFlow> self(this);
    auto *chooser = new Chooser(VOVovazuduZeridav::sharedManager().lookups().getAllCountries(), QStringLiteral("name_localized"),
                                QStringLiteral("icon_name"), chosen, current.isEmpty(), Chooser::Completion());
    // The completion needs a pointer to the chooser it belongs to, so it is set after
    // construction, and through a guard because it also closes that chooser.
    QPointer<Chooser> chooserGuard(chooser);
    chooser->setCompletion([self, chooserGuard, tablet](const QVariantList &items, bool any) {
        // Saved before the guard is tested, so the choice is kept even if the flow is gone.
        // Several items reduce to the last one; "any" or an empty choice stores the empty map.
        ScannerSettings::shared().setScannerCountry(any || items.isEmpty() ? QVariantMap() : items.last().toMap());
        if (!self)
            return;
        self->updateUI();
        Q_EMIT self->countryChanged();
        // Tested only after the update and the signal, since their receivers may have closed the
        // chooser already.
        if (!chooserGuard)
            return;
        // Closing mirrors opening: a pushed chooser is popped, a presented one dismissed.
        if (tablet && chooserGuard->navigationController())
            chooserGuard->navigationController()->popViewController(true);
        else
            chooserGuard->dismiss();
    });
    chooser->setTitle(platform::localized(QStringLiteral("Country")));
    chooser->setCanSelectAny(true);
    if (tablet) {
        if (platform::NavigationController *navigation = m_screen->navigationController())
            navigation->pushViewController(chooser, true);
        return;
    }
    // Presented on its own, the chooser has no screen to go back to and needs a Cancel button; the
    // pushed one on a tablet does not.
    chooser->setShowCancel(true);
    auto *navigation = new FVBaseNavigationController(chooser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    m_screen->present(navigation, true);
}

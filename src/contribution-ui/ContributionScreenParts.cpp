/*
 * Builds the tables, cells, headers and dialogs that several contribution screens share, and keeps
 * a single choice in step with its table. A screen starts with loadRootWithTable, which goes
 * through addTable and makeTable, and later calls applyTableTheme to recolour the result. Choice
 * rows are drawn by showChoice and changed by toggleChoice, both of which recognise a row by its
 * title. The functions keep no state of their own: results go into the screen, the views or the
 * references passed in.
 */
#include "contribution-ui/ContributionScreenParts.h"

#include "contribution-ui/ContributionChooserViewController.h"
#include "platform/views/StoryboardSegue.h"

#include "settings/ThemeSettings.h"
#include "ui/containers/FVBaseViewController.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <cmath>

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "sync/FVNetworkManager.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

namespace ContributionScreenParts {

// The table comes back without a frame, data source or superview; addTable supplies these.
platform::TableView *makeTable(QObject *screen)
{
    Q_UNUSED(screen);
    auto *table = new platform::TableView(platform::TableView::Style::Grouped);
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    return table;
}

// Appends two tokens to the caller's list, the one for starts first and the one for stops second.
// Both callbacks must be set, as an empty std::function throws when it is called.
void observeSyncOperations(QObject *screen, QList<platform::NotificationToken> &observers,
                           std::function<void(const platform::Notification &)> didStart,
                           std::function<void(const platform::Notification &)> didStop)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // A guarded pointer rather than a plain one: it turns null when the screen is destroyed, so a
    // notification arriving later is ignored instead of reaching a dead screen.
    const QPointer<QObject> alive(screen);
    // Named copies: clang before 16 cannot capture a structured binding.
    for (const auto &entry : {std::pair{FVNetworkManager::syncOperationDidStartNotification, std::move(didStart)},
                              std::pair{FVNetworkManager::syncOperationDidStopNotification, std::move(didStop)}}) {
        // The list of pairs ends with the loop, so the observer has to own its copy of the
        // callback.
        const std::function<void(const platform::Notification &)> callback = entry.second;
        observers.append(center.addObserver(entry.first, nullptr, [alive, callback](const platform::Notification &notification) {
            if (alive)
                callback(notification);
        }));
    }
}

platform::TableView *addTable(FVBaseViewController *screen, platform::TableViewDataSource *dataSource,
                              platform::TableViewDelegate *delegate, platform::View *root, const std::optional<QRectF> &frame)
{
    platform::TableView *table = makeTable(screen);
    // Without a frame no size is set here, and the screen's layout has to give one before the
    // table can show anything.
    if (frame)
        table->setFrame(*frame);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    root->addSubview(table);
    // Registers the table with the screen, which is where applyTableTheme looks for it.
    screen->setTableView(table);
    return table;
}

void loadRootWithTable(FVBaseViewController *screen, platform::TableViewDataSource *dataSource,
                       platform::TableViewDelegate *delegate)
{
    // The root starts at the full screen size, and its bounds become the table's frame. The
    // table's flexible width and height then let it follow the root when that is resized.
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    addTable(screen, dataSource, delegate, root, root->bounds());
    // Handed over last, when the root already contains its table.
    screen->setView(root);
}

// Each section kind gets its own identifier, so a cell made for one kind is not reused for
// another. With a theme identifier of "Cell", kind 3 gives "Cell_3".
QString reuseIdentifier(int sectionType)
{
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier) + QLatin1Char('_')
           + QString::number(sectionType);
}

// Makes a new cell on each call, so callers look for a reusable one first. Font and colours are
// read once, here, and a cell kept across a theme change needs them set again.
platform::TableViewCell *makeValueCell(const QString &identifier)
{
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    return cell;
}

namespace {

// A grouped header's size and margins; the text keeps its letter case, where the table's own
// grouped header would show capitals.
constexpr double helpHeaderMargin = 16;
// Free space below the text. It comes out of the 24 that headerHeight adds, which leaves 18 above
// the bottom-aligned text.
constexpr double helpHeaderBottom = 6;

// Used both to measure and to draw the text; if the two fonts differed, the measured height would
// no longer fit what is shown.
QFont helpHeaderFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

} // namespace

std::optional<double> headerHeight(platform::TableView *tableView, const QString &header)
{
    if (header.isEmpty())
        return std::nullopt;
    // A table that has no width yet would give 0 - 32 = -32, so at least 1 is used. A table 375
    // wide leaves 343 for the text.
    const double width = qMax(1.0, tableView->bounds().width() - 2 * helpHeaderMargin);
    // The box is made far taller than a help text needs, so only the width limits the wrapping and
    // the height can be read from the result.
    const QRectF text = QFontMetricsF(helpHeaderFont()).boundingRect(QRectF(0, 0, width, 10000),
                                                                     int(Qt::AlignLeft | Qt::TextWordWrap), header);
    // Rounded up so that the last line is not cut by a fraction: a text 31.2 high gives 32 + 24 =
    // 56.
    return std::ceil(text.height()) + 24;
}

platform::View *makeHelpHeader(const FVBaseViewController &screen, platform::TableView *tableView, const QString &header)
{
    // Takes the height from the same function a screen can use for its section height, so the view
    // and the space reserved for it agree.
    const std::optional<double> height = headerHeight(tableView, header);
    if (!height)
        return nullptr;
    auto *view = new platform::View(QRectF(0, 0, tableView->bounds().width(), *height));
    auto *label = new platform::Label(view);
    label->setFont(helpHeaderFont());
    label->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor, screen.applicationTheme()));
    label->setNumberOfLines(0);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setText(header);
    // Kept from going below zero on a table narrower than both margins. For a header 56 high the
    // label is 50 high.
    label->setFrame(QRectF(helpHeaderMargin, 0, qMax(0.0, view->bounds().width() - 2 * helpHeaderMargin),
                           *height - helpHeaderBottom));
    label->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    return view;
}

// Callers can rely on at least one key in the result, because qFatal does not return.
QStringList requireDataKeys(const QObject *screen, const ContributionMainModel &model)
{
    const QStringList keys = model.dataKeys();
    if (keys.isEmpty()) {
        QString description;
        // Streams the object into a string first, since qFatal takes printf-style arguments and
        // cannot print a QObject itself.
        QDebug(&description).nospace() << screen;
        qFatal("%s - fillCollectionItem(): keys are empty: %s.", qPrintable(description),
               qPrintable(QStringLiteral("[") + keys.join(QStringLiteral(", ")) + QStringLiteral("]")));
    }
    return keys;
}

// The caller chooses the height and the title is not measured, so a long title does not make the
// header grow as it does in makeHelpHeader.
platform::View *makePlainHeader(const FVBaseViewController &screen, platform::TableView *tableView, const QString &title,
                                double height)
{
    auto *header = new platform::View(QRectF(0, 0, tableView->bounds().width(), height));
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    header->setBackgroundColor(themes.colorForKey(ThemeKey::AdditionalMainBackgroundColor, screen.applicationTheme()));
    auto *label = new platform::Label(header);
    label->setFont(NamedFonts::tableViewTitleBoldFont());
    label->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, screen.applicationTheme()));
    label->setText(title);
    // A margin of 15 on each side: a header 320 wide gives a label 290 wide. Only the width is
    // flexible, so the label keeps the given height.
    label->setFrame(QRectF(15, 0, header->bounds().width() - 30, height));
    label->setAutoresizingMask(platform::View::FlexibleWidth);
    return header;
}

ContributionChooserViewController *chooserOfSegue(platform::StoryboardSegue *segue,
                                                  ContributionChooserViewControllerDelegate *delegate)
{
    if (segue->identifier() != ContributionChooserViewController::segueIdentifier)
        return nullptr;
    // The cast gives null when the destination is of another class, so callers must expect null
    // even for the right identifier. The delegate is set only on a real chooser.
    auto *chooser = dynamic_cast<ContributionChooserViewController *>(segue->destinationViewController());
    if (chooser)
        chooser->setDelegate(delegate);
    return chooser;
}

ContributionChooserViewController *offerSelectionValues(platform::StoryboardSegue *segue,
                                                        ContributionChooserViewControllerDelegate *delegate,
                                                        const ContributionMainModel &model)
{
    // Null passes straight through, so a screen can call this for whichever segue it is preparing.
    ContributionChooserViewController *chooser = chooserOfSegue(segue, delegate);
    if (chooser) {
        chooser->setItems(model.selectionValues());
        chooser->setMultiselection(model.isMultiselection());
    }
    return chooser;
}

// Compares titles, not pointers, so a row taken from an earlier copy of the list is still found.
// Null entries are skipped, and of two rows with equal titles the first one counts.
int indexOfTitle(const ContributionSelectRowModels &rows, const ContributionSelectRowModelPtr &row)
{
    if (!row)
        return -1;
    for (int index = 0; index < rows.size(); ++index)
        if (rows.at(index) && rows.at(index)->title() == row->title())
            return index;
    return -1;
}

void showChoice(platform::TableViewCell *cell, const ContributionSelectRowModelPtr &row,
                const ContributionSelectRowModelPtr &chosen)
{
    // Text and accessory are set in both cases, because a reused cell would otherwise keep the
    // title or checkmark of its previous row.
    cell->textLabel()->setText(row ? row->title() : QString());
    const bool isChosen = row && chosen && chosen->title() == row->title();
    cell->setAccessoryType(isChosen ? platform::TableViewCell::AccessoryType::Checkmark
                                    : platform::TableViewCell::AccessoryType::None);
}

// The row must not be null, as its title is read once something is chosen. With A, B and C and A
// chosen, a tap on C reloads rows 2 and 0 and chooses C; a second tap on C reloads row 2 alone and
// leaves nothing chosen.
void toggleChoice(platform::TableView *tableView, const platform::IndexPath &tapped, const ContributionSelectRowModels &rows,
                  const ContributionSelectRowModelPtr &row, ContributionSelectRowModelPtr &chosen)
{
    QList<platform::IndexPath> reload{tapped};
    if (chosen && chosen->title() == row->title()) {
        chosen.reset();
    } else {
        // Looked up before the choice is overwritten, as the old row could not be found
        // afterwards.
        const int previous = indexOfTitle(rows, chosen);
        // Skips a choice that is no longer in the list (-1) and avoids naming the tapped row twice
        // in one reload.
        if (previous >= 0 && previous != tapped.row())
            reload.append(platform::IndexPath(tapped.section(), previous));
        chosen = row;
    }
    // The choice is already updated at this point, so cells rebuilt by the reload show the new
    // state.
    tableView->beginUpdates();
    tableView->reloadRowsAtIndexPaths(reload, platform::TableView::RowAnimation::Fade);
    tableView->endUpdates();
    // A reloaded row shows its checkmark, not the highlight of the tap.
    tableView->deselectRowAtIndexPath(tapped, true);
}

// Returns once the question is shown; the answer arrives later through the callbacks. No value
// means that no message was wanted, while an empty text means that the prompt was confirmed
// without typing.
void askForMessage(QObject *screen, std::function<void(const std::optional<QString> &message)> send)
{
    const auto text = [](const char *source) { return platform::localized(QLatin1String(source)); };
    // The theme is read each time a dialog is shown, so the second one follows a change made while
    // the first was open.
    const auto show = [](CustomAlertController *alert) {
        alert->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
    };
    QPointer<QObject> guard(screen);
    show(CustomAlertController::makeWithTitle(
        text("Include Message?"), text("Would you like to include a message with your contribution?"),
        QList<AlertAction>{{text("No"), AlertAction::Style::Cancel,
                            [guard, send](const AlertAction &) {
                                if (guard)
                                    send(std::nullopt);
                            }},
                           {text("Yes"), AlertAction::Style::Default, [guard, send, text, show](const AlertAction &) {
                                // Without its screen there is nobody to receive a message, so the
                                // prompt is not opened at all.
                                if (!guard)
                                    return;
                                auto *prompt = CustomAlertController::makeWithTitle(QString(), text("Please enter contribution message."),
                                                                                    QList<AlertAction>{});
                                prompt->addTextField([text](platform::TextField *field) {
                                    field->setPlaceholder(text("Message"));
                                    field->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                                });
                                // The prompt's own action refers back to the prompt, so it holds a
                                // guarded pointer that turns null if the prompt has gone by then.
                                QPointer<CustomAlertController> weakPrompt(prompt);
                                // The empty handler means that cancelling sends nothing, which
                                // differs from "No", where the callback runs without a message.
                                prompt->addAction({text("Cancel"), AlertAction::Style::Cancel, {}});
                                prompt->addAction({text("OK"), AlertAction::Style::Default, [guard, send, weakPrompt](const AlertAction &) {
                                                       QString message;
                                                       if (weakPrompt && !weakPrompt->textFields().isEmpty())
                                                           message = weakPrompt->textFields().first()->text();
                                                       // A null string, left when the prompt or its field
                                                       // is missing, is turned into an empty one that is
                                                       // not null.
                                                       if (guard)
                                                           send(message.isNull() ? QString(QLatin1String("")) : message);
                                                   }});
                                // Shown after its field and both actions have been added.
                                show(prompt);
                                // The message is typed at once, as the prompt asks for it.
                                if (!prompt->textFields().isEmpty())
                                    prompt->textFields().first()->becomeFirstResponder();
                            }}}));
}

// The cell, the title and each detail label must exist, as they are used without a test; the
// detail list itself may be empty.
void applyFoundRowColors(FVBaseTableViewCell *cell, platform::Label *title, std::initializer_list<platform::Label *> details)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::DetailsCellBackgroundColor, cell->applicationTheme()));
    title->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    for (platform::Label *detail : details)
        detail->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
}

void applyTableTheme(FVBaseViewController *screen)
{
    // A theme change that arrives before the view is loaded does nothing, so a screen has to call
    // this again after loading to get its colours.
    if (!screen->isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor, screen->applicationTheme());
    screen->view()->setBackgroundColor(background);
    // A screen without a table still gets its background.
    if (platform::TableView *table = screen->tableView()) {
        table->setBackgroundColor(background);
        table->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor, screen->applicationTheme()));
        // Reloaded last, so that the rows are asked for again and can take up the new theme's
        // colours.
        table->reloadData();
    }
}

} // namespace ContributionScreenParts

#pragma once

#include "contribution/model/ContributionMainModel.h"
#include "contribution/model/ContributionRowModel.h"
#include "contribution/model/ContributionSelectRowModelProtocol.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

class ContributionChooserViewController;
class ContributionChooserViewControllerDelegate;
class FVBaseTableViewCell;
class FVBaseViewController;
class QObject;

namespace platform {
class IndexPath;
class Label;
struct Notification;
class NotificationToken;
class StoryboardSegue;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class View;
} // namespace platform

// What the contribution screens with a table share: their table, their themed cells and the
// check of the row's keys before filling the record.
namespace ContributionScreenParts {

platform::TableView *makeTable(QObject *screen);
// Follows the synchroniser's operation starts and stops while `screen` lives.
void observeSyncOperations(QObject *screen, QList<platform::NotificationToken> &observers,
                           std::function<void(const platform::Notification &)> didStart,
                           std::function<void(const platform::Notification &)> didStop);
// The screen's table, answered and told by `screen`, added to `root` at `frame` (none: placed
// later by the screen's layout).
template <typename Screen>
platform::TableView *addTable(Screen *screen, platform::View *root, const std::optional<QRectF> &frame);
// The screen's view: a screen-sized root filled by the screen's table.
template <typename Screen>
void loadRootWithTable(Screen *screen);
// The theme's cell identifier, "_" and the section kind's number.
QString reuseIdentifier(int sectionType);
// A new value-1 row in the theme's cell colours, without selection style.
platform::TableViewCell *makeValueCell(const QString &identifier);
// The row's keys; empty keys are a broken row model, which stops the program.
QStringList requireDataKeys(const QObject *screen, const ContributionMainModel &model);
// The height of a grouped section header showing `header` whole; none for no header.
std::optional<double> headerHeight(platform::TableView *tableView, const QString &header);
// The help text over a table's first section, in its own letter case and the screen's theme; none
// for no text.
platform::View *makeHelpHeader(const FVBaseViewController &screen, platform::TableView *tableView, const QString &header);
// The chooser the segue leads to, told to answer `delegate`; null for another segue.
ContributionChooserViewController *chooserOfSegue(platform::StoryboardSegue *segue,
                                                  ContributionChooserViewControllerDelegate *delegate);
// The same, offering the row's selection values, one or several of them as the row takes.
ContributionChooserViewController *offerSelectionValues(platform::StoryboardSegue *segue,
                                                        ContributionChooserViewControllerDelegate *delegate,
                                                        const ContributionMainModel &model);
// The index of the first row titled like `row`; -1 when none.
int indexOfTitle(const ContributionSelectRowModels &rows, const ContributionSelectRowModelPtr &row);
// A row of a single choice: its title, checked when it is the chosen one (rows match by title).
void showChoice(platform::TableViewCell *cell, const ContributionSelectRowModelPtr &row,
                const ContributionSelectRowModelPtr &chosen);
// A tap on `row` of a single choice in `rows`: the chosen row is unchosen, another becomes the
// chosen one. The rows that changed show it at once, without the tap's highlight.
void toggleChoice(platform::TableView *tableView, const platform::IndexPath &tapped, const ContributionSelectRowModels &rows,
                  const ContributionSelectRowModelPtr &row, ContributionSelectRowModelPtr &chosen);
// "Include Message?", then after "Yes" the message prompt, in the current theme. `send` gets none
// after "No" and the typed text (empty, never none) after "OK"; nothing after "Cancel", nor once
// `screen` has gone.
void askForMessage(QObject *screen, std::function<void(const std::optional<QString> &message)> send);
// A plain table's section header in the screen's theme: the table's own keeps light colours.
platform::View *makePlainHeader(const FVBaseViewController &screen, platform::TableView *tableView, const QString &title,
                                double height);
// A found title's row: the details background, the title in the main title colour and each
// detail line in the detail colour.
void applyFoundRowColors(FVBaseTableViewCell *cell, platform::Label *title, std::initializer_list<platform::Label *> details);
// The screen's view and table in the theme's background and separator colours, then a reload.
void applyTableTheme(FVBaseViewController *screen);

platform::TableView *addTable(FVBaseViewController *screen, platform::TableViewDataSource *dataSource,
                              platform::TableViewDelegate *delegate, platform::View *root, const std::optional<QRectF> &frame);
void loadRootWithTable(FVBaseViewController *screen, platform::TableViewDataSource *dataSource,
                       platform::TableViewDelegate *delegate);

template <typename Screen>
platform::TableView *addTable(Screen *screen, platform::View *root, const std::optional<QRectF> &frame)
{
    return addTable(screen, screen, screen, root, frame);
}

template <typename Screen>
void loadRootWithTable(Screen *screen)
{
    loadRootWithTable(screen, screen, screen);
}

} // namespace ContributionScreenParts

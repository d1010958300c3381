/*
 * Lists disc releases for one week, country and disc type, and lets the user change all three. The
 * week lives in m_week and m_year, the country and type in the stored settings; a choice from the
 * strip or the menu writes its value first and then calls loadContent, which reads them all.
 * Finished rows land in m_content and are narrowed by m_currentSearchFilter into
 * m_filteredContent, against which taps are resolved. The constructor settles a country and the
 * current week, so a load has its inputs from the start.
 */
#include "releases-ui/Releases.h"

#include "database/CatalogueLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreen.h"
#include "releases-ui/ReleasesDropdownMenuModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TableView.h"
#include "service/MainXMLParser.h"
#include "service/ServiceCommands.h"
#include "settings/DateCustoms.h"
#include "settings/ListViewSettings.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/NoticeView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QHash>
#include <QDateTime>
#include <QLocale>
#include <QMarginsF>
#include <QTimeZone>
#include <initializer_list>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

// One clock serves all instances of the screen. It is empty until setClock fills it, and now()
// then uses the system time.
Releases::Clock &clockSlot()
{
    static Releases::Clock clock;
    return clock;
}

ListViewSettings &settings()
{
    return ListViewSettings::shared();
}

// The display name of the default locale's territory in that locale, as ICU names it.
QString localTerritoryDisplayName()
{
    const QLocale locale;
    const QString code = QLocale::territoryToCode(locale.territory());
    if (code.isEmpty())
        return {};
    // The empty language leaves a locale that is only a territory, which getDisplayCountry then
    // names in the display locale: code DE shown in de_DE gives Deutschland.
    const icu::Locale territory("", code.toLatin1().constData());
    const icu::Locale display(locale.name().toLatin1().constData());
    icu::UnicodeString name;
    territory.getDisplayCountry(display, name);
    // Both string types hold UTF-16, so the buffer can be read as it is. ICU does not promise a
    // closing null, hence the explicit length.
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}

// The format's "%ld" places filled in order.
QString withNumbers(QString format, std::initializer_list<int> numbers)
{
    qsizetype from = 0;
    for (const int number : numbers) {
        const qsizetype at = format.indexOf(QLatin1String("%ld"), from);
        if (at < 0)
            break;
        const QString text = QString::number(number);
        format.replace(at, 3, text);
        // The search goes on after the inserted digits. In "Week %ld, %ld" with 52 and 2020 the
        // first place is at 5, the next search starts at 7 and finds the second at 9. Numbers
        // without a place are dropped.
        from = at + text.size();
    }
    return format;
}

// The kind badges, read once: a name is a file read and decode (or a drawing rendered) each time,
// which every row of every reload would pay.
platform::Image typeBadge(const QString &name)
{
    // The hash is shared by all screens and has no lock, so calls must stay on one thread. Images
    // are returned by value because a later insert can move the stored ones.
    static QHash<QString, platform::Image> badges;
    if (name.isEmpty())
        return {};
    auto found = badges.constFind(name);
    if (found == badges.constEnd())
        found = badges.insert(name, platform::Image::named(name));
    return *found;
}

} // namespace

Releases::Releases(QObject *parent) : ListScreenFrame(parent)
{
    initialSetup();
}

void Releases::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}

QDateTime Releases::now()
{
    const Clock &clock = clockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
}

// The clock may answer in another zone, so the time is made local before the date is taken. For a
// device at UTC+1, 23:30 UTC on Saturday 2 January 2021 is already Sunday the 3rd, which is week 2
// and not week 1.
QDate Releases::today()
{
    return now().toLocalTime().date();
}

// Maps the stored disc type number to the text sent with the request: 3 gives "Blu-ray". Numbers
// without a case, 2 among them, give an empty string.
QString Releases::discTypeParameter(qint64 discType)
{
    switch (discType) {
    case 1:
        return QStringLiteral("DVD");
    case 3:
        return QStringLiteral("Blu-ray");
    case 4:
        return QStringLiteral("4K Ultra HD");
    default:
        return QString(QLatin1String(""));
    }
}

void Releases::initialSetup()
{
    if (settings().releasesCountryInfo().isEmpty()) {
        const QVariantList countries = VOVovazuduZeridav::sharedManager().lookups().getAllCountries();
        // Returns the first country whose field equals the wanted text, ignoring case, or an empty
        // map. An empty wanted text matches nothing; otherwise it would pick an entry that lacks
        // the field.
        const auto entryWhere = [&countries](const char *key, const QString &wanted) {
            for (const QVariant &entry : countries)
                if (!wanted.isEmpty() && entry.toMap().value(QString::fromLatin1(key)).toString().toUpper() == wanted.toUpper())
                    return entry.toMap();
            return QVariantMap();
        };
        // The device region; without one (a C locale) the account's data country. The list's
        // first country (Argentina) would show an empty week to nearly everyone.
        QVariantMap chosen = entryWhere("name_localized", localTerritoryDisplayName());
        if (chosen.isEmpty())
            chosen = entryWhere(
                "name", TitleDefaultsSettings::shared().settingsCountry().value(QStringLiteral("name")).toString());
        if (chosen.isEmpty() && !countries.isEmpty())
            chosen = countries.first().toMap();
        // With an empty country list nothing is stored, so the next screen built tries again. Once
        // a country is stored this block is skipped, and a later change of device region does not
        // replace it.
        if (!chosen.isEmpty())
            settings().setReleasesCountryInfo(chosen);
    }
    const ReleaseWeeks::Week current = ReleaseWeeks::weekOfDate(today());
    m_week = current.week;
    m_year = current.year;
}

// ---- view

void Releases::addScreenViews(platform::View *root)
{
    // The layout, theme and text methods use both views without a null check, so both must be made
    // here, while the view is loading.
    m_lineView = new platform::View(root);
    m_noticeView = new NoticeView(root);
}

void Releases::layoutScreenViews(const QRectF &bounds)
{
    // One device pixel in points: at a scale of 2 the line is 0.5 high. It sits at the lower edge
    // of the strip and is raised so that the list does not cover it.
    const double pixel = 1.0 / platform::Device::scale();
    m_lineView->setFrame(QRectF(0, stripHeight, bounds.width(), pixel));
    m_lineView->raise();
    // The notice gets its new width before it is asked for its height, and is then placed against
    // the foot: in bounds 600 high, a notice of 50 starts at 550.
    m_noticeView->setFrame(QRectF(0, 0, bounds.width(), 0));
    const double height = m_noticeView->calculatedNoticeViewHeight();
    m_noticeView->setFrame(QRectF(0, bounds.height() - height, bounds.width(), height));
    m_noticeView->raise();
}

void Releases::viewDidLoad()
{
    ListScreenFrame::viewDidLoad();
    infinityScrollView()->setInfinityScrollViewDataSource(this);
    infinityScrollView()->setInfinityScrollViewDelegate(this);
    // Sets the notice text, so it has to come before the layout and the inset below, which both
    // use the notice's calculated heights.
    updateUI();
    hideSearchBarAnimated(false);
    applicationThemeDidChange();
    m_noticeView->setupThemeColors();
    layoutScreenViews(view()->bounds());
    setBottomInset(m_noticeView->calculatedNoticeLabelHeight());
}

void Releases::viewWillAppear(bool animated)
{
    // The bar is shown on each appearance, whatever state another screen on the same stack left it
    // in.
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    ListScreenFrame::viewWillAppear(animated);
}

void Releases::applicationThemeDidChange()
{
    ListScreenFrame::applicationThemeDidChange();
    // A theme change can arrive before the view is loaded, when the line and the notice do not
    // exist yet. viewDidLoad calls this method again, so the colours are not missed.
    if (!isViewLoaded())
        return;
    m_lineView->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::LineSeparatorColor));
    m_noticeView->setupThemeColors();
}

QString Releases::screenTitle() const
{
    return platform::localized(QStringLiteral("Releases"));
}

// The leading :: selects the free function; without it the member of the same name would hide it.
void Releases::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::releases);
}

qint64 Releases::storedViewType() const
{
    return settings().releasesCollectionViewType();
}

void Releases::storeViewType(qint64 viewType)
{
    settings().setReleasesCollectionViewType(viewType);
}

DropdownMenuModel Releases::dropdownMenuModel() const
{
    return DropdownMenuModel::of<ReleasesDropdownMenuModel>();
}

void Releases::updateUI()
{
    if (!isViewLoaded())
        return;
    // The view type button is touched only on a tablet. Its icon is a template image, so it is
    // drawn in the tint colour, and a view type without an icon name clears the button's image.
    if (platform::Device::isPad()) {
        const QString icon = ReleasesDropdownMenuModel::iconNameForCollectionViewType(storedViewType());
        collectionViewTypeBarButton()->setImage(
            icon.isEmpty() ? platform::Image()
                           : platform::Image::named(icon).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    }
    actionBBI()->setTintColor(ReleasesDropdownMenuModel::iconTintColorByRow(ReleasesDropdownMenuModel::rowDiscType));
    m_noticeView->setNoticeTextWithText(platform::localized(QStringLiteral(
        "Notice! Lists may be incomplete or even empty in some countries. We are working on improving the lists.")));
}

// ---- loading

void Releases::loadContent()
{
    // All inputs are read here on the calling thread and captured by value, because the command
    // runs later on the queue, when the user may have picked another week. Week 1 of 2021 asks for
    // 27 December 2020 to 2 January 2021.
    const ReleaseWeeks::Week week{m_week, m_year};
    const QDate from = ReleaseWeeks::firstDayOfWeek(week);
    const QDate to = ReleaseWeeks::lastDayOfWeek(week);
    const QString country = settings().releasesCountryInfo().value(QStringLiteral("name")).toString();
    const QString type = discTypeParameter(settings().releasesDiscType());
    runLoad(platform::localized(QStringLiteral("Loading...")),
            [country, type, from, to] { return ServiceCommands::listDiscTitlesByPeriod(country, type, from, to); },
            MainXMLParser::discItemsKey);
}

void Releases::applyLoadedItems(const std::optional<CollectionItemList> &items)
{
    // A failed load leaves an empty list; the notice stays.
    m_content = items.value_or(CollectionItemList());
    // A search text still in force is applied to the new rows too, so changing the week or country
    // does not end the search.
    regenerateFilteredContent();
}

// Must run after each change to m_content or m_currentSearchFilter, or the shown rows go stale. It
// does not reload the table; the search methods do that themselves.
void Releases::regenerateFilteredContent()
{
    m_filteredContent = generateFilteredContentWithSearchFilter(m_content.value_or(CollectionItemList()), m_currentSearchFilter);
}

// ---- rows

void Releases::fillCell(FVMoviesTableViewCell *cell, const CollectionItem &item, bool newCell)
{
    if (newCell) {
        // Done once per cell, since reused cells keep their font. Qt reports a point size of -1
        // for a font sized in pixels, and 12 is used then.
        const QFont font = cell->subLabel2()->font();
        cell->subLabel2()->setFont(platform::Label::systemFont(font.pointSizeF() > 0 ? font.pointSizeF() : 12));
    }
    const QVariantMap data = item.data();
    cell->mainLabel()->setText(item.conclusiveTitle());
    // The service counts seconds and Qt milliseconds: 1609459200 becomes 1609459200000, which is 1
    // January 2021. A missing or null date writes an empty text, so that a reused cell does not
    // keep another row's date.
    const QVariant released = data.value(QStringLiteral("release_date"));
    // The service's release day is a UTC midnight: shown as that day wherever the device is.
    cell->subLabel1()->setText(released.isValid() && !released.isNull()
                                   ? DateCustoms::stringWithDateLongFormat(
                                         QDateTime::fromMSecsSinceEpoch(qint64(released.toDouble() * 1000), QTimeZone::utc()))
                                   : QString());
    const QString country = data.value(QStringLiteral("country_name")).toString();
    const QVariant yearValue = data.value(QStringLiteral("production_year"));
    const QString year = yearValue.isValid() && !yearValue.isNull() ? yearValue.toString() : QString();
    // The comma appears only between two present values: "France, 2019", or just "France" or
    // "2019" when the other is missing.
    cell->subLabel2()->setText(country + (!country.isEmpty() && !year.isEmpty() ? QStringLiteral(", ") : QString()) + year);
    const QString typeImage = item.collectionItemTypeImage(isBigList());
    // An empty name gives an empty image, which is still set so that a reused cell loses its
    // previous badge.
    cell->typeImageView()->setImage(typeBadge(typeImage));
}

void Releases::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    // The row is checked against the narrowed list, which may have shrunk since the tap's index
    // was made. Without a navigation controller the tap does nothing.
    if (indexPath.row() < 0 || indexPath.row() >= m_filteredContent.size() || !navigationController())
        return;
    openDetails(*this, {.item = m_filteredContent.at(indexPath.row())});
}

// ---- strip

ReleaseWeeks::Week Releases::weekForIndex(int index) const
{
    // stripCurrentIndex stands for the week that holds today, and lower indexes lie in the past.
    // On 30 December 2020, in week 1 of 2021, an index two below it gives week 51 of 2020.
    return ReleaseWeeks::weekByAddingWeeks(today(), index - stripCurrentIndex);
}

QString Releases::stripTextForIndex(int index) const
{
    const ReleaseWeeks::Week entry = weekForIndex(index);
    const ReleaseWeeks::Week current = ReleaseWeeks::weekOfDate(today());
    // Week numbers compare only within one week-based year, so this test comes first. Without it,
    // the same week number a year away would be labelled "This Week".
    if (entry.year != current.year)
        return withNumbers(platform::localized(QStringLiteral("Week %ld, %ld")), {entry.week, entry.year});
    if (entry.week == current.week - 1)
        return platform::localized(QStringLiteral("Last Week"));
    if (entry.week == current.week)
        return platform::localized(QStringLiteral("This Week"));
    if (entry.week == current.week + 1)
        return platform::localized(QStringLiteral("Next Week"));
    return withNumbers(platform::localized(QStringLiteral("Week %ld")), {entry.week});
}

platform::View *Releases::scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index)
{
    return stripEntryView(scrollView, stripTextForIndex(index));
}

void Releases::scrollViewDidSelectViewWithIndex(FVInfinityScrollView *, int index)
{
    const ReleaseWeeks::Week entry = weekForIndex(index);
    // Selecting the week already held starts no second load. Both parts are compared, since the
    // same number recurs in other years.
    if (entry.week == m_week && entry.year == m_year)
        return;
    m_week = entry.week;
    m_year = entry.year;
    updateUI();
    loadContent();
}

// ---- search

void Releases::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    m_currentSearchFilter = text;
    // Kept before the rows are regenerated, as that overwrites m_filteredContent and there would
    // be nothing left to compare.
    const CollectionItemList before = m_filteredContent;
    regenerateFilteredContent();
    // Most keystrokes of a longer word keep the same rows: the cells already show them.
    if (m_filteredContent != before)
        tableView()->reloadData();
}

void Releases::showSearchBarAnimated(bool animated)
{
    ListScreenFrame::showSearchBarAnimated(animated);
}

void Releases::hideSearchBarAnimated(bool animated)
{
    // Ending a search brings back the full list. The filter is reset here directly, so this does
    // not depend on setText reporting a text change, and an empty field skips the reload.
    if (searchBar() && !searchBar()->text().isEmpty()) {
        searchBar()->setText({});
        m_currentSearchFilter.reset();
        regenerateFilteredContent();
        tableView()->reloadData();
    }
    ListScreenFrame::hideSearchBarAnimated(animated);
}

void Releases::searchBarCancelButtonDidPress()
{
    hideSearchBarAnimated(true);
}

// ---- menu

void Releases::menuRowSelected(const QString &row)
{
    // The chooser's callbacks hold this guarded pointer because they can run after the screen is
    // gone; it is then null and the choice is ignored.
    QPointer<Releases> self(this);
    if (row == ReleasesDropdownMenuModel::rowCountry) {
        const QVariantList countries = VOVovazuduZeridav::sharedManager().lookups().getAllCountries();
        const QVariantMap stored = settings().releasesCountryInfo();
        QVariantList chosen;
        // Marks the stored country as chosen, comparing the "name" field that loadContent also
        // sends. With nothing stored no entry is marked, not even one that lacks a name.
        for (const QVariant &entry : countries)
            if (!stored.isEmpty() && entry.toMap().value(QStringLiteral("name")) == stored.value(QStringLiteral("name")))
                chosen << entry;
        auto *chooser = new Chooser(countries, QStringLiteral("name_localized"), QStringLiteral("icon_name"), chosen, false,
                                    [self](const QVariantList &items, bool) {
                                        if (self)
                                            self->chooseCountry(items);
                                    });
        chooser->setTitle(platform::localized(QStringLiteral("Country")));
        pushChooser(chooser);
        return;
    }
    if (row == ReleasesDropdownMenuModel::rowDiscType) {
        const QVariantList items = ReleasesDropdownMenuModel::discTypeItems();
        const qint64 stored = settings().releasesDiscType();
        QVariantList chosen;
        // Preselects the entry whose number equals the stored type; if none does, the chooser
        // opens with no mark.
        for (const QVariant &item : items)
            if (item.toMap().value(QStringLiteral("value")).toLongLong() == stored)
                chosen << item;
        auto *chooser = new Chooser(items, QStringLiteral("name"), QStringLiteral("icon"), chosen, false,
                                    [self](const QVariantList &picked, bool) {
                                        if (self)
                                            self->chooseDiscType(picked);
                                    });
        // The format icons are black shapes: in the theme's tint they show in both themes.
        chooser->setIconTintColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor, applicationTheme()));
        chooser->setTitle(platform::localized(QStringLiteral("Disc Type")));
        pushChooser(chooser);
    }
}

void Releases::chooseCountry(const QVariantList &chosen)
{
    if (chosen.isEmpty())
        return;
    // Stored before the load, because loadContent takes the country from the settings. An empty
    // choice has already returned, leaving the old country, the rows and the menu as they were.
    settings().setReleasesCountryInfo(chosen.first().toMap());
    loadContent();
    closeMenuAfterChoice();
}

void Releases::chooseDiscType(const QVariantList &chosen)
{
    if (chosen.isEmpty())
        return;
    settings().setReleasesDiscType(chosen.last().toMap().value(QStringLiteral("value")).toLongLong());
    // Runs after the new type is stored, so that the action button's tint is asked for afresh with
    // the new setting in place, and loadContent then requests that type.
    updateUI();
    loadContent();
    closeMenuAfterChoice();
}

/*
 * Merges store type names from the database's movie item types, the DefaultValues resource and the
 * types added here into one sorted list, and serves it to the picker strips. The chosen name is
 * held in TitleDefaultsSettings, so the strips read it again on each reload. Strip position 0
 * stands for no type and position n for list entry n - 1; the count, view, current index and
 * selection methods must all keep that shift.
 */
#include "adding/TitleSearchStoreTypes.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/controls/TextEditor.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QCollator>
#include <QPointer>
#include <algorithm>
#include <utility>

using platform::localized;

TitleSearchStoreTypes::TitleSearchStoreTypes(Host host)
    : m_host(std::move(host))
{
}

TitleSearchStoreTypes::~TitleSearchStoreTypes() = default;

void TitleSearchStoreTypes::setStrips(const QList<FVInfinityScrollView *> &strips)
{
    m_strips = strips;
    for (FVInfinityScrollView *strip : strips) {
        strip->setInfinityScrollViewDataSource(this);
        strip->setInfinityScrollViewDelegate(this);
    }
}

// The list is built first so that a stored type already known from the database or the defaults is
// not taken for a custom one. Only a missing one is appended, and the second build then sorts it
// in.
void TitleSearchStoreTypes::loadTypes()
{
    generateAwailableTypes();
    const QString stored = TitleDefaultsSettings::shared().addItemStoreType();
    if (!stored.isEmpty() && !m_awailableTypes.contains(stored)) {
        m_customTypes.append(stored);
        generateAwailableTypes();
    }
}

void TitleSearchStoreTypes::generateAwailableTypes()
{
    QStringList types;
    // Drops empty names and exact repeats. The comparison is case-sensitive while the sort below
    // is not, so "Rental" and "rental" both stay and end up side by side.
    const auto add = [&types](const QString &type) {
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    };
    for (const QVariant &entry : VOVovazuduZeridav::sharedManager().lookups().getAllMovieItemTypes())
        add(entry.toMap().value(QStringLiteral("name")).toString());
    const auto defaults = platform::PropertyList::readResource(QStringLiteral("DefaultValues"));
    if (defaults.ok())
        for (const QVariant &type : defaults.value().toMap().value(QStringLiteral("movieTypes")).toList())
            add(type.toString());
    for (const QString &type : std::as_const(m_customTypes))
        add(type);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(types.begin(), types.end(), [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    m_awailableTypes = types;
}

std::optional<int> TitleSearchStoreTypes::numberOfViewsInScrollView(FVInfinityScrollView *)
{
    return int(m_awailableTypes.size()) + 1;
}

platform::View *TitleSearchStoreTypes::scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index)
{
    auto *label = new platform::Label(index == 0 ? localized("None") : m_awailableTypes.value(index - 1));
    label->setFont(NamedFonts::labelFont());
    label->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor));
    label->setTextAlignment(Qt::AlignCenter);
    // The label is measured first and the holder made 20 wider, so a text 80 wide gets a holder of
    // 100 with 10 free on either side.
    const QSizeF size = label->sizeThatFits(QSizeF(1000, scrollView->bounds().height()));
    auto *holder = new platform::View(QRectF(0, 0, size.width() + 20, scrollView->bounds().height()));
    label->setFrame(QRectF(10, (holder->bounds().height() - size.height()) / 2, size.width(), size.height()));
    holder->addSubview(label);
    return holder;
}

// Position 0 covers both no stored type and a stored one that the list lacks.
std::optional<int> TitleSearchStoreTypes::currentViewIndexInScrollView(FVInfinityScrollView *)
{
    const QString stored = TitleDefaultsSettings::shared().addItemStoreType();
    const qsizetype at = stored.isEmpty() ? -1 : m_awailableTypes.indexOf(stored);
    return at < 0 ? 0 : int(at) + 1;
}

void TitleSearchStoreTypes::scrollViewDidSelectViewWithIndex(FVInfinityScrollView *scrollView, int index)
{
    // With three types the positions run from 0 to 3, so equality with the size is still the last
    // type and only 4 and above are ignored.
    if (index > m_awailableTypes.size())
        return;
    TitleDefaultsSettings::shared().setAddItemStoreType(index == 0 ? QString() : m_awailableTypes.at(index - 1));
    // The strip that reported the choice already stands on it, so only the others are reloaded.
    reloadPickers(scrollView);
    m_host.typeChanged();
}

void TitleSearchStoreTypes::reloadPickers(FVInfinityScrollView *except)
{
    for (FVInfinityScrollView *strip : std::as_const(m_strips))
        if (strip != except)
            strip->reloadData();
}

void TitleSearchStoreTypes::addTypeButtonDidPress()
{
    // The editor may call back after this object is gone, hence the guarded pointer. The name is
    // stored before the reload because the strips look up their current position in the settings.
    // A name already listed is simply selected, as the rebuild drops the repeat.
    QPointer<TitleSearchStoreTypes> guard(this);
    auto *editor = new TextEditor(QString(), [guard](const QString &text) {
        if (!guard || text.isEmpty())
            return;
        TitleDefaultsSettings::shared().setAddItemStoreType(text);
        guard->m_customTypes.append(text);
        guard->generateAwailableTypes();
        guard->reloadPickers();
        guard->m_host.typeChanged();
        if (platform::NavigationController *navigation = guard->m_host.screen->navigationController())
            navigation->popViewController(true);
    });
    editor->setTitle(localized("Add Type"));
    editor->setIsMultiline(false);
    editor->setIsNumeric(false);
    editor->setPlaceholder(localized("Custom Type"));
    editor->setPreferredContentSize(QSizeF());
    if (platform::NavigationController *navigation = m_host.screen->navigationController())
        navigation->pushViewController(editor, true);
}

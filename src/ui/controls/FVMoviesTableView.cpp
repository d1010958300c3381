#include "ui/controls/FVMoviesTableView.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

FVMoviesTableView::FVMoviesTableView(Style style, QWidget *parent) : platform::TableView(style, parent) {}

FVMoviesTableView::~FVMoviesTableView()
{
    clearSectionCache();
}

FVHeaderView *FVMoviesTableView::headerViewForSectionTitle(const QString &title)
{
    if (title.isEmpty())
        return nullptr;
    auto &themes = FVThemeManager::sharedManager();
    const QString identifier = themes.identifierForKey(ThemeKey::ReusableViewIdentifier);
    FVHeaderView *cached = m_headerViewCach.value(title);
    // A table hides the header it lets go of and deletes it on the next turn of the event loop:
    // handed out again, it would vanish from the table that shows it.
    const bool letGo = cached && cached->parent() && cached->isHidden();
    if (cached && !letGo && cached->identifier() == identifier)
        return cached;
    // The cache owns its headers; the table only borrows one while it shows it.
    // A start size the label can grow from; the table sizes the header when it shows it.
    auto *header = new FVHeaderView(QRectF(0, 0, 320, 30));
    header->label()->setTextAlignment(Qt::AlignCenter);
    header->setBackgroundColor(themes.colorForKey(ThemeKey::HeaderViewBackgroundColor));
    header->label()->setTextColor(themes.colorForKey(ThemeKey::MainTintColor));
    header->setIdentifier(identifier);
    header->label()->setText(title);
    // One still shown belongs to the table now; the table lets it go.
    if (cached && !cached->parent())
        cached->deleteLater();
    m_headerViewCach.insert(title, header);
    return header;
}

void FVMoviesTableView::clearSectionCache()
{
    for (const QPointer<FVHeaderView> &header : std::as_const(m_headerViewCach))
        if (header && !header->parent())
            header->deleteLater();
    m_headerViewCach.clear();
}

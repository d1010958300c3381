/*
 * Makes a title search bar when there is none and holds it through QPointers, so a bar deleted
 * with its title view reads as null and the next show builds another.
 */
#include "ui/controls/TitleSearchBar.h"

#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/controls/SearchBarCustoms.h"

#include <algorithm>

void TitleSearchBar::show(platform::NavigationItem *item, double width, platform::SearchBarDelegate *delegate)
{
    m_active = true;
    // While a bar survives, width and delegate are ignored: it keeps those it was made with.
    if (!m_searchBar) {
        platform::View *made = nullptr;
        m_searchBar = SearchBarCustoms::makeTitleSearchBar(std::max(0.0, width), delegate, &made);
        m_container = made;
    }
    SearchBarCustoms::showTitleSearchBar(item, m_searchBar, m_container);
}

void TitleSearchBar::hide(platform::NavigationItem *item)
{
    m_active = false;
    if (m_searchBar)
        m_searchBar->textField()->resignFirstResponder();
    item->setTitleView(nullptr);
    // Never shown: nobody owns the container.
    if (m_container && !m_container->superview())
        delete m_container.data();
}

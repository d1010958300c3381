#include "details/FVCollectionItemDetailsViewController.h"

#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "ui/FVThemeManager.h"
#include "ui/NamedFonts.h"

FVCollectionItemDetailsViewController *FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController()
{
    platform::Registry &registry = platform::Registry::shared();
    if (!registry.hasController(storyboardIdentifier))
        registry.registerController(storyboardIdentifier, [] { return new FVCollectionItemDetailsViewController; });
    return registry.make<FVCollectionItemDetailsViewController>(storyboardIdentifier);
}

void FVCollectionItemDetailsViewController::setItemObj(const CollectionItemPtr &item)
{
    if (item == m_itemObj)
        return;
    m_itemObj = item;
    if (isViewLoaded())
        showItem();
}

void FVCollectionItemDetailsViewController::loadView()
{
    auto *view = new platform::View;
    m_titleLabel = new platform::Label(view);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_titleLabel->setFont(NamedFonts::detailsTitleFont());
    setView(view);
}

void FVCollectionItemDetailsViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    showItem();
    applicationThemeDidChange();
}

void FVCollectionItemDetailsViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    m_titleLabel->setFrame(QRectF(16, 24, view()->bounds().width() - 32, 80));
}

void FVCollectionItemDetailsViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    view()->setBackgroundColor(theme.colorForKey(QStringLiteral("kFVMainBackgroundColor"), applicationTheme()));
    m_titleLabel->setTextColor(theme.colorForKey(QStringLiteral("kFVMainTitleColor"), applicationTheme()));
}

void FVCollectionItemDetailsViewController::showItem()
{
    const QString title = m_itemObj ? m_itemObj->conclusiveTitle() : QString();
    setTitle(title);
    m_titleLabel->setText(title);
}

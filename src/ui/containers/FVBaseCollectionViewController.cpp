/*
 * Creates the collection view on load and connects it to the object itself where a subclass
 * implements the data source or delegate interface. Once the view has loaded, a theme observer
 * forwards changes to applicationThemeDidChange(), which subclasses override.
 */
#include "ui/containers/FVBaseCollectionViewController.h"

#include "platform/foundation/Device.h"
#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewDelegate.h"
#include "platform/views/CollectionViewFlowLayout.h"

FVBaseCollectionViewController::FVBaseCollectionViewController(platform::CollectionViewLayout *layout, QObject *parent)
    : platform::ViewController(parent), m_layout(layout)
{
}

platform::CollectionView *FVBaseCollectionViewController::collectionView()
{
    return static_cast<platform::CollectionView *>(view());
}

QSizeF FVBaseCollectionViewController::preferredContentSize()
{
    const QSizeF size = platform::ViewController::preferredContentSize();
    if (!platform::Device::isPad() || !m_computeSize)
        return size;
    // Only a missing width is replaced: 0 becomes 320, while 400 stays 400.
    return QSizeF(size.width() <= 0 ? 320 : size.width(), collectionView()->contentSize().height());
}

void FVBaseCollectionViewController::loadView()
{
    auto *collection = new platform::CollectionView(m_layout ? m_layout : new platform::CollectionViewFlowLayout());
    // The layout is handed over once; a further load would build a flow layout instead of sharing
    // this one between two views.
    m_layout = nullptr;
    if (auto *source = dynamic_cast<platform::CollectionViewDataSource *>(this))
        collection->setDataSource(source);
    if (auto *delegate = dynamic_cast<platform::CollectionViewDelegate *>(this))
        collection->setDelegate(delegate);
    setView(collection);
}

void FVBaseCollectionViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    m_themeObserver.start([this] { applicationThemeDidChange(); });
}


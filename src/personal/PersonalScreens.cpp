#include "personal/PersonalScreens.h"

#include "personal/PersonalDataEditorContentProviderHelper.h"
#include "personal/PersonalDataEditorViewController.h"
#include "personal/RateCollectionItemViewController.h"
#include "platform/views/Registry.h"

#include <QString>

void registerPersonalScreens()
{
    const QString main = QStringLiteral("Main");
    platform::Registry::shared().registerController(RateCollectionItemViewController::identifier,
                                                    [] { return new RateCollectionItemViewController; }, main);
    platform::Registry::shared().registerController(PersonalDataEditorViewController::identifier,
                                                    [] { return new PersonalDataEditorViewController; }, main);
}

void fillWithPersonalDefaults(const CollectionItemList &items)
{
    PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(items);
}

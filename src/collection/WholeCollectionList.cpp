#include "collection/WholeCollectionList.h"

#include "database/CatalogueCollectionList.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <utility>

bool WholeCollectionList::isWhole(const std::shared_ptr<const CollectionItems> &items) { return !items || !items->partial; }

bool WholeCollectionList::isWhole() { return isWhole(VOVovazuduZeridav::sharedManager().collectionList().collectionItems()); }

void WholeCollectionList::whenWhole(QObject *context, std::function<void()> act)
{
    if (isWhole()) {
        act();
        return;
    }
    struct Held {
        QPointer<QObject> context;
        std::function<void()> act;
        platform::NotificationToken token;
    };
    auto held = std::make_shared<Held>(Held{context, std::move(act), {}});
    // The observer keeps the held act until the whole list comes or the context goes.
    held->token = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::itemsDidChangeNotification, nullptr, [held](const platform::Notification &) {
            if (!isWhole())
                return;
            // The screens redraw on the same notice; the act runs on what they show then.
            platform::DispatchQueue::main().async([held] {
                if (held->context)
                    whenWhole(held->context, std::move(held->act));
            });
            held->token.reset();
        });
    if (context)
        QObject::connect(context, &QObject::destroyed, [held] { held->token.reset(); });
}

/*
 * Answers the server and collection operations of the base record with one shared error, "API"
 * with code -1: each method ignores its arguments, leaves the record unchanged and reports the
 * failure through its returned status.
 */
#include "model/CollectionItem.h"

namespace {

platform::Error notImplemented()
{
    return platform::Error(QStringLiteral("API"), -1, QStringLiteral("Not implemented in Collection item"));
}

} // namespace

platform::Status CollectionItem::loadDataFromServer(const QVariantMap &, LoadDataSource)
{
    return notImplemented();
}

platform::Status CollectionItem::addToCollection()
{
    return notImplemented();
}

platform::Status CollectionItem::removeFromCollection()
{
    return notImplemented();
}

platform::Status CollectionItem::uploadPersonalDataKeys(const std::optional<QStringList> &)
{
    return notImplemented();
}

platform::Status CollectionItem::updateCountry(bool, bool)
{
    return notImplemented();
}

/*
 * Gives the base record's server operations bodies that contact nothing. A record type has to
 * bring its own, as DiscItem does, for a call to have an effect; the arguments are ignored here.
 */
#include "model/CollectionItem.h"

#include "contribution/ContributionResponseModel.h"

namespace {

// Shared by the methods below that return a Status, so they fail alike, with code -1 in the domain
// "API".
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

platform::Status CollectionItem::contributeDataKeys(const QStringList &, const std::optional<QString> &)
{
    return notImplemented();
}

// Points, message and error all stay unset, so this result carries no notImplemented error.
ContributionResponseModel CollectionItem::contributeFrontCover(const QImage &, const QImage &, const QImage &,
                                                               const QVariantMap &)
{
    return ContributionResponseModel(std::nullopt, std::nullopt, std::nullopt);
}

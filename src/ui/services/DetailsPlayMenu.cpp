/*
 * Supplies the play menu and the cast state through replaceable provider functions. Each query
 * looks in a function-local static slot and calls the provider held there; while the slot is empty
 * it falls back to the trailer menu or to a state with all flags false. A setProvider call
 * therefore takes effect from the next query on, and what callers already received stays as it
 * was.
 */
#include "ui/services/DetailsPlayMenu.h"

#include "model/CollectionItem.h"
#include "platform/foundation/Localization.h"

#include <QUrl>

namespace {

DetailsPlayMenu::Provider &playMenuProvider()
{
    static DetailsPlayMenu::Provider provider;
    return provider;
}

DetailsCastState::Provider &castProvider()
{
    static DetailsCastState::Provider provider;
    return provider;
}

} // namespace

QList<PlayMenuSection> DetailsPlayMenu::generatePlayMenuContent(const CollectionItem &item)
{
    if (const Provider &provider = playMenuProvider())
        return provider(item);
    return trailerOnlyContent(item);
}

QList<PlayMenuSection> DetailsPlayMenu::trailerOnlyContent(const CollectionItem &item)
{
    const QString trailerId = item.value(QStringLiteral("youtube_trailer_id")).toString();
    // No id gives a list with no sections at all, not a section without items.
    if (trailerId.isEmpty())
        return {};
    FVPlayItem trailer;
    trailer.playItemType = 3;
    trailer.title = platform::localized(QStringLiteral("Trailer"));
    // The id is percent-encoded so that it stays one query value: "a&b" becomes "a%26b" and cannot
    // start a second parameter.
    trailer.url = QUrl(QStringLiteral("https://www.youtube.com/watch?v=") + QString::fromUtf8(QUrl::toPercentEncoding(trailerId)));
    return {PlayMenuSection{platform::localized(QStringLiteral("Trailer")), {trailer}}};
}

void DetailsPlayMenu::setProvider(Provider provider)
{
    playMenuProvider() = std::move(provider);
}

DetailsCastState::State DetailsCastState::current()
{
    if (const Provider &provider = castProvider())
        return provider();
    return {};
}

void DetailsCastState::setProvider(Provider provider)
{
    castProvider() = std::move(provider);
}

#pragma once

#include "cast/FVPlayItem.h"

#include <QList>
#include <QString>
#include <functional>

class CollectionItem;

struct PlayMenuSection {
    QString title;
    QList<FVPlayItem> items;
};

// The play menu of a record. Without home servers, remote control and cast devices the menu
// holds the trailer alone, when the record has a trailer id; those subsystems install a fuller
// provider when they start.
class DetailsPlayMenu {
public:
    using Provider = std::function<QList<PlayMenuSection>(const CollectionItem &)>;

    static QList<PlayMenuSection> generatePlayMenuContent(const CollectionItem &item);
    static QList<PlayMenuSection> trailerOnlyContent(const CollectionItem &item);
    // An empty provider puts the trailer-only menu back.
    static void setProvider(Provider provider);
};

// What the details screen asks of casting: connected to the receiver, something cast, and the
// full cast control shown. Until casting lands there is no device, so no bar.
class DetailsCastState {
public:
    struct State {
        bool isConnectedToApp = false;
        bool hasPlayItem = false;
        bool isChromecastControlVisible = false;
    };
    using Provider = std::function<State()>;

    static State current();
    static void setProvider(Provider provider);
};

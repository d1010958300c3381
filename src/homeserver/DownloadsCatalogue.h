#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <optional>

// The manager's view of the catalogue: the title of a disc title, and whether files of unknown
// titles may be deleted. Tests install their own.
class DownloadsCatalogue {
public:
    virtual ~DownloadsCatalogue() = default;
    // The record's personal title, else its title; none when the catalogue lacks the disc title.
    virtual platform::Result<std::optional<QString>> discTitleName(const QString &serviceId);
    // False while the catalogue holds no title or waits for a full synchronisation: files of
    // titles it does not know yet must stay.
    virtual bool knowsWholeCollection();
};

#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {

// The name fields of one contact.
struct ContactName {
    QString givenName;
    QString middleName;
    QString familyName;
    QString nameSuffix;

    // The non-empty parts joined by single spaces.
    QString displayName() const;
};

// Picks a person from the user's contacts. Linux has no contacts store: the application's picker
// reads the name of the first card of a vCard file the user chooses. Both answers arrive on the
// main queue.
class ContactsPicker {
public:
    using AccessHandler = std::function<void(bool granted, const std::optional<Error> &error)>;
    // None when the user cancelled.
    using PickHandler = std::function<void(const std::optional<ContactName> &contact)>;

    virtual ~ContactsPicker() = default;
    virtual void requestAccess(AccessHandler handler) = 0;
    virtual void pickContact(QWidget *parent, PickHandler handler) = 0;

    static ContactsPicker &shared();
    // Tests install a fake; none puts the vCard file picker back.
    static void setShared(std::unique_ptr<ContactsPicker> picker);

    // The name of the first card ("N", else "FN" as the given name); none when there is no card.
    static std::optional<ContactName> nameFromVCard(const QByteArray &vcard);
};

} // namespace platform

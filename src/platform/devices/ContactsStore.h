#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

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

// The user's contacts. Linux has no contacts store of its own: they are the cards of the vCard
// files of the desktop's local address book, the folder ~/.local/share/contacts, or of the file
// or folder FILVANO_CONTACTS names. The application shows them in a chooser of its own.
class ContactsStore {
public:
    using AccessHandler = std::function<void(bool granted, const std::optional<Error> &error)>;

    virtual ~ContactsStore() = default;
    // The answer arrives on the main queue.
    virtual void requestAccess(AccessHandler handler) = 0;
    // Every card that has a name, in no particular order.
    virtual QList<ContactName> contacts() = 0;
    // Where the contacts are read from, to tell a person who has none.
    virtual QString location() const = 0;

    static ContactsStore &shared();
    // Tests install a fake; none puts the vCard store back.
    static void setShared(std::unique_ptr<ContactsStore> store);

    // The name of each card ("N", else "FN" as the given name); cards without either are left out.
    static QList<ContactName> namesFromVCard(const QByteArray &vcard);
    // The first of them; none when there is no card with a name.
    static std::optional<ContactName> nameFromVCard(const QByteArray &vcard);
};

} // namespace platform

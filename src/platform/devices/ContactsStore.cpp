/*
 * Finds vCard files and reads people's names out of them. The default store resolves one location,
 * a file or a folder, and feeds each file's bytes to namesFromVCard(), which walks the text line
 * by line and closes a card at its END line or at the end of the text. The store behind shared()
 * can be replaced, while the parsing functions are static and work without any store.
 */
#include "platform/devices/ContactsStore.h"

#include "platform/foundation/DispatchQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

// A card file larger than this is no address book entry.
constexpr qint64 maximumCardFileSize = 1024 * 1024;
// Limits the files read in a folder scan, not the contacts, since one file may hold many cards.
constexpr int maximumCardFiles = 10000;

// Splits a structured vCard value at unescaped separators and unescapes each part.
QStringList splitValue(const QString &value)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash takes the next character as it is, except that n or N becomes a line break.
        // "Lee\;Roy;Ann" therefore gives "Lee;Roy" and "Ann". A lone backslash at the very end is
        // kept.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            current += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else if (c == u';') {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no separator after it, so even an empty value gives one (empty) part.
    parts.append(current);
    return parts;
}

QList<ContactName> readCardFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A longer file is cut at the limit rather than skipped, so the cards before the cut still
    // count.
    return ContactsStore::namesFromVCard(file.read(maximumCardFileSize));
}

class VCardContactsStore final : public ContactsStore {
public:
    void requestAccess(AccessHandler handler) override
    {
        // The user's own files need no permission.
        DispatchQueue::main().async([handler] { handler(true, std::nullopt); });
    }
    QList<ContactName> contacts() override
    {
        const QString path = location();
        // A single file is read whatever its extension; the name filters below apply to folders
        // only.
        if (QFileInfo(path).isFile())
            return readCardFile(path);
        QList<ContactName> found;
        QDirIterator files(path, {QStringLiteral("*.vcf"), QStringLiteral("*.vcard")}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        for (int count = 0; files.hasNext() && count < maximumCardFiles; ++count)
            found += readCardFile(files.next());
        return found;
    }
    QString location() const override
    {
        const QString configured = qEnvironmentVariable("FILVANO_CONTACTS");
        if (!configured.isEmpty())
            return configured;
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("contacts"));
    }
};

std::unique_ptr<ContactsStore> &sharedStore()
{
    // Built on first use. setShared() destroys the store it replaces, so a reference from shared()
    // must not be kept across that call.
    static std::unique_ptr<ContactsStore> store = std::make_unique<VCardContactsStore>();
    return store;
}

} // namespace

QString ContactName::displayName() const
{
    QStringList parts;
    for (const QString &part : {givenName, middleName, familyName, nameSuffix}) {
        // Each part is trimmed before the test, so " Ann ", "", "Lee" and "Jr." give "Ann Lee Jr."
        // without double spaces.
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(u' ');
}

ContactsStore &ContactsStore::shared()
{
    return *sharedStore();
}

void ContactsStore::setShared(std::unique_ptr<ContactsStore> store)
{
    sharedStore() = store ? std::move(store) : std::make_unique<VCardContactsStore>();
}

QList<ContactName> ContactsStore::namesFromVCard(const QByteArray &vcard)
{
    // Folded lines continue with a space or a tab.
    QString text = QString::fromUtf8(vcard);
    // Unfolding has to come before the split into lines: "FN:Ann L", a line break and " ee" become
    // "FN:Ann Lee".
    text.replace(QRegularExpression(QStringLiteral("\r?\n[ \t]")), QString());
    QList<ContactName> names;
    bool inCard = false;
    std::optional<ContactName> structured;
    std::optional<QString> formatted;
    // "N" wins over "FN", and a card with neither adds nothing to the list.
    const auto endCard = [&] {
        // An empty "N" (as some programs write beside "FN") names nobody.
        if (structured && !structured->displayName().isEmpty())
            names.append(*structured);
        else if (formatted && !formatted->trimmed().isEmpty())
            names.append(ContactName{*formatted, {}, {}, {}});
        inCard = false;
    };
    for (const QString &rawLine : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        const QString line = rawLine.trimmed();
        if (line.compare(QStringLiteral("BEGIN:VCARD"), Qt::CaseInsensitive) == 0) {
            // A BEGIN inside a card that was never closed drops what that card had gathered.
            inCard = true;
            structured.reset();
            formatted.reset();
            continue;
        }
        if (line.compare(QStringLiteral("END:VCARD"), Qt::CaseInsensitive) == 0) {
            if (inCard)
                endCard();
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (!inCard || colon < 0)
            continue;
        // The property name, without its group and parameters.
        QString name = line.left(colon).section(u';', 0, 0);
        // For "item1.N;CHARSET=UTF-8:Lee;Ann" the first cut leaves "item1.N" and this one "N".
        name = name.section(u'.', -1).toUpper();
        const QString value = line.mid(colon + 1);
        if (name == u"N" && !structured) {
            const QStringList parts = splitValue(value);
            // The parts of "N" come as family, given, middle, prefix, suffix, so
            // "Lee;Ann;M.;Dr.;Jr." leaves out "Dr.". value() gives an empty string for a missing
            // part, so a short "N" is fine. Only the first "N" of a card counts.
            structured = ContactName{parts.value(1), parts.value(2), parts.value(0), parts.value(4)};
        } else if (name == u"FN" && !formatted) {
            // "FN" is one text, so the split serves only to unescape it, and the join puts plain
            // semicolons back.
            formatted = splitValue(value).join(u';');
        }
    }
    // A file cut off inside its last card still names that card.
    if (inCard)
        endCard();
    return names;
}

std::optional<ContactName> ContactsStore::nameFromVCard(const QByteArray &vcard)
{
    const QList<ContactName> names = namesFromVCard(vcard);
    if (names.isEmpty())
        return std::nullopt;
    return names.first();
}

} // namespace platform

#include "platform/devices/ContactsPicker.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

// Splits a structured vCard value at unescaped separators and unescapes each part.
QStringList splitValue(const QString &value)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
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
    parts.append(current);
    return parts;
}

class VCardFilePicker final : public ContactsPicker {
public:
    void requestAccess(AccessHandler handler) override
    {
        // A file the user picks needs no permission.
        DispatchQueue::main().async([handler] { handler(true, std::nullopt); });
    }
    void pickContact(QWidget *parent, PickHandler handler) override
    {
        const QString path =
            QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a contact"), QString(), QStringLiteral("vCard (*.vcf *.vcard)"));
        std::optional<ContactName> contact;
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                contact = nameFromVCard(file.read(1024 * 1024));
        }
        DispatchQueue::main().async([handler, contact] { handler(contact); });
    }
};

std::unique_ptr<ContactsPicker> &sharedPicker()
{
    static std::unique_ptr<ContactsPicker> picker = std::make_unique<VCardFilePicker>();
    return picker;
}

} // namespace

QString ContactName::displayName() const
{
    QStringList parts;
    for (const QString &part : {givenName, middleName, familyName, nameSuffix}) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(u' ');
}

ContactsPicker &ContactsPicker::shared()
{
    return *sharedPicker();
}

void ContactsPicker::setShared(std::unique_ptr<ContactsPicker> picker)
{
    sharedPicker() = picker ? std::move(picker) : std::make_unique<VCardFilePicker>();
}

std::optional<ContactName> ContactsPicker::nameFromVCard(const QByteArray &vcard)
{
    // Folded lines continue with a space or a tab.
    QString text = QString::fromUtf8(vcard);
    text.replace(QRegularExpression(QStringLiteral("\r?\n[ \t]")), QString());
    bool inCard = false;
    std::optional<QString> formatted;
    for (const QString &rawLine : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        const QString line = rawLine.trimmed();
        if (line.compare(QStringLiteral("BEGIN:VCARD"), Qt::CaseInsensitive) == 0) {
            inCard = true;
            continue;
        }
        if (line.compare(QStringLiteral("END:VCARD"), Qt::CaseInsensitive) == 0)
            break;
        const qsizetype colon = line.indexOf(u':');
        if (!inCard || colon < 0)
            continue;
        // The property name, without its group and parameters.
        QString name = line.left(colon).section(u';', 0, 0);
        name = name.section(u'.', -1).toUpper();
        const QString value = line.mid(colon + 1);
        if (name == u"N") {
            const QStringList parts = splitValue(value);
            return ContactName{parts.value(1), parts.value(2), parts.value(0), parts.value(4)};
        }
        if (name == u"FN")
            formatted = splitValue(value).join(u';');
    }
    if (formatted)
        return ContactName{*formatted, {}, {}, {}};
    return std::nullopt;
}

} // namespace platform

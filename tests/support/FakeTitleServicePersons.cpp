#include "FakeTitleService.h"
#include "JpegBytes.h"

#include <QColor>
#include <QImage>
#include <QMutexLocker>
#include <QUrl>

// The persons of the catalogue fixture's "Persons" section: "LoadPersonByName" answers a
// person's biography and the address of a photo the fake serves itself.
//
//   <Person Name="..."><Photo Width="300" Height="600">{images}/name.jpg</Photo><Biography>...</Biography></Person>
//
// "{images}/" is the fake's own image address; the rest of the text is kept as written, so a
// fixture may name an address with an escape or a character a URL cannot carry. The photo is
// served under the decoded name, as a generated JPEG of Width x Height pixels (120 x 180 when
// not given).

namespace filvano::test {

namespace {

using Node = FakeTitleService::Node;

const QString personImagesPrefix = QStringLiteral("{images}/");

const Node *personPart(const Node &node, const QString &name)
{
    for (const Node &child : node.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

QByteArray generatedPersonPhoto(const QString &name, int width, int height)
{
    return plainJpeg(QSize(qMax(1, width), qMax(1, height)), QColor::fromHsv(int(qHash(name) % 360), 120, 190));
}

} // namespace

void FakeTitleService::servePersonPhotos()
{
    for (Node &person : m_persons) {
        for (Node &photo : person.children) {
            if (photo.name != QLatin1String("Photo") || !photo.text.startsWith(personImagesPrefix))
                continue;
            const QString written = photo.text.mid(personImagesPrefix.size());
            const QString name = QUrl::fromPercentEncoding(written.toUtf8());
            const int width = photo.attribute(QStringLiteral("Width")).toInt();
            const int height = photo.attribute(QStringLiteral("Height")).toInt();
            serveImage(name, generatedPersonPhoto(name, width > 0 ? width : 120, height > 0 ? height : 180),
                       QStringLiteral("image/jpeg"));
            photo.text = m_peer.baseUrl() + QStringLiteral("/images/") + written;
        }
    }
}

std::optional<FakeResponse> FakeTitleService::dispatchPersonCommand(const QString &command, const RecordedRequest &request)
{
    if (command != QLatin1String("LoadPersonByName"))
        return std::nullopt;
    const QString wanted = request.query.value(QStringLiteral("personname"));
    if (wanted.trimmed().isEmpty())
        return failed(QStringLiteral("Missing parameter personname"));
    // A person the service does not know answers an empty Person element.
    Node answer{QStringLiteral("Person"), {}, {}, {}};
    for (const Node &person : std::as_const(m_persons)) {
        if (person.attribute(QStringLiteral("Name")).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        for (const char *element : {"Photo", "Biography"})
            if (const Node *part = personPart(person, QLatin1String(element)))
                answer.children.append(Node{part->name, {}, part->text, {}});
        break;
    }
    return ok({answer});
}

QList<FakeTitleService::Node> FakeTitleService::persons() const
{
    QMutexLocker lock(&m_mutex);
    return m_persons;
}

} // namespace filvano::test

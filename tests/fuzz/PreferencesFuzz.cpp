#include "FuzzEnvironment.h"

#include "collection/FilterModel.h"
#include "collection/PreferencesContainer.h"
#include "service/MainXMLParser.h"
#include "service/XMLDocument.h"

namespace {

// The reply "CheckPreferences" would give for the document: the filters as this program writes
// each one, the groups through the groups document writer.
QByteArray writeBack(const PreferencesContainer &preferences)
{
    QByteArray filters;
    for (const FilterModel &filter : preferences.filtersModels()) {
        const auto element = filter.toXMLElement();
        if (element)
            filters += element->markup().toUtf8();
    }
    const QByteArray groupsDocument =
        PreferencesContainer::generateGroupsXMLDataWithGroupsConfigurations(preferences.groupsConfigurations(), {});
    // The writer's document holds one "Groups" element under its root.
    const qsizetype groupsStart = groupsDocument.indexOf("<Groups");
    const qsizetype closing = groupsDocument.lastIndexOf("</Groups>");
    QByteArray groups;
    if (groupsStart >= 0 && closing > groupsStart)
        groups = groupsDocument.mid(groupsStart, closing + 9 - groupsStart);
    else if (groupsStart >= 0)
        groups = "<Groups/>";
    return "<Response status=\"ok\"><Preference Changed=\""
           + preferences.preferenceChangedTimestamp().toHtmlEscaped().toUtf8() + "\"><Filters>" + filters
           + "</Filters>" + groups + "</Preference></Response>";
}

} // namespace

// A preference document that reads is written back, read again and written the same way: no
// filter or group is dropped or changed by a round trip between devices.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    filvano::fuzz::prepareEnvironment();
    const auto document = XMLDocument::fromData(filvano::fuzz::bytes(data, size));
    if (!document.ok())
        return 0;
    const auto read = MainXMLParser::parseApplicationPreferences(document.value());
    if (!read)
        return 0;
    const QByteArray written = writeBack(*read);
    const auto again = XMLDocument::fromData(written);
    if (!again.ok())
        filvano::fuzz::fail("a written preference document is not XML", written);
    const auto reread = MainXMLParser::parseApplicationPreferences(again.value());
    if (!reread)
        filvano::fuzz::fail("a written preference document does not read", written);
    if (reread->filtersModels().size() != read->filtersModels().size()
        || reread->groupsConfigurations().size() != read->groupsConfigurations().size())
        filvano::fuzz::fail("a round trip dropped a filter or a group", written);
    if (writeBack(*reread) != written)
        filvano::fuzz::fail("a round trip changed the document", written);
    return 0;
}

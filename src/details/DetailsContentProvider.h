#pragma once

#include "details/DetailsContentConfigurator.h"
#include "details/DetailsSection.h"
#include "details/SectionsGeneratorResult.h"
#include "model/GeneralDataFieldType.h"
#include "model/PersonalDataFieldType.h"
#include "platform/views/IndexPath.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class CollectionItem;

// The model behind the details screen: the shown item's sections of rows, made from the item's
// layout (its kind's configurator) and its data, and edited in place by the edit mode. Content
// mode: 0 normal display (rows without a value are left out), 1 editing (every configured field
// is shown). Main thread only.
class DetailsContentProvider {
public:
    DetailsContentProvider() = default;

    const std::shared_ptr<CollectionItem> &item() const { return m_item; }
    // Remakes the configurator for the item's kind; the sections stay until the next
    // regeneration.
    void setItem(std::shared_ptr<CollectionItem> item);
    DetailsContentConfigurator *configurator() const { return m_configurator.get(); }
    const QList<DetailsSectionPtr> &detailsSections() const { return m_detailsSections; }

    // Makes every section anew and tells what changed against the previous sections.
    SectionsGeneratorResult generateDetailsTableContentWithMode(int mode, bool skipPersonal, bool skipConnected);
    DetailsSectionPtr makeDetailsSection(DetailsSectionType sectionType, int mode);

    // Positions come from this provider's own data source; any other stops the program.
    DetailsSectionPtr detailsSection(int position) const;
    DetailsSectionType detailsSectionType(int position) const;
    DetailsSectionRowPtr detailsRow(const platform::IndexPath &indexPath) const;
    std::optional<int> sectionIndex(DetailsSectionType sectionType) const;
    // The shown section that holds the row's field in the factory layout.
    std::optional<int> configuredSectionIndex(const DetailsRowProtocol &detailsRow) const;
    void removeDetailsRow(const platform::IndexPath &indexPath);
    void insertDetailsRow(const DetailsSectionRowPtr &detailsRow, const platform::IndexPath &indexPath);
    void removeSection(int position);
    void insertSection(const DetailsSectionPtr &section, int position);
    // Puts the section in place of the shown one of its type; nothing when none is shown.
    void replaceSection(const DetailsSectionPtr &section);

    // What the kind has by default and is not shown now: section types, and new empty rows of
    // every field missing from its section, section after section.
    QList<DetailsSectionType> addableSectionsTypes() const;
    QList<DetailsSectionRowPtr> addableDetailsSections() const;
    // Where a re-added row goes (last in its default section, when that is shown); records the
    // field in the configuration. The caller rebuilds the section.
    std::optional<platform::IndexPath> insertionIndexPath(const DetailsRowProtocol &detailsRow);

    // One finished row of a field, or none (by the mode, or because the item's kind has no such
    // row).
    DetailsSectionRowPtr detailsRow(const GeneralDataFieldType &fieldType, int mode) const;
    std::optional<QList<DetailsSectionRowPtr>> listDetailsRows(const GeneralDataFieldType &fieldType) const;
    DetailsSectionRowPtr detailsRow(PersonalDataFieldType fieldType) const;

    QString description() const { return QStringLiteral("DetailsContentProvider"); }

private:
    [[noreturn]] void stop(const char *operation, const QString &reason) const;
    void checkSection(int position, const char *operation) const;
    void checkIndexPath(const platform::IndexPath &indexPath, const char *operation, bool forInsertion) const;

    std::shared_ptr<CollectionItem> m_item;
    std::unique_ptr<DetailsContentConfigurator> m_configurator;
    QList<DetailsSectionPtr> m_detailsSections;
};

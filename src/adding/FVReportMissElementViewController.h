#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/Chooser.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

// A report of a movie or TV series the service lacks: title, production year, production country
// and a web address proving the title exists. The two reports differ only in their texts, their
// command and their year check.
class FVReportMissElementViewController : public FVBaseTableViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public platform::TextFieldDelegate,
                                          public ChooserDelegate {
    Q_OBJECT
public:
    static inline const QString titleRow = QStringLiteral("TitleRow");
    static inline const QString yearRow = QStringLiteral("ProductionYearRow");
    static inline const QString countryRow = QStringLiteral("ProductionCountryRow");
    static inline const QString websiteRow = QStringLiteral("WebsiteLinkRow");
    static constexpr qsizetype maximumYearLength = 4;
    static constexpr qsizetype maximumTextLength = 50;

    struct Texts {
        QString navigationTitle;
        QString command;
        QString emptyTitle;
        QString yearMessage;
        QString emptyWebAddress;
    };

    // The chosen country; while none is chosen, the settings' data country, kept once read.
    ~FVReportMissElementViewController() override;

    QVariantMap country();
    QStringList rows() const { return {titleRow, yearRow, countryRow, websiteRow}; }
    platform::TextField *textField(const QString &row);
    const Texts &texts() const { return m_texts; }

    // The text the field would hold after the change, and whether the form accepts it: year
    // digits only, at most four; title and web address at most fifty characters.
    static bool acceptsText(const QString &row, const QString &resulting);
    void submitPressed();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(rows().size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    bool textFieldShouldChangeCharacters(platform::TextField *field, int start, int length, const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *field) override;
    void chooser(Chooser *chooser, const QVariantList &choosedItems, bool any, const QVariant &tag) override;
    void applicationThemeDidChange() override;

protected:
    FVReportMissElementViewController(Texts texts, QObject *parent);
    // Whether the year in the field is good enough to send.
    virtual bool yearIsAcceptable(const QString &year) const = 0;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString rowOfField(const platform::TextField *field) const;
    void send(const QVariantMap &params);

    Texts m_texts;
    QVariantMap m_country;
    QMap<QString, QPointer<platform::TextField>> m_textFields;
};

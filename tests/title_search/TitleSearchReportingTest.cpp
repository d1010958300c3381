// Reporting a missing title as a part of its own, on a bare screen: the profile-type menu, and a
// movie not on IMDb goes to the movie report form on the screen's navigation.
#include "TitleSearchFixture.h"

#include "adding/FVReportMissMovieViewController.h"
#include "adding/TitleSearchReporting.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class ReportingHostScreen : public FVBaseViewController,
                            public TitleSearchReporting::Host,
                            public SearchInIMDBWebBrowserViewControllerDelegate {
public:
    ReportingHostScreen() : reporting(*this, *this) {}

    void deselectSelectedRow() override { ++deselections; }
    SearchInIMDBWebBrowserViewControllerDelegate *imdbBrowserDelegate() override { return this; }
    void searchInIMDBWebBrowserViewController(SearchInIMDBWebBrowserViewController *, const QString &, CollectionItemType) override {}

    int deselections = 0;
    TitleSearchReporting reporting;
};

class TitleSearchReportingTest : public TitleSearchTest {
protected:
    ReportingHostScreen *showHost()
    {
        auto *host = new ReportingHostScreen;
        root->present(new FVBaseNavigationController(host), false);
        harness->settle();
        return host;
    }
    // Chooses the row titled `title` of the sheet on show (an overlay of the window).
    void choose(const QString &title)
    {
        const QList<FVActionSheetViewController *> sheets = harness->window().findChildren<FVActionSheetViewController *>();
        ASSERT_FALSE(sheets.isEmpty());
        FVActionSheetViewController *sheet = sheets.last();
        for (qint64 index = 0; index < 8; ++index)
            if (sheet->buttonTitleAtIndex(index) == title) {
                sheet->dismissWithClickedButtonIndex(index, false);
                harness->settle();
                return;
            }
        FAIL() << qPrintable(title);
    }
};

TEST_F(TitleSearchReportingTest, AMovieNotOnIMDbGoesToItsReportForm)
{
    ReportingHostScreen *host = showHost();
    host->reporting.reportMissingTitle();
    harness->settle();
    const QStringList menu = alertTexts();
    for (const char *row : {"Disc Title", "Movie", "TV Series", "Help"})
        EXPECT_TRUE(menu.contains(QLatin1String(row))) << row << " in " << qPrintable(menu.join(QStringLiteral(" / ")));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Movie")));
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Can you locate the movie on the IMDb website?")));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("No")));
    EXPECT_TRUE(dynamic_cast<FVReportMissMovieViewController *>(host->navigationController()->topViewController()));
    EXPECT_EQ(host->deselections, 0);
}

} // namespace
} // namespace filvano::test

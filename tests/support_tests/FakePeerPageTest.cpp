/*
 * Checks how the fake peer's HTML pages pick their colours: a usable hint fixes one scheme,
 * otherwise the page carries both and leaves the choice to the browser.
 */
#include "FakePeerPage.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST(FakePeerPage, TheHintChoosesTheSchemeAndWithoutOneTheBrowserDoes)
{
    // Quotes, outer spaces and letter case are ignored. Unknown words, nothing at all and a lone
    // quote fall back to Browser.
    const std::pair<const char *, PageScheme> hints[] = {
        {"\"dark\"", PageScheme::Dark}, {"dark", PageScheme::Dark},         {" \"Light\" ", PageScheme::Light},
        {"", PageScheme::Browser},      {"\"sepia\"", PageScheme::Browser}, {"\"", PageScheme::Browser},
    };
    for (const auto &[hint, scheme] : hints)
        EXPECT_EQ(pageSchemeFromHint(QLatin1String(hint)), scheme) << hint;

    RecordedRequest request;
    request.headers.insert(QStringLiteral("sec-ch-prefers-color-scheme"), QStringLiteral("\"dark\""));
    // The title is plain text and gets escaped, while the body is markup and goes in as it is.
    const FakeResponse dark = htmlPage(request, QStringLiteral("Tom & Jerry"), QStringLiteral("<p>x</p>"), 403);
    EXPECT_EQ(dark.status, 403);
    EXPECT_TRUE(dark.body.contains("<h1>Tom &amp; Jerry</h1><p>x</p>")) << dark.body.toStdString();
    EXPECT_TRUE(dark.body.contains("background-color:#0f0f0f"));
    EXPECT_FALSE(dark.body.contains("#f2f2f7"));
    EXPECT_FALSE(dark.body.contains("@media"));

    // Light colours are the default here, and the media query overrides them.
    const QByteArray either = htmlDocument(PageScheme::Browser, QStringLiteral("Help"), {});
    EXPECT_TRUE(either.contains("background-color:#f2f2f7"));
    EXPECT_TRUE(either.contains("@media (prefers-color-scheme: dark){body{background-color:#0f0f0f"));
}

} // namespace
} // namespace filvano::test

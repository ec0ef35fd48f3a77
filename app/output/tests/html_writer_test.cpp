#include "app/core/map_profile.h"
#include "app/output/html_escape.h"
#include "app/output/html_site_map.h"
#include "app/output/site_map_output.h"
#include "app/output/tests/output_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace output_test;

namespace {
std::string Page(const TMapProfile& profile, const Tree& tree) {
    return WrapSiteMapPage(profile, BuildHtmlSiteMap(profile, tree.Nodes()));
}
} // namespace

TEST(HtmlSiteMap, GoldenPagesForEachLayoutChoice) {
    const Tree tree = SampleTree();
    TMapProfile profile; // images, class attributes, no folder links
    EXPECT_EQ(Page(profile, tree), Golden("images_classes.html", Page(profile, tree)));

    profile.SetAddImages(false);
    profile.SetNoFolderLinks(false);
    profile.SetClassAttribs(false);
    profile.SetclrBackground(-1);
    profile.SetclrText(clWindowText);
    EXPECT_EQ(Page(profile, tree), Golden("plain_folder_links.html", Page(profile, tree)));

    profile.SetAddImages(true);
    profile.SetNoFolderImages(true);
    EXPECT_EQ(Page(profile, tree), Golden("no_folder_images.html", Page(profile, tree)));

    TMapProfile hostile;
    hostile.SetNoFolderLinks(false);
    EXPECT_EQ(Page(hostile, HostileTree()), Golden("hostile.html", Page(hostile, HostileTree())));
}

TEST(HtmlSiteMap, TheListAndThePageAreMadeInTheRoomForeseenForThem) {
    // Deep folders and long addresses, for every layout: the page written to its file is the list with the
    // page around it, and the page shown, like the list that goes to the clipboard, is made in the room
    // foreseen for the whole page, never grown by copies.
    Tree tree;
    tree.Add(kFolderImage, 0, true, "Home", "http://www.example.com/");
    for (int i = 0; i < 2000; ++i) {
        const int level = 1 + i % 9;
        tree.Add(i % 10 == 0 ? kFolderImage : (i % 3 ? kPageImage : kPictureImage), level, i % 10 == 0,
                 "Page <" + std::to_string(i) + ">",
                 "http://www.example.com/" + std::string(static_cast<size_t>(i % 200), 'x') + "/p&q.html");
    }
    for (const bool plain : {false, true}) {
        TMapProfile profile;
        profile.SetAddImages(!plain);
        profile.SetClassAttribs(!plain);
        profile.SetNoFolderLinks(plain);
        profile.SetWebsite("http://www.example.com/");
        TempDir out;
        profile.SetOutputFileName(out / "map.html");
        const TSiteMapResult result = GenerateSiteMapOutput(profile, tree.Nodes(), {});
        ASSERT_TRUE(result.Success) << result.Message;
        const std::string list = BuildHtmlSiteMap(profile, tree.Nodes());
        const std::string page = WrapSiteMapPage(profile, list);
        EXPECT_EQ(ReadAll(out / "map.html"), page);
        EXPECT_EQ(result.GeneratedHtml, page);
        const size_t room = HtmlSiteMapRoom(profile, tree.Nodes());
        EXPECT_GE(room, page.size());
        EXPECT_EQ(result.GeneratedHtml.capacity(), room) << "the page shown grew by copies";
        EXPECT_EQ(list.capacity(), room) << "the list grew by copies";
    }
}

TEST(HtmlSiteMap, ListTextShapeAtItsEdges) {
    // Two levels up closes two lists, each at the indent of the folder that opened it; a node of an
    // unknown kind writes nothing; an empty record text or no record falls back to the label shown.
    TMapProfile profile;
    profile.SetAddImages(false);
    profile.SetClassAttribs(false);
    Tree deep;
    deep.Add(kFolderImage, 0, true, "H", "")
        .Add(kFolderImage, 1, true, "F", "")
        .Add(kPageImage, 2, false, "p", "u");
    deep.Add(7, 1, false, "ghost", "g").Add(kPageImage, 1, false, "", "v");
    std::vector<TSiteMapNode> nodes = deep.Nodes();
    nodes.back().Caption = "v.html";
    nodes.push_back(TSiteMapNode{kPageImage, 1, false, "Intro", nullptr});
    EXPECT_EQ(BuildHtmlSiteMap(profile, nodes),
              "\r\n<ul><b>H</b>\r\n  <ul><b>F</b>\r\n    <dt>&nbsp;&nbsp;<a "
              "href=\"u\">p</a></dt>\r\n  </ul>\r\n  <dt>&nbsp;&nbsp;<a "
              "href=\"v\">v.html</a></dt>\r\n  <dt>&nbsp;&nbsp;<a "
              "href=\"\">Intro</a></dt>\r\n</ul>");
    EXPECT_EQ(BuildHtmlSiteMap(profile, {}), "");

    // Colours: system colours resolved, anything that is not a colour left empty.
    EXPECT_EQ(ColorToHtml(0x123456), "#563412");
    EXPECT_EQ(ColorToHtml(clBtnFace), "#D4D0C8");
    for (const TColor none : {TColor(-1), clNone, TColor(clSystemColor | 99), TColor(0x1000000)})
        EXPECT_EQ(ColorToHtml(none), "") << none;
}

TEST(HtmlSiteMap, EscapingKeepsTextsAndAddressesInTheirPlaces) {
    // Valid UTF-8 stays; a broken sequence, a stray continuation byte, an overlong form, a surrogate and
    // control characters become U+FFFD.
    EXPECT_EQ(HtmlEscape("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
              "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(HtmlEscape("a\xC3"), "a\xEF\xBF\xBD");
    EXPECT_EQ(HtmlEscape("\x80\xC0\xAF\xED\xA0\x80"),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(HtmlEscape(std::string("a\0b\x1b\t", 5)), "a\xEF\xBF\xBD"
                                                        "b\xEF\xBF\xBD\t");

    EXPECT_EQ(PercentEncodeUrl("http://h/caf\xC3\xA9/%C3%A9/100%/%4"),
              "http://h/caf%C3%A9/%C3%A9/100%25/%254");
    EXPECT_EQ(PercentEncodeUrl("http://h/a+b/{x}|\\^`"), "http://h/a+b/%7Bx%7D%7C%5C%5E%60");
    std::string href;
    AppendHrefValue(href, "http://h/it's?a=1&copy=2");
    EXPECT_EQ(href, "http://h/it&#39;s?a=1&amp;copy=2");
    // Appended after text already there, whose own ampersand is left alone; the host ends at ? or #.
    href = "x&";
    AppendHrefValue(href, "http://User:p'w@H.example#top&up");
    EXPECT_EQ(href, "x&http://User:p&#39;w@H.example#top&amp;up");
    EXPECT_EQ(FindFirstOfFew("ab#c?d", "/?#"), 2u);
    EXPECT_EQ(FindFirstOfFew("ab#c?d", "/?#", 3), 4u);
    EXPECT_EQ(FindFirstOfFew("ab", "/?#", 5), std::string_view::npos);
    const std::string once = PercentEncodeUrl("http://h/\"><x y=1>");
    EXPECT_EQ(PercentEncodeUrl(once), once);
}

TEST(HtmlSiteMap, ARealParserFindsTheNesting) {
    TempDir dir;
    TMapProfile profile;
    profile.SetNoFolderLinks(false);
    WriteAll(dir / "sample.html", Page(profile, SampleTree()));
    EXPECT_EQ(
        HtmlOutline(dir / "sample.html"),
        "[{(http://example.com/|Home)}(http://example.com/about.html|About us)"
        "[{(http://example.com/docs/|docs)}(http://example.com/docs/guide.html|Guide)"
        "(http://example.com/docs/diagram.png|Diagram)[{(http://example.com/docs/empty/|empty)}]]"
        "[{'old'}[{(http://example.com/old/deep/|deep)}(http://example.com/old/deep/ancient.html|Ancient)]]"
        "(http://example.com/contact.html|Contact)](https://www.quillmark.com/| Web Design Software )");

    WriteAll(dir / "hostile.html", Page(profile, HostileTree()));
    const std::string outline = HtmlOutline(dir / "hostile.html");
    // No element but the lists, labels and links; one label and one list.
    EXPECT_EQ(outline.find('!'), std::string::npos) << outline;
    EXPECT_EQ(std::count(outline.begin(), outline.end(), '{'), 1) << outline;
    EXPECT_EQ(outline.front(), '[');
    EXPECT_EQ(outline.find(']'), outline.rfind(']'));
    for (const char* link :
         {"{(http://example.com/?a=1&b=2|Tom & Jerry \"quoted\" <b>'s)}",
          "(http://example.com/a%20b.html?q=%22x%22&y=%3Cz%3E|<script>alert(1)</script>)",
          "(http://example.com/%22%3E%3Cscript%3Ealert(2)%3C/script%3E|caf\xC3\xA9 \xEF\xBF\xBD bad)"})
        EXPECT_NE(outline.find(link), std::string::npos) << link << " in " << outline;
}

TEST(HtmlSiteMap, TheListTakesLittleMoreRoomThanItNeedsEvenWhenEscapesMakeItLonger) {
    // Plain texts and addresses, and texts and addresses that escaping makes several times longer.
    Tree plain, escaped;
    plain.Add(kFolderImage, 0, true, "Home", "http://www.example.com/");
    escaped.Add(kFolderImage, 0, true, "Home", "http://www.example.com/");
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        plain.Add(kPageImage, 1, false, "Page " + n + " of the site",
                  "http://www.example.com/folder/page" + n);
        escaped.Add(kPageImage, 1, false, std::string(40, '"') + n,
                    "http://www.example.com/" + std::string(30, '&') + "/\xCE\xB5\xCE\xB5" + n);
    }
    TMapProfile profile;
    for (const Tree* tree : {&plain, &escaped}) {
        const std::string list = BuildHtmlSiteMap(profile, tree->Nodes());
        EXPECT_LE(list.capacity(), list.size() + list.size() / 4 + 8192) << list.size();
        EXPECT_NE(list.find("2999"), std::string::npos);
    }
    const std::string list = BuildHtmlSiteMap(profile, escaped.Nodes());
    EXPECT_NE(list.find(">" + HtmlEscape(std::string(40, '"') + "2999") + "</a>"), std::string::npos);
    std::string amps;
    for (int i = 0; i < 30; ++i)
        amps += "&amp;";
    EXPECT_NE(list.find("<a href=\"http://www.example.com/" + amps + "/%CE%B5%CE%B52999\""),
              std::string::npos);
}

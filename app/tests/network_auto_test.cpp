// Crawls as cron runs them, on a network set up as a user's may be: a proxy named in the environment, a
// network library that cannot start, a server whose answers cannot be framed, certificate authorities or a
// proxy that cannot be used.
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main_form_fixture.h"
#include "tests/support/loopback_port.h"
#include "tests/support/nginx_peer.h"
#include "tests/support/peer_process.h"
#include "tests/support/tinyproxy_peer.h"
#include "unattended_crawl.h"

namespace app_test {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// An https site on loopback with one page, and the authority to trust for it.
std::unique_ptr<testsupport::NginxPeer> SecureHome() {
    testsupport::NginxOptions secure;
    secure.tls = true;
    auto site = std::make_unique<testsupport::NginxPeer>(secure);
    if (site->Running())
        site->Put("/index.html", "<html><head><title>Secure home</title></head><body></body></html>");
    return site;
}

using NetworkAutoTest = MainFormTest;

// A user behind a proxy names it in the environment, as the crawl has no proxy setting of its own: an
// https site is crawled through the proxy's tunnel, whichever of the names the user set, and an http one
// through the proxy itself.
TEST_F(NetworkAutoTest, AnHttpsSiteIsCrawledThroughTheProxyTheEnvironmentNames) {
    testsupport::NginxOptions secure;
    secure.tls = true;
    testsupport::NginxPeer site(secure);
    testsupport::TinyProxyPeer proxy;
    ASSERT_TRUE(site.Running());
    ASSERT_TRUE(proxy.Running()) << "tinyproxy is needed; make deps installs it";
    site.Put("/index.html", "<html><head><title>Secure home</title></head><body><a href=\"inner.html\">in</a>"
                            "</body></html>");
    site.Put("/inner.html", "<html><head><title>Behind the tunnel</title></head><body></body></html>");
    const std::string trust = "SSL_CERT_FILE='" + site.CaFile() + "' ";

    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "all_proxy"}) {
        const Crawl crawl = RunCrawl(dir_, config_, site.Url("/"), trust + variable + "=" + proxy.Url());
        EXPECT_EQ(crawl.status, 0) << variable << "\n" << crawl.output;
        const std::string written = ReadFile(crawl.map);
        EXPECT_TRUE(Has(written, "Secure home")) << variable << "\n" << crawl.output;
        EXPECT_TRUE(Has(written, "Behind the tunnel")) << variable;
    }
    // The variable is what took the crawl to the proxy: one naming a port where nothing answers fails it.
    testsupport::ClosedPort nowhere;
    const Crawl refused = RunCrawl(dir_, config_, site.Url("/"),
                                   trust + "https_proxy=http://127.0.0.1:" + std::to_string(nowhere.Port()));
    EXPECT_NE(refused.status, 0) << refused.output;
    EXPECT_TRUE(Has(refused.output, "could not be loaded")) << refused.output;
    // Without the authority the user trusts, the site's certificate is refused.
    const Crawl untrusted = RunCrawl(dir_, config_, site.Url("/"), std::string("https_proxy=") + proxy.Url());
    EXPECT_NE(untrusted.status, 0) << untrusted.output;

    testsupport::NginxOptions plain;
    plain.logFormat = "$request_uri via=$http_via";
    testsupport::NginxPeer open(plain);
    ASSERT_TRUE(open.Running());
    open.Put("/index.html", "<html><head><title>Plain home</title></head><body></body></html>");
    const Crawl crawl = RunCrawl(dir_, config_, open.Url("/"), "http_proxy=" + proxy.Url());
    EXPECT_EQ(crawl.status, 0) << crawl.output;
    EXPECT_TRUE(Has(ReadFile(crawl.map), "Plain home")) << crawl.output;
    EXPECT_TRUE(Has(open.AccessLog(1), "(tinyproxy/")) << open.AccessLog();
}

// The network library is loaded when a crawl first needs it. One the loader cannot take, one that lacks an
// entry point, one that cannot start and one that makes no transfer each end the run with what is wrong.
TEST_F(NetworkAutoTest, ACrawlWhoseNetworkLibraryCannotStartSaysWhyAndEnds) {
    testsupport::NginxPeer site({});
    ASSERT_TRUE(site.Running());
    site.Put("/index.html", "<html><head><title>Home</title></head><body></body></html>");
    const fs::path broken = dir_ / "broken";
    fs::create_directories(broken);
    std::ofstream(broken / "libcurl.so.4") << "not a library";
    const std::string stub = "LD_LIBRARY_PATH=" PW_STUB_CURL_DIR;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"LD_LIBRARY_PATH='" + broken.string() + "'",
         "the network library could not be started (cannot load libcurl: " + broken.string() +
             "/libcurl.so.4: file too short)"},
        {stub + "partial",
         "the network library could not be started (libcurl lacks curl_multi_socket_action)"},
        {stub + "full PW_STUB_CURL=init-fails", "the network library could not be started (libcurl could not "
                                                "be initialised: Failed initialization)"},
        {stub + "full", "the network library could not start a transfer"},
    };
    for (const auto& [environment, said] : cases) {
        const Crawl crawl = RunCrawl(dir_, config_, site.Url("/"), environment);
        EXPECT_NE(crawl.status, 0) << environment << "\n" << crawl.output;
        EXPECT_TRUE(Has(crawl.output, said)) << environment << "\n" << crawl.output;
        EXPECT_FALSE(fs::exists(crawl.map)) << environment;
    }
    // A library that was loaded but cannot be used is let go at once, not kept to the end of the run (the
    // loader lists each library it closes).
    for (const char* variant : {"partial", "full PW_STUB_CURL=init-fails"}) {
        const Crawl crawl = RunCrawl(dir_, config_, site.Url("/"), stub + variant + " LD_DEBUG=files");
        const size_t closed = crawl.output.find("calling fini: " PW_STUB_CURL_DIR);
        ASSERT_NE(closed, std::string::npos) << crawl.output;
        EXPECT_LT(closed, crawl.output.find("could not be loaded")) << variant << "\n" << crawl.output;
    }
    // The real library still crawls the site.
    const Crawl crawl = RunCrawl(dir_, config_, site.Url("/"), "");
    EXPECT_EQ(crawl.status, 0) << crawl.output;
    EXPECT_TRUE(Has(ReadFile(crawl.map), "Home"));
}

// Certificate authorities the environment names that cannot be used end a crawl over https saying which
// variable names what, and why: a named pipe too, which the network library would have read for ever, and
// a file the library itself refuses. A crawl over http needs none of them.
TEST_F(NetworkAutoTest, UnusableAuthoritiesTheEnvironmentNamesEndTheRunSayingWhichAndWhy) {
    const auto site = SecureHome();
    ASSERT_TRUE(site->Running());
    const fs::path pipe = dir_ / "authorities.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path folder = dir_ / "authorities";
    fs::create_directories(folder);
    const fs::path empty = dir_ / "empty.pem";
    std::ofstream(empty).flush();
    const fs::path text = dir_ / "text.pem";
    std::ofstream(text) << "no certificate here\n";
    const fs::path missing = dir_ / "missing.pem";
    const std::string goodFile = "SSL_CERT_FILE='" + site->CaFile() + "' ";
    struct Case {
        std::string environment, said;
    };
    const auto file = [](const fs::path& path, const std::string& why) {
        return Case{"SSL_CERT_FILE='" + path.string() + "'",
                    "the certificate authorities file \"" + path.string() +
                        "\" that SSL_CERT_FILE names cannot be used: " + why};
    };
    const auto folderCase = [&](const fs::path& path, const std::string& why) {
        return Case{goodFile + "SSL_CERT_DIR='" + path.string() + "'",
                    "the certificate authorities folder \"" + path.string() +
                        "\" that SSL_CERT_DIR names cannot be used: " + why};
    };
    const Case cases[] = {
        file(pipe, "it is a named pipe (FIFO)"),
        file(folder, "it is a folder"),
        file(missing, "there is no such file"),
        file(empty, "it is empty"),
        file(text, "the TLS library found no certificate in it"),
        folderCase(missing, "there is no such folder"),
        folderCase(text, "it is not a folder"),
    };
    for (const Case& c : cases) {
        const Crawl crawl = RunCrawl(dir_, config_, site->Url("/"), c.environment);
        EXPECT_NE(crawl.status, 124) << "the run waited for ever: " << c.environment;
        EXPECT_NE(crawl.status, 0) << c.environment << "\n" << crawl.output;
        EXPECT_TRUE(Has(crawl.output, "could not be loaded: " + c.said)) << crawl.output;
        EXPECT_FALSE(Has(crawl.output, "certificate was not accepted")) << crawl.output;
    }

    testsupport::NginxPeer open({});
    ASSERT_TRUE(open.Running());
    open.Put("/index.html", "<html><head><title>Plain home</title></head><body></body></html>");
    const Crawl plain = RunCrawl(dir_, config_, open.Url("/"), "SSL_CERT_FILE='" + pipe.string() + "'");
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_TRUE(Has(ReadFile(plain.map), "Plain home")) << plain.output;
}

// A proxy that refuses the tunnel to an https site, however it refuses, or whose name is not found, is
// named as the one at fault, without the password its address may carry.
TEST_F(NetworkAutoTest, AProxyThatRefusesTheTunnelIsNamedAsTheOneAtFault) {
    const auto site = SecureHome();
    ASSERT_TRUE(site->Running());
    const std::string trust = "SSL_CERT_FILE='" + site->CaFile() + "' ";
    const std::pair<const char*, std::string> refusals[] = {
        {"403", "refused the tunnel to the server: it answered 403"},
        {"407", "refused the tunnel to the server: it answered 407, asking for a user name and password"},
        {"garbage", "answered the tunnel request with something that is not HTTP"},
        {"close", "closed the connection without answering the tunnel request"},
    };
    for (const auto& [answer, said] : refusals) {
        PeerProcess proxy({"python3", PW_SOURCE_DIR "/tests/support/refusing_proxy.py", answer});
        ASSERT_TRUE(proxy.Running()) << answer;
        const std::string address = "http://127.0.0.1:" + std::to_string(proxy.Port());
        const Crawl crawl =
            RunCrawl(dir_, config_, site->Url("/"),
                     trust + "https_proxy=http://someone:secret@127.0.0.1:" + std::to_string(proxy.Port()));
        EXPECT_NE(crawl.status, 0) << answer << "\n" << crawl.output;
        EXPECT_TRUE(Has(crawl.output,
                        "could not be loaded: the proxy " + address + " (named by https_proxy) " + said))
            << crawl.output;
        EXPECT_FALSE(Has(crawl.output, "secret")) << crawl.output;
    }
    // A label longer than names take fails the lookup here, without a query leaving the machine.
    const std::string nowhere = "http://" + std::string(70, 'x') + ".invalid:3128";
    const Crawl crawl = RunCrawl(dir_, config_, site->Url("/"), trust + "HTTPS_PROXY=" + nowhere);
    EXPECT_NE(crawl.status, 0) << crawl.output;
    EXPECT_TRUE(Has(crawl.output, "could not be loaded: the host name of the proxy " + nowhere +
                                      " (named by HTTPS_PROXY) was not found"))
        << crawl.output;
}

// A Content-Length field that lists two lengths leaves the page's end unknown: taking the first would cut
// the page short and call it whole. The page is left out and the crawl goes on.
TEST_F(NetworkAutoTest, APageWhoseLengthFieldListsTwoLengthsIsLeftOutAndTheCrawlGoesOn) {
    PeerProcess faults({"python3", PW_SOURCE_DIR "/platform/net/tests/http_peer.py"});
    ASSERT_TRUE(faults.Running());
    const Crawl crawl = RunCrawl(
        dir_, config_, faults.Url("/links.html?to=/listed-lengths.html&to=/titled/After-the-list.html"), "");
    EXPECT_EQ(crawl.status, 0) << crawl.output;
    const std::string written = ReadFile(crawl.map);
    EXPECT_TRUE(Has(written, "After the list")) << crawl.output;
    EXPECT_FALSE(Has(written, "listed-lengths.html")) << "a page cut short is no page\n" << written;
}

} // namespace
} // namespace app_test

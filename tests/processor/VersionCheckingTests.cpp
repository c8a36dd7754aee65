#include "processor/online/ConnectivityProbe.h"
#include "processor/online/VersionChecking.h"
#include "tests/processor/LoopbackHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>


using vandrel::test::LoopbackHttpServer;
using Result = VersionChecking::VersionResult;
using namespace std::chrono_literals;

namespace
{

template <typename Predicate>
bool pumpUntil (Predicate done, std::chrono::milliseconds limit = vandrel::test::generousDeadline)
{
    return vandrel::test::pumpMessagesUntil (done, limit);
}

juce::String loopbackAddressWithNothingListening()
{
    return "127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort());
}

LoopbackHttpServer::Response okPage (const LoopbackHttpServer::Request&)
{
    return { "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok" };
}

// Builds a reply of exactly totalLength bytes by filling the message with 'm'. The fixed parts
// take 28 and 2 bytes, so 30000 gives 29970 letters. totalLength must be at least 30, since the
// subtraction is unsigned and would wrap.
std::string jsonWithMessageOfLength (size_t totalLength)
{
    const std::string head = "{\"isLatest\":true,\"message\":\"";
    const std::string tail = "\"}";
    return head + std::string (totalLength - head.size() - tail.size(), 'm') + tail;
}

// Takes the text between the message's opening quote and the last quote in the JSON, so message
// must be the last member and a string. The 11 is the length of the searched text "message":" with
// its quotes. For the 30000-byte reply the message starts at 28 and the last quote is at 29998,
// which gives 29970 letters.
std::string messageOf (const std::string& json)
{
    const auto start = json.find ("\"message\":\"") + 11;
    return json.substr (start, json.rfind ('"') - start);
}
} // namespace

// Every test starts with the service and all probe sites on loopback ports
// where nothing listens, so no test can reach past 127.0.0.1.
class UpdateCheckTest : public ::testing::Test
{
protected:
    /** Where this test's checks go, as the "ServiceURL" setting would say. */
    juce::String serviceUrl;

    void SetUp() override { isolateFromNetwork(); }
    // The site list would otherwise still name a server that was destroyed with the test's locals.
    void TearDown() override { isolateFromNetwork(); }

    // Overwrites both spellings of the variable, as HTTP libraries differ in which one they read.
    // Every call replaces the service address and the whole site list, so it undoes useService and
    // useProbeSite.
    void isolateFromNetwork()
    {
        // A proxy from the environment would carry loopback requests elsewhere.
        ::setenv ("no_proxy", "*", 1);
        ::setenv ("NO_PROXY", "*", 1);
        serviceUrl = "http://" + loopbackAddressWithNothingListening();
        ConnectivityProbe::setSites ({ loopbackAddressWithNothingListening() });
    }

    // A failed ASSERT leaves only this helper, not the test that called it; serviceUrl then still
    // names the closed port.
    void useService (const LoopbackHttpServer& server)
    {
        ASSERT_TRUE (server.isListening());
        serviceUrl = server.baseUrl();
    }

    static void useProbeSite (const LoopbackHttpServer& server)
    {
        ASSERT_TRUE (server.isListening());
        ConnectivityProbe::setSites ({ juce::String (server.hostAndPort()) });
    }

    // The result arrives as a message, so the wait has to pump the queue. An empty return means
    // that the deadline passed without a callback. The checker belongs to the caller, which lets a
    // test run several checks on one object.
    std::optional<Result> runCheck (VersionChecking& checking)
    {
        std::optional<Result> outcome;
        checking.checkForLatestVersion (serviceUrl, [&outcome] (Result result) { outcome = result; });
        pumpUntil ([&outcome] { return outcome.has_value(); });
        return outcome;
    }

    std::optional<Result> runCheck()
    {
        VersionChecking checking;
        return runCheck (checking);
    }
};

TEST_F (UpdateCheckTest, SendsFormPostWithProductVersionAndPlatformInOrder)
{
    LoopbackHttpServer service ([] (const auto&) { return LoopbackHttpServer::reply (200, "{\"isLatest\":true}"); });
    useService (service);

    // Both variables are declared before the checker and so are destroyed after it; the callback
    // holds references to them.
    bool onMessageThread = false;
    std::optional<Result> outcome;
    VersionChecking checking;
    checking.checkForLatestVersion (serviceUrl, [&] (Result result)
    {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        outcome = result;
    });
    // The ASSERT also guards the outcome-> access at the end of the test.
    ASSERT_TRUE (pumpUntil ([&outcome] { return outcome.has_value(); }));

    const auto requests = service.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, "/api/services/checkversion");
   #if JUCE_LINUX && defined(__x86_64__)
    // Compared as one string, so the order of the fields counts as well as their values. The
    // version is written out here and has to follow the product's. The platform value holds for
    // 64-bit x86 Linux, hence the condition around the line.
    EXPECT_EQ (requests[0].body, "product=Vandrel&version=1.1.0&platform=linux64");
   #endif
    EXPECT_TRUE (juce::String (requests[0].headers).containsIgnoreCase ("application/x-www-form-urlencoded"));
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (outcome->success);
}

// An empty setting selects the default address, and any other value replaces it with its scheme
// and port kept. The path is appended with its own slash, so a default that ended in one would
// give "//api".
TEST_F (UpdateCheckTest, CheckVersionAddressFollowsTheSetting)
{
    EXPECT_EQ (VersionChecking::getCheckVersionUrl ({}).toString (true),
               VersionChecking::getDefaultServiceUrl() + "/api/services/checkversion");
    EXPECT_TRUE (VersionChecking::getDefaultServiceUrl().startsWith ("https://"));
    EXPECT_FALSE (VersionChecking::getDefaultServiceUrl().endsWith ("/"));

    EXPECT_EQ (VersionChecking::getCheckVersionUrl ("http://127.0.0.1:9").toString (true), "http://127.0.0.1:9/api/services/checkversion");
}

// One service reply with the result it must lead to. The name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct ReplyCase
{
    const char* name;
    LoopbackHttpServer::Response response;
    // Matters only to the replies that end in a connection text; the others give the same result
    // whether or not a site answers.
    bool probeSiteUp;
    juce::String message;
    juce::String downloadUrl;
    bool isLatest;
    // Tells whether the reply could be used, not whether the product is up to date: a new version
    // gives success true with isLatest false.
    bool success;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReplyCase. Without it a failure would print the struct as raw bytes.
void PrintTo (const ReplyCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// beside the one from UpdateCheckTest.
class UpdateCheckReplyTest : public UpdateCheckTest,
                             public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P (UpdateCheckReplyTest, GivesTheTextAndFlagsForTheReply)
{
    const auto& expected = GetParam();
    LoopbackHttpServer service ([&expected] (const auto&) { return expected.response; });
    // Started in every case but entered as a site only when the case asks for it; otherwise the
    // probe keeps the closed port from SetUp and finds nothing.
    LoopbackHttpServer probeSite (okPage);
    useService (service);
    if (expected.probeSiteUp)
        useProbeSite (probeSite);

    const auto outcome = runCheck();

    ASSERT_TRUE (outcome.has_value());
    EXPECT_EQ (outcome->message, expected.message);
    EXPECT_EQ (outcome->downloadUrl, expected.downloadUrl);
    EXPECT_EQ (outcome->isLatest, expected.isLatest);
    EXPECT_EQ (outcome->success, expected.success);
}

namespace
{
using Server = LoopbackHttpServer;

// Built when the tests are registered, not at static initialisation, because
// the texts come from constants of another translation unit.
std::vector<ReplyCase> replyCases()
{
    const auto upToDate = juce::String ("You've got the lastest version.");
    // Expected for JSON that parses but gives no verdict: an empty object, isLatest false without
    // a version, or isLatest as text instead of a boolean.
    const auto corrupt = VersionChecking::getCorruptReplyErrorText();
    // Expected when no complete, parseable 200 reply arrives: bad JSON, an empty body, an error
    // status, a body cut short or one too long. The status wins over the body, so a 500 carrying
    // isLatest true still fails.
    const auto serverDown = VersionChecking::getConnectionErrorText (true);
    const auto offline = VersionChecking::getConnectionErrorText (false);
    const auto longMessage = jsonWithMessageOfLength (30000);
    // The two sides of the size limit: a reply of exactly bufferSize bytes is accepted whole, and
    // one byte more is refused rather than cut, whether or not its length was announced.
    const auto fullBuffer = jsonWithMessageOfLength (OnlineOperation::bufferSize);
    const auto overfullBuffer = jsonWithMessageOfLength (OnlineOperation::bufferSize + 1);

    // Each row gives name, response, probeSiteUp, message, downloadUrl, isLatest and success, in
    // that order. A message in the reply takes precedence over the built-in text, and a version
    // without isLatest counts as a new version. The truncated row passes a length of 400 for a
    // body of 17 bytes.
    return {
        { "latest", Server::reply (200, R"({"isLatest":true})"), true, upToDate, {}, true, true },
        { "latestWithMessage", Server::reply (200, R"({"isLatest":true,"message":"All good"})"), true, "All good", {}, true, true },
        { "newVersion", Server::reply (200, R"({"isLatest":false,"version":"1.2.0","downloadUrl":"https://downloads.example/v"})"),
          true, "New version available 1.2.0", "https://downloads.example/v", false, true },
        { "newVersionWithMessage", Server::reply (200, R"({"version":"1.2.0","message":"Grab it","downloadUrl":"http://d.example/v"})"),
          true, "Grab it", "http://d.example/v", false, true },
        { "newVersionWithFileLink", Server::reply (200, R"({"version":"1.2.0","downloadUrl":"file:///bin/sh"})"),
          true, "New version available 1.2.0", {}, false, true },
        { "emptyObject", Server::reply (200, "{}"), true, corrupt, {}, false, false },
        { "onlyIsLatestFalse", Server::reply (200, R"({"isLatest":false})"), true, corrupt, {}, false, false },
        { "isLatestAsText", Server::reply (200, R"({"isLatest":"true"})"), true, corrupt, {}, false, false },
        { "invalidJsonServerDown", Server::reply (200, "<html>oops</html>"), true, serverDown, {}, false, false },
        { "invalidJsonOffline", Server::reply (200, "<html>oops</html>"), false, offline, {}, false, false },
        { "emptyBody", Server::reply (200, ""), true, serverDown, {}, false, false },
        { "httpErrorStatus", Server::reply (500, R"({"isLatest":true})"), true, serverDown, {}, false, false },
        { "notFoundStatus", Server::reply (404, R"({"isLatest":true})"), false, offline, {}, false, false },
        { "truncatedKnownLength", Server::reply (200, R"({"isLatest":true})", 400), true, serverDown, {}, false, false },
        { "nearlyFullUnknownLength", Server::reply (200, longMessage, -1, true), true, messageOf (longMessage), {}, true, true },
        { "exactlyFullKnownLength", Server::reply (200, fullBuffer), true, messageOf (fullBuffer), {}, true, true },
        { "longerThanBufferKnownLength", Server::reply (200, overfullBuffer), true, serverDown, {}, false, false },
        { "longerThanBufferUnknownLength", Server::reply (200, overfullBuffer, -1, true), true, serverDown, {}, false, false },
    };
}

} // namespace

// Names the tests after their rows, for example
// Replies/UpdateCheckReplyTest.GivesTheTextAndFlagsForTheReply/latest, so a filter keeps working
// when rows are added or moved.
INSTANTIATE_TEST_SUITE_P (Replies, UpdateCheckReplyTest, ::testing::ValuesIn (replyCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

// The text functions take no service address, so the loopback address in serviceUrl cannot appear
// in them. The texts are compared in full, dots and blank lines included.
TEST_F (UpdateCheckTest, TextsNameTheDefaultAddressEvenWhenOverridden)
{
    const auto defaultUrl = VersionChecking::getDefaultServiceUrl();
    EXPECT_EQ (VersionChecking::getCorruptReplyErrorText(),
               "Unexpected or corrupted reply from " + defaultUrl
                   + "...\n\nPlease try again in a few minutes, and contact us for support if this message appears again.");
    EXPECT_EQ (VersionChecking::getConnectionErrorText (true),
               "Couldn't connect to " + defaultUrl
                   + "...\n\nYour internet connection seems to be OK, but our webserver didn't respond... This is most likely a "
                     "temporary problem, so try again in a few minutes, but if it persists, please contact us for support!");
    EXPECT_EQ (VersionChecking::getConnectionErrorText (false),
               "Couldn't connect to " + defaultUrl
                   + "...\n\nNo internet sites seem to be accessible from your computer.. Before trying again, please check "
                     "that your network is working correctly, and make sure that any firewall/security software installed "
                     "on your machine isn't blocking your web connection.");
}

// The parameter says whether a probe site answers. The service address stays on the closed port
// from SetUp, so the request fails and the check goes on to the probe.
class ServiceUnreachableTest : public UpdateCheckTest,
                               public ::testing::WithParamInterface<bool>
{
};

TEST_P (ServiceUnreachableTest, ProbeChoosesTheConnectionText)
{
    const auto probeSiteUp = GetParam();
    LoopbackHttpServer probeSite (okPage);
    if (probeSiteUp)
        useProbeSite (probeSite);

    const auto outcome = runCheck();

    ASSERT_TRUE (outcome.has_value());
    EXPECT_FALSE (outcome->success);
    EXPECT_FALSE (outcome->isLatest);
    EXPECT_EQ (outcome->message, VersionChecking::getConnectionErrorText (probeSiteUp));
    if (probeSiteUp)
    {
        // One site stands for two addresses, http and then https. A single GET shows that the
        // probe stops at the first one that answers.
        ASSERT_EQ (probeSite.requests().size(), 1u);
        EXPECT_EQ (probeSite.requests()[0].method, "GET");
    }
}

INSTANTIATE_TEST_SUITE_P (ProbeSite, ServiceUnreachableTest, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? "siteUp" : "siteDown"; });

// The service port is closed, so the check soon reaches the probe, whose handler then waits for
// ran. This thread sees posted, queues the call and goes on pumping, which sets ran and releases
// the reply.
TEST_F (UpdateCheckTest, SlowProbeNeverStallsTheMessageThread)
{
    // The probe's reply waits until the message thread has run a call posted
    // while the probe is under way: a probe on the message thread never sees it.
    std::atomic<bool> posted { false }, ran { false }, ranWhileProbing { false };
    // The handler runs while this thread pumps, so the flags it shares are atomic. They are
    // declared before the server and so outlive it.
    LoopbackHttpServer probeSite ([&] (const auto& request)
    {
        posted = true;
        ranWhileProbing = LoopbackHttpServer::holdUntil ([&ran] { return ran.load(); });
        return okPage (request);
    }, 16, 60s);
    useProbeSite (probeSite);

    VersionChecking checking;
    std::optional<Result> outcome;
    checking.checkForLatestVersion (serviceUrl, [&outcome] (Result result) { outcome = result; });
    ASSERT_TRUE (pumpUntil ([&posted] { return posted.load(); }));
    // Queued only once the probe has begun; a call that ran earlier would set ran too soon and
    // prove nothing.
    juce::MessageManager::callAsync ([&ran] { ran = true; });

    ASSERT_TRUE (pumpUntil ([&outcome] { return outcome.has_value(); }, 60s));
    EXPECT_TRUE (ranWhileProbing) << "the probe held the message thread";
    EXPECT_EQ (outcome->message, VersionChecking::getConnectionErrorText (true));
}

TEST_F (UpdateCheckTest, DestroyingDuringAHangingRequestReturnsPromptlyWithoutProbing)
{
    LoopbackHttpServer service ([] (const auto&) { return LoopbackHttpServer::hangForever(); });
    LoopbackHttpServer probeSite (okPage);
    useService (service);
    useProbeSite (probeSite);

    bool delivered = false;
    auto checking = std::make_unique<VersionChecking>();
    checking->checkForLatestVersion (serviceUrl, [&delivered] (Result) { delivered = true; });
    // Waits until the request has reached the server. Destroying the checker earlier could end the
    // check before anything was in flight, and no hanging connection would be there to close.
    ASSERT_TRUE (pumpUntil ([&service] { return service.requests().size() == 1; }));

    checking.reset();
    // Cancelled, not left to a time-out: the request's connection is closed.
    EXPECT_TRUE (pumpUntil ([&service] { return service.hangsClosedByClient() == 1; }));

    // Gives a callback that was already queued its chance to run; without this, delivered could be
    // false merely because nobody had pumped.
    vandrel::test::pumpPostedMessages();
    EXPECT_FALSE (delivered);
    // The server is stopped before counting, so the number is final. Zero shows that a cancelled
    // request is not taken for a failed connection, which would start the probe.
    EXPECT_EQ (probeSite.stopAndCountConnections(), 0);
}

// Unlike destruction, cancel() leaves the checker alive and still delivers a result, with success
// false.
TEST_F (UpdateCheckTest, CancelledRequestFailsPromptlyWithoutProbing)
{
    LoopbackHttpServer service ([] (const auto&) { return LoopbackHttpServer::hangForever(); });
    LoopbackHttpServer probeSite (okPage);
    useService (service);
    useProbeSite (probeSite);

    VersionChecking checking;
    std::optional<Result> outcome;
    checking.checkForLatestVersion (serviceUrl, [&outcome] (Result result) { outcome = result; });
    ASSERT_TRUE (pumpUntil ([&service] { return service.requests().size() == 1; }));

    checking.cancel();
    ASSERT_TRUE (pumpUntil ([&outcome] { return outcome.has_value(); }));
    EXPECT_FALSE (outcome->success);
    EXPECT_TRUE (pumpUntil ([&service] { return service.hangsClosedByClient() == 1; })) << "the request was dropped";
    EXPECT_EQ (probeSite.stopAndCountConnections(), 0);
}

TEST_F (UpdateCheckTest, DestroyingDuringTheProbeStopsBeforeTheNextSite)
{
    LoopbackHttpServer probeSite ([] (const auto&) { return LoopbackHttpServer::hangForever(); });
    ASSERT_TRUE (probeSite.isListening());
    // Three sites, six addresses, all on the one hanging server.
    const juce::String site (probeSite.hostAndPort());
    // Set directly, since useProbeSite enters a server only once. With further addresses on the
    // same server, any attempt after the destruction would show in its connection count.
    ConnectivityProbe::setSites ({ site, site, site });

    auto checking = std::make_unique<VersionChecking>();
    checking->checkForLatestVersion (serviceUrl, [] (Result) {});
    ASSERT_TRUE (pumpUntil ([&probeSite] { return probeSite.connectionCount() >= 1; }));

    // On a busy machine one site's timeout may pass before the check is
    // destroyed: what counts is that no site is tried after it.
    const int triedBefore = probeSite.connectionCount();
    checking.reset();
    // Every connection opened before the destruction must be closed by the client, including those
    // whose own time-out had already passed.
    EXPECT_TRUE (pumpUntil ([&probeSite, triedBefore] { return probeSite.hangsClosedByClient() >= triedBefore; }))
        << "the probe was dropped";
    EXPECT_EQ (probeSite.stopAndCountConnections(), triedBefore);
}

TEST_F (UpdateCheckTest, SecondCheckWhileRunningOnlyReplacesTheCallback)
{
    LoopbackHttpServer service ([] (const auto&)
    {
        auto response = LoopbackHttpServer::reply (200, R"({"isLatest":true})");
        // Keeps the first request unanswered while the second call is made right after it, so the
        // two overlap.
        response.delay = 300ms;
        return response;
    });
    useService (service);

    VersionChecking checking;
    int firstCalls = 0;
    int secondCalls = 0;
    checking.checkForLatestVersion (serviceUrl, [&firstCalls] (Result) { ++firstCalls; });
    checking.checkForLatestVersion (serviceUrl, [&secondCalls] (Result) { ++secondCalls; });
    ASSERT_TRUE (pumpUntil ([&secondCalls] { return secondCalls > 0; }));
    // The wait ends at the first call of the second callback; pumping once more lets a late or
    // duplicate call show up in the counters.
    vandrel::test::pumpPostedMessages();

    EXPECT_EQ (firstCalls, 0);
    EXPECT_EQ (secondCalls, 1);
    EXPECT_EQ (service.requests().size(), 1u);

    // A finished checker can be used again: this check sends a request of its own, which brings
    // the total to two.
    const auto again = runCheck (checking);
    ASSERT_TRUE (again.has_value());
    EXPECT_TRUE (again->isLatest);
    EXPECT_EQ (service.requests().size(), 2u);
}

TEST (ConnectivityProbeAddresses, EverySiteByHttpThenEverySiteByHttps)
{
    // These names are never contacted, as the test only reads the address list. Three sites give
    // six addresses, and https comes only after every site has been listed by http.
    ConnectivityProbe::setSites ({ "a.test", "b.test", "c.test" });
    EXPECT_EQ (ConnectivityProbe::getProbeAddresses(),
               juce::StringArray ({ "http://a.test", "http://b.test", "http://c.test",
                                    "https://a.test", "https://b.test", "https://c.test" }));
    ConnectivityProbe::restoreDefaultSites();
    EXPECT_EQ (ConnectivityProbe::getSites(), ConnectivityProbe::getDefaultSites());
    EXPECT_EQ (ConnectivityProbe::getDefaultSites().size(), 3);
    // This test has no fixture to isolate it, so it replaces the default sites itself before it
    // ends. Left in place, they would be what a later probe without its own setup contacts.
    ConnectivityProbe::setSites ({ "127.0.0.1:9" });
}

// A link as a reply might carry it, and whether the filter lets it through.
struct AddressCase
{
    const char* text;
    bool passedOn;
};

// Derives from TestWithParam alone, as no check runs here and neither a server nor the fixture's
// isolation is needed.
class DownloadAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P (DownloadAddressTest, OnlyWebAddressesArePassedOn)
{
    EXPECT_EQ (VersionChecking::isWebAddress (GetParam().text), GetParam().passedOn) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P (Schemes, DownloadAddressTest, ::testing::Values (
    AddressCase { "https://downloads.example/vandrel-1.2.0.exe", true },
    AddressCase { "http://downloads.example/get?v=1.2.0", true },
    AddressCase { "HTTPS://Downloads.Example/x", true },
    AddressCase { "file:///C:/Windows/System32/cmd.exe", false },
    AddressCase { "javascript:alert(1)", false },
    AddressCase { "vandrel-update://install", false },
    AddressCase { "ms-settings:", false },
    AddressCase { "C:\\Windows\\notepad.exe", false },
    AddressCase { "https://", false },
    AddressCase { "https://evil.example/a b", false },
    AddressCase { " https://downloads.example/x", false },
    AddressCase { "httpsx://downloads.example/x", false },
    AddressCase { "", false },
    AddressCase { "not an address", false }));

/*
 * Checks which addresses the game agrees to hand to the system, and how it hands them over.
 * is_web_address and check_web_address are tried directly on a table of addresses, while the
 * SystemOpener tests go through open(), which either refuses with one warning or passes an
 * argument list to a launch function. The fixture replaces that function with one that records the
 * list, so those tests start no browser. The last tests cover replacing the process-wide opener
 * and really spawning a program.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/url_opener.h"

namespace {

using engine::SystemUrlOpener;

struct AddressCase {
    const char* url;
    bool web;
};

// Each table row becomes a test of its own, so one wrong address does not hide the others.
class WebAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, OnlyHttpAndHttpsWithAHostAndNoBlanks) {
    EXPECT_EQ(engine::is_web_address(GetParam().url), GetParam().web) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddress,
    testing::Values(AddressCase{"https://store.example.com/app?id=1", true}, AddressCase{"http://example.com", true},
                    AddressCase{"HTTPS://EXAMPLE.COM", true}, AddressCase{"https://", false},
                    AddressCase{"https:///path", false}, AddressCase{"http://?q", false},
                    AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
                    AddressCase{"market://details?id=x", false}, AddressCase{"", false},
                    AddressCase{"https://exa mple.com", false}, AddressCase{"https://example.com\n--help", false},
                    AddressCase{"https://example.com\t", false}, AddressCase{" https://example.com", false},
                    AddressCase{"ftp://example.com", false}, AddressCase{"httpx://example.com", false},
                    AddressCase{"data:text/html,<script>alert(1)</script>", false},
                    AddressCase{"JavaScript://example.com/%0Aalert(1)", false},
                    AddressCase{"https://example.com/a?b=1&c=2#top", true},
                    AddressCase{"https://[::1]:8080/~me/a,b+c=d%20e!*", true},
                    AddressCase{"https://example.com/$(reboot)", false}, AddressCase{"https://example.com/`id`", false},
                    AddressCase{"https://example.com/;rm", false}, AddressCase{"https://example.com/a|b", false},
                    AddressCase{"https://example.com/'x'", false}, AddressCase{"https://example.com/\"x\"", false},
                    AddressCase{"https://example.com/a>b", false}, AddressCase{"https://example.com/a\\b", false},
                    AddressCase{"https://example.com/\x7f", false}, AddressCase{"https://example.com/\r", false},
                    AddressCase{"https://ex\xc3\xa4mple.com", false}));

TEST(WebAddressLength, AddressesLongerThanTheLimitAreRefused) {
    const std::string head = "https://example.com/";
    // The head is 20 characters long, so with a limit of 2048 it is padded with 2028 letters. A
    // length equal to the limit is accepted, and one more letter is reported as TooLong.
    EXPECT_TRUE(engine::is_web_address(head + std::string(engine::k_max_url_length - head.size(), 'a')));
    EXPECT_EQ(engine::check_web_address(head + std::string(engine::k_max_url_length - head.size() + 1, 'a')),
              engine::UrlProblem::TooLong);
}

class SystemOpener : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::set_stderr(false);
        engine::Log::clear_capture();
    }
    // Declared before `recording`, whose function writes to it, so it is built first and destroyed
    // last.
    std::vector<std::vector<std::string>> started;
    // Returning true tells open() that the program was started.
    SystemUrlOpener recording{[this](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    }};
};

TEST_F(SystemOpener, HandsTheAddressToTheOpenerAsOneArgument) {
    // The opener itself, never a shell, with the address whole as its one argument.
    const std::string url = "https://example.com/a?b=1&c=2#d";
    EXPECT_TRUE(recording.open(url));
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", url}}));
}

TEST_F(SystemOpener, RefusedAddressesStartNothingAndLogOneSafeLine) {
    struct Refusal {
        std::string url;
        // Null where the exact text is not compared; the general checks on length and line breaks
        // still apply.
        const char* line;
    };
    // The line break in the fourth address has to show up as "?" in the log. The last address has
    // 3020 characters and is there for the length limit.
    const Refusal cases[] = {
        {"javascript:alert(1)", "refused to open \"javascript:alert(1)\": only http and https addresses are opened"},
        {"data:text/html,hi", "refused to open \"data:text/html,hi\": only http and https addresses are opened"},
        {"https://example.com/$(reboot)", "refused to open \"https://example.com/$(reboot)\": the address holds a "
                                          "blank, control, non-ASCII or shell character"},
        // A line break may not forge a second log line.
        {"https://example.com/\nsettings: cash 99999", "refused to open \"https://example.com/?settings: cash 99999\": "
                                                       "the address holds a blank, control, non-ASCII or shell character"},
        {"https://example.com/" + std::string(3000, 'a'),
         nullptr},
    };
    for (const Refusal& c : cases) {
        // Only the start of the address goes into the trace, which keeps a failure in the
        // 3020-character case readable.
        SCOPED_TRACE(c.url.substr(0, 40));
        // Cleared per case so that the count of one below belongs to this address alone.
        engine::Log::clear_capture();
        EXPECT_FALSE(recording.open(c.url));
        ASSERT_EQ(engine::Log::captured().size(), 1u);
        const std::string& text = engine::Log::captured()[0].text;
        if (c.line) {
            EXPECT_EQ(text, c.line);
        }
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_LT(text.size(), 250u) << "an overlong address is cut short in the log";
    }
    EXPECT_TRUE(started.empty());
    // The capture still holds the line of the last case, the overlong address, so that case has to
    // stay at the end of the table.
    EXPECT_NE(engine::Log::captured()[0].text.find("longer than 2048"), std::string::npos);
}

TEST_F(SystemOpener, RefusesOtherAddressesWithALogLine) {
    EXPECT_FALSE(recording.open("file:///etc/passwd"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(engine::Log::captured().back().text,
              "refused to open \"file:///etc/passwd\": only http and https addresses are opened");
    EXPECT_EQ(engine::Log::captured().back().level, engine::LogLevel::Warn);
}

TEST_F(SystemOpener, AnOpenerThatCannotStartIsAFailure) {
    // A launch function that returns false stands for a program that would not start; open() must
    // pass the failure on and name the address in the log.
    SystemUrlOpener broken([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(broken.open("https://example.com"));
    EXPECT_TRUE(engine::Log::contains("could not start the system opener for \"https://example.com\""));
}

TEST_F(SystemOpener, TheGamesOpenerCanBeReplacedAndPutBack) {
    struct Fake : engine::UrlOpener {
        bool open(const std::string&) override { return true; }
    };
    // Ownership moves to the engine. The pointer form of dynamic_cast gives null on a mismatch, so
    // a wrong type fails the check instead of throwing.
    engine::UrlOpener::set_current(std::make_unique<Fake>());
    EXPECT_NE(dynamic_cast<Fake*>(&engine::UrlOpener::current()), nullptr);
    // Null brings back the system opener. The setting outlives this test, so leaving the fake in
    // place would affect later ones.
    engine::UrlOpener::set_current(nullptr);
    EXPECT_NE(dynamic_cast<SystemUrlOpener*>(&engine::UrlOpener::current()), nullptr);
}

TEST_F(SystemOpener, SpawningAMissingProgramReportsFalse) {
    // The failure to run the program has to reach the caller even though the program is started
    // detached.
    EXPECT_FALSE(SystemUrlOpener::spawn_detached({"/nonexistent/busway-opener"}));
    // An empty list names no program to run, so this must be answered with false rather than by
    // reading a first element.
    EXPECT_FALSE(SystemUrlOpener::spawn_detached({}));
    // Has no slash, so the program has to be found through PATH; the test needs a system that
    // provides it.
    EXPECT_TRUE(SystemUrlOpener::spawn_detached({"true"}));
}

} // namespace

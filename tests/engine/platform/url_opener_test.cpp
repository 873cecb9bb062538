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
                    AddressCase{"ftp://example.com", false}, AddressCase{"httpx://example.com", false}));

class SystemOpener : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::set_stderr(false);
        engine::Log::clear_capture();
    }
    std::vector<std::vector<std::string>> started;
    SystemUrlOpener recording{[this](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    }};
};

TEST_F(SystemOpener, HandsTheAddressToTheOpenerAsOneArgument) {
    // Shell characters stay inside the one argument: no shell ever reads them.
    const std::string url = "https://example.com/a?b=1&c=$(reboot);d";
    EXPECT_TRUE(recording.open(url));
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", url}}));
}

TEST_F(SystemOpener, RefusesOtherAddressesWithALogLine) {
    EXPECT_FALSE(recording.open("file:///etc/passwd"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(engine::Log::captured().back().text,
              "refused to open \"file:///etc/passwd\": only http and https addresses are opened");
    EXPECT_EQ(engine::Log::captured().back().level, engine::LogLevel::Warn);
}

TEST_F(SystemOpener, AnOpenerThatCannotStartIsAFailure) {
    SystemUrlOpener broken([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(broken.open("https://example.com"));
    EXPECT_TRUE(engine::Log::contains("could not start the system opener for \"https://example.com\""));
}

TEST_F(SystemOpener, TheGamesOpenerCanBeReplacedAndPutBack) {
    struct Fake : engine::UrlOpener {
        bool open(const std::string&) override { return true; }
    };
    engine::UrlOpener::set_current(std::make_unique<Fake>());
    EXPECT_NE(dynamic_cast<Fake*>(&engine::UrlOpener::current()), nullptr);
    engine::UrlOpener::set_current(nullptr);
    EXPECT_NE(dynamic_cast<SystemUrlOpener*>(&engine::UrlOpener::current()), nullptr);
}

TEST_F(SystemOpener, SpawningAMissingProgramReportsFalse) {
    EXPECT_FALSE(SystemUrlOpener::spawn_detached({"/nonexistent/busway-opener"}));
    EXPECT_FALSE(SystemUrlOpener::spawn_detached({}));
    EXPECT_TRUE(SystemUrlOpener::spawn_detached({"true"}));
}

} // namespace

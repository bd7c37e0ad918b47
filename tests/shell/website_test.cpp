#include "shell/website.h"

#include "support/checks.h"

namespace vantelo::test {
namespace {

TEST(Website, OnlyPublicWebAddressesPass) {
    const std::pair<const char*, const char*> cases[] = {
        {" example.com ", "https://example.com/"},
        {"HTTP://Example.COM:8080?A=b#C", "http://example.com:8080/?A=b#C"},
        {"http://shop.agent.vantelo.invalid/a?", "https://shop.agent.vantelo.invalid/a"},
        {"https://例子.中国/页", "https://xn--fsqu00a.xn--fiqs8s/页"},
        {"https://[2606:4700::1]/", "https://[2606:4700::1]/"},
        {"example.com:8080", ""},
        {"intranet", ""},
        {"file:///etc/passwd", ""},
        {"https://user:secret@example.com/", ""},
        {"https://example.com:70000/", ""},
        {"https://example.com/a\tb", ""},
        {"http://a.localhost/", ""},
        {"http://192.168.1.1/", ""},
        {"http://2130706433/", ""},
        {"http://[::1]/", ""},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(shell::normalize_oem_url(value), expected) << value;
    EXPECT_EQ(shell::resolve_oem_website_url("x", "example.com"), "https://example.com/");
    EXPECT_EQ(shell::resolve_oem_website_url("x", "y"), shell::HEADQUARTERS_WEBSITE_URL);
}

}  // namespace
}  // namespace vantelo::test

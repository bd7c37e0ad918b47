#include "base/json.h"

#include "base/endpoints.h"
#include "base/text.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {

TEST(Json, KeepsOrderAndChineseAndTakesTheLastOfARepeatedKey) {
    const Json document = parse_json(
        "\xef\xbb\xbf"
        R"({"z":1,"账号":[{"b":null,"a":2.5},[]],"z":3})");
    EXPECT_EQ(dump_json(document), R"({"z":3,"账号":[{"b":null,"a":2.5},[]]})");

    // A large object too.
    QByteArray large = "{";
    QByteArray expected = "{";
    for (int key = 0; key < 40; ++key) {
        large += fmt("\"k{}\":{},", key, key).toUtf8();
        expected += fmt("\"k{}\":{}{}", key, key == 7 ? 99 : key, key < 39 ? "," : "").toUtf8();
    }
    large += "\"k7\":99}";
    EXPECT_EQ(dump_json(parse_json(large)), expected + "}");
}

TEST(Json, RefusesDamagedInput) {
    for (const QByteArray& input : {QByteArray(), QByteArray("{\"a\":"), QByteArray("\"\xff\""), QByteArray("{}\0x", 4),
                                    QByteArray(100000, '[') + QByteArray(100000, ']')}) {
        EXPECT_FALSE(try_parse_json(input)) << input.left(9).toStdString();
    }
}

TEST(Json, ConvertsLoosely) {
    const struct {
        const char* json;
        QString text;
        std::optional<qint64> integer;
        bool truthy;
    } cases[] = {{"null", "", {}, false},       {"true", "True", 1, true},      {"0", "0", 0, false},
                 {"-2.9", "-2.9", -2, true},    {"\" 12 \"", " 12 ", 12, true}, {"\"1.5\"", "1.5", {}, true},
                 {"1e300", "1e+300", {}, true}, {"\"\"", "", {}, false},        {"[]", "[]", {}, false}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.json);
        const Json value = parse_json(expected.json);
        EXPECT_EQ(to_text(value), expected.text);
        EXPECT_EQ(to_integer(value), expected.integer);
        EXPECT_EQ(is_truthy(value), expected.truthy);
    }
    EXPECT_FALSE(to_number("nan"));
    EXPECT_EQ(first_text(parse_json(R"({"a": " ", "b": null, "c": 7, "d": "x"})"), {"a", "b", "c", "d"}), "7");
    EXPECT_EQ(first_text(parse_json("[1]"), {"a"}), "");
}

TEST(Endpoints, OverlaysTheDefaultsAndNamesWhatIsWrong) {
    const TempDir assets;
    EXPECT_EQ(Endpoints::load(assets.path()).creator_base_url, "https://creator.douyin.com");

    const QString file = assets.write("endpoints.json", R"({"creator_base_url": "http://127.0.0.1:1/"})");
    EXPECT_EQ(Endpoints::load(assets.path()).creator_base_url, "http://127.0.0.1:1");

    const auto failure = [&] { return thrown_message<ValueError>([&] { Endpoints::load(assets.path()); }); };
    assets.write("endpoints.json", R"({"chrome_path": 5})");
    EXPECT_THAT(failure(), AllOf(HasText(file), HasText("chrome_path")));
    assets.write("endpoints.json", "{");
    EXPECT_THAT(failure(), HasText(file));
}

}  // namespace vantelo::test

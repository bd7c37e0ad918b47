#include "base/text.h"

#include "base/path.h"
#include "support/checks.h"

namespace vantelo::test {

TEST(Text, CutsNeverSplitACodePoint) {
    const QString text = "好😀a𠀀";
    EXPECT_EQ(text_length(text), 4);
    EXPECT_EQ(first_chars(text, 2), "好😀");
    EXPECT_EQ(last_chars(text, 2), "a𠀀");
    EXPECT_EQ(last_chars(text, 9), text);
    EXPECT_EQ(split_chars(text), QStringList({"好", "😀", "a", "𠀀"}));
    EXPECT_TRUE(text_less("！", "😀"));
}

TEST(Text, NormalisesWhatPeopleType) {
    EXPECT_EQ(trim("\u3000 店 a\u00a0\n"), "店 a");
    EXPECT_EQ(collapse_whitespace(" a\u3000\t b "), "a b");
    EXPECT_EQ(fold_case("Straße"), fold_case("STRASSE"));
    EXPECT_EQ(nfkc("Ａ１（"), "A1(");
    EXPECT_EQ(split_lines("a\r\n\rb\n"), QStringList({"a", "", "b"}));
    EXPECT_EQ(decode_utf8("\xef\xbb\xbf好"), "好");
    EXPECT_FALSE(decode_utf8("\xe5\xa5"));
}

TEST(Text, FormattingLeavesInsertedTextAlone) {
    EXPECT_EQ(fmt("【{}】第 {} 条，{} 秒", QString("{}%2"), 3, 1.5), "【{}%2】第 3 条，1.5 秒");
    EXPECT_EQ(megabytes(1572864), "1.5");
    EXPECT_EQ(megabytes(1048575), "1.0");
}

TEST(Path, TakesNamesApart) {
    const QString cases[][4] = {{"/a/b.tar.gz", "/a", "b.tar", ".gz"},
                                {"/a/.hidden", "/a", ".hidden", ""},
                                {"/a/图文/", "/a", "图文", ""},
                                {"/a", "/", "a", ""}};
    for (const auto& [path, parent, stem, suffix] : cases) {
        EXPECT_EQ(QStringList({parent_path(path), file_stem(path), file_suffix(path)}),
                  QStringList({parent, stem, suffix}));
    }
}

}  // namespace vantelo::test

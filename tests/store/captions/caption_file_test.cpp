#include "store/captions/caption_file.h"

#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {

TEST(CaptionFile, ReadsEachFormatAndEncoding) {
    const TempDir folder;
    const std::tuple<QString, QByteArray, CopywritingItem> cases[] = {
        {"a.CSV", "\xef\xbb\xbf Caption,备注,指定账号\r\n,x,甲\r\n\"好,\n文案\",x,乙,多余\r\n", {"好,文案", "", "乙"}},
        // "话题" and "美食" in GB18030.
        {"b.csv", "\xbb\xb0\xcc\xe2\n\xc3\xc0\xca\xb3\n", {"", "美食"}},
        {"c.txt", "\n 好文案\t#一 #二|甲| d|e \n", {"好文案", "#一 #二", "甲", "d|e"}},
    };
    for (auto [name, content, expected] : cases) {
        expected.source = name;
        EXPECT_THAT(load_copywriting_file(folder.write(name, content)), ElementsAre(expected)) << name;
    }
}

TEST(CaptionFile, AnExportImportsAgain) {
    const TempDir folder;
    const CopywritingItem item{"=1+1 <好>", "", "甲", "a.mp4", "池.xlsx"};
    const QString path = export_copywriting_xlsx(folder.write("池.xlsx", "old"), {{"", "", "乙"}, item});
    EXPECT_THAT(load_copywriting_file(path), ElementsAre(item));
}

TEST(CaptionFile, SaysWhyAFileIsRefused) {
    const TempDir folder;
    const std::tuple<QString, QByteArray, const char*> cases[] = {{"a.xls", "x", "仅支持 XLSX"},
                                                                  {"a.txt", "\xff\xff\xff", "TXT 编码无法识别"},
                                                                  {"a.csv", "标题\n一\n", "没有识别到有效的文案"},
                                                                  {"a.xlsx", "x", "XLSX 文件"}};
    for (const auto& [name, content, text] : cases) {
        EXPECT_THAT(thrown_message<ValueError>([&] { load_copywriting_file(folder.write(name, content)); }),
                    HasText(text));
    }
}

}  // namespace vantelo::test

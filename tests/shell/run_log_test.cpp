#include "shell/run_log.h"

#include "base/text.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

// A work's title is the page's to choose, line breaks included.
TEST(RunLog, ATextWithLineBreaksStaysOneLine) {
    const TempDir folder;
    {
        shell::RunLog log(folder.path("assets/运行日志.txt"), system_clock());
        log.append_log("【甲】已删除违规作品：标题\n[09:00:00] 【乙】发布成功\r\n\x1b[2J\u2028尾");
        log.append_log("【甲】下一行");
    }
    const QStringList lines = QString::fromUtf8(folder.read("assets/运行日志.txt")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('|');
    EXPECT_THAT(lines[0], HasText(R"(标题\n[09:00:00] 【乙】发布成功\r\n\x1b[2J\u2028尾)"));

    for (const auto& [text, line] : {std::pair<QString, QString>{"C:\\素材\\a.mp4\t1", R"(C:\素材\a.mp4\t1)"},
                                     {QString("a") + QChar(0) + "b" + QChar(0x85), R"(a\x00b\x85)"},
                                     {"平常的一行", "平常的一行"}}) {
        EXPECT_EQ(single_line(text), line);
    }
}

}  // namespace
}  // namespace vantelo::test

// Every caption of the main pages fits its widget in the smallest window.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "shell/ui/elided_label.h"
#include "support/app/installation.h"

namespace vantelo::test {
using testing::IsEmpty;

namespace {

// The captions that the widget cuts off, as "caption: needs N, has M".
QStringList cut_captions(const QWidget& page) {
    QStringList cut;
    const auto check = [&](const QWidget& widget, const QString& text, int room) {
        const int needed = widget.fontMetrics().horizontalAdvance(text);
        if (needed > room) cut << QString("%1: needs %2, has %3").arg(text).arg(needed).arg(room);
    };
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        const bool plain_line = label->textFormat() == Qt::PlainText && !label->wordWrap();
        if (!label->isVisible() || !plain_line || dynamic_cast<const shell::ElidedLabel*>(label)) continue;
        for (const QString& line : label->text().split('\n')) check(*label, line, label->contentsRect().width());
    }
    for (const QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->isVisible() && !button->text().isEmpty()) check(*button, button->text(), button->width() - 8);
    }
    return cut;
}

}  // namespace

TEST(Layout, NoCaptionOfAMainPageIsCutInTheSmallestWindow) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation;
    installation.add_account("杭州美食探店官方旗舰账号一号");
    installation.add_task("2026年货节短视频批量发布任务第一批", {"杭州美食探店官方旗舰账号一号"});
    app::Application& app = installation.open_window();
    app.window.resize(app.window.minimumSize());
    for (const shell::PageEntry& page : shell::PAGES) {
        app.window.switch_page(page.id);
        // A page lays itself out again when its lists come in; on a busy machine that takes a while.
        static_cast<void>(QTest::qWaitFor([&] { return cut_captions(app.window).isEmpty(); }, 5000));
        EXPECT_THAT(cut_captions(app.window), IsEmpty()) << page.caption;
    }
}

}  // namespace vantelo::test

// An operator's first day with the whole window, by clicks and keys on a real display: an account, a task, its
// publishing and one retry, a scan that deletes a flagged work, a split video, and a second start that finds it all.
// Under Wine, the Windows build of the tests takes the same day without the split video: FFmpeg is a Linux program.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include "base/text.h"
#include "platform/files.h"
#include "shell/ui/appearance.h"
#include "standin/creator_centre/content_routes.h"
#include "support/app/installation.h"
#include "support/checks.h"
#include "support/toolbox/clips.h"
#include "support/videos.h"
#include "support/virtual_display.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

// Each step ends within this, or fails.
constexpr Seconds STEP = 240s;
const QString NICKNAME = "小店";
const QString FLAGGED = "被限流的旧作品";

bool can_press(const QWidget& root, const QString& caption) {
    for (auto* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && button->text() == caption) return true;
    }
    return false;
}

// A line edit or a spin box.
void type_into(QWidget& field, const QString& text) {
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&field, text);
}

void press_tab(const QWidget& root, const QString& caption) {
    for (auto* bar : root.findChildren<QTabBar*>()) {
        for (int index = 0; index < bar->count(); ++index) {
            if (bar->isVisible() && bar->tabText(index) == caption)
                return QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        }
    }
    throw RuntimeError("no tab " + caption);
}

// A button of the actions column of the first table below `root` whose row shows `text`.
void press_in_row(const QWidget& root, const QString& text, const QString& caption) {
    for (auto* table : root.findChildren<QTableWidget*>()) {
        if (!table->isVisible()) continue;
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem* item = table->item(row, column);
                if (item == nullptr || !item->text().contains(text)) continue;
                return press(*table->cellWidget(row, table->columnCount() - 1), caption);
            }
        }
    }
    throw RuntimeError("no row " + text);
}

// A cell that shows `caption`, painted as a button, in a row that shows `text`.
void click_cell(const QWidget& root, const QString& text, const QString& caption) {
    for (auto* view : root.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || model == nullptr) continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            QModelIndex button;
            bool shows_text = false;
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                shows_text = shows_text || cell.data().toString().contains(text);
                if (cell.data().toString() == caption) button = cell;
            }
            if (!shows_text || !button.isValid()) continue;
            view->scrollTo(button);
            return QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(button).center());
        }
    }
    throw RuntimeError("no cell " + caption + " by " + text);
}

// Every text that the views below `root` show.
QString shown_texts(const QWidget& root) {
    QStringList texts;
    for (const auto* view : root.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || model == nullptr) continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(row, column).data().toString();
        }
    }
    for (const auto* label : root.findChildren<QLabel*>()) {
        if (label->isVisible()) texts << label->text();
    }
    return texts.join('\n');
}

// Makes the click, and runs `steps` in the modal dialog that it opens, at once or after some work. Closes the
// dialog when they leave it open, so that a failed step cannot hold the test.
void in_dialog(const std::function<void()>& click, const std::function<void(QDialog&)>& steps) {
    bool started = false;
    bool finished = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || started) return;
        started = true;
        poll.stop();
        try {
            steps(*dialog);
        } catch (const Error& error) {
            ADD_FAILURE() << error.what();
        }
        if (dialog->isVisible()) dialog->reject();
        finished = true;
    });
    poll.start(50);
    click();
    EXPECT_TRUE(eventually([&] { return finished; }, STEP)) << "no dialog, or it did not close";
}

struct FirstDay : Installation {
    FirstDay() : Installation({.extend = add_content_routes}) {
        shell::apply_appearance(paths());
        set_endpoint("douyin_base_url", centre.url());
        centre.add_account(
            {.nickname = NICKNAME, .works = {{"去年的作品", QDateTime::currentDateTime().addYears(-1)}}});
        platform::make_directories(path("素材"));
        for (const char* name : {"早餐", "午餐"})
            platform::write_file(path(fmt("素材/{}.mp4", name)), small_video(name));
        if (!WINDOWS_BUILD) video = make_video(path("长视频.mp4"), 7);
    }

    ~FirstDay() {
        if (!testing::Test::HasFailure()) return;
        std::cerr << run_log() << "\nPrompts: " << prompts.titles().join(", ") << "\n" << prompts.last().text << '\n';
    }

    bool shows(const QString& text, Seconds limit = STEP) const {
        return eventually([&] { return shown_texts(app->window).contains(text); }, limit);
    }
    bool prompted(const QString& title, Seconds limit = STEP) const {
        return eventually([&] { return prompts.titles().contains(title); }, limit);
    }

    void add_account_by_login() {
        press(app->window, "账号中心");
        in_dialog([this] { press(app->window, "＋ 添加账号"); },
                  [this](QDialog& dialog) {
                      type_into(shown_field<QLineEdit>(dialog, "抖音昵称"), "shop");
                      press(dialog, "创建账号环境");
                      ASSERT_TRUE(eventually([&] { return can_press(dialog, "我已登录，确认读取"); }, STEP))
                          << prompts.last().text;
                      // The owner's phone logs the browser in, which then shows the creator centre.
                      centre.scan_login_code(NICKNAME);
                      ASSERT_TRUE(eventually([&] { return !centre.events("page", NICKNAME).empty(); }, STEP));
                      // Unless the dialog has seen the login by itself meanwhile.
                      if (can_press(dialog, "我已登录，确认读取")) press(dialog, "我已登录，确认读取");
                      ASSERT_TRUE(prompted("添加成功")) << prompts.last().text;
                  });
    }

    void make_task_in_wizard() {
        press(app->window, "发布任务");
        in_dialog([this] { press(app->window, "＋ 新建发布任务"); },
                  [this](QDialog& dialog) {
                      const auto next = [&] {
                          ASSERT_TRUE(eventually([&] { return can_press(dialog, "下一步 →"); }));
                          press(dialog, "下一步 →");
                      };
                      type_into(shown_field<QLineEdit>(dialog, "任务名称"), "lunch");
                      next();
                      next();
                      prompts.answers = QStringList{path("素材")};
                      press(dialog, "选择文件夹");
                      next();
                      press_tab(dialog, "发布规则");
                      type_into(shown_field<QLineEdit>(dialog, "视频发布间隔（秒）"), "1");
                      press(dialog, "确认设置并生成任务表格 →");
                      ASSERT_TRUE(prompted("生成完成")) << prompts.last().text;
                  });
    }

    // Until the run ends, with the states that its rows went through.
    QStringList watch_pool() {
        QStringList states;
        in_dialog([this] { press_in_row(app->window, "lunch.xlsx", "任务池"); },
                  [&](QDialog& pool) {
                      const auto note_states = [&] {
                          for (const char* state : {"待发布", "发布中", "发布完成", "发布异常"}) {
                              if (!states.contains(state) && shown_texts(pool).contains(state)) states << state;
                          }
                          return app->desk.jobs.idle() &&
                                 shown_field<QLabel>(pool, "总进度").text().contains("待发布 0");
                      };
                      ASSERT_TRUE(eventually(note_states, STEP));
                      EXPECT_THAT(shown_field<QLabel>(pool, "总进度").text(), HasText("完成 1　异常 1"));
                      EXPECT_THAT(shown_texts(pool), HasText("发布异常\n素材上传")) << "the failed stage";
                      press(pool, "关闭");
                  });
        return states;
    }

    void scan_and_delete() {
        centre.change(NICKNAME, [](CreatorAccount& account) {
            account.works.insert(account.works.begin() + 1,
                                 {FLAGGED, QDateTime::currentDateTime().addDays(-1), "禁止播放"});
        });
        press(app->window, "违规监控");
        press(app->window, "全选");
        press(app->window, "立即执行巡检");
        ASSERT_TRUE(shows("立即巡检完成")) << run_log();
        ASSERT_EQ(centre.events("deletion").size(), 1) << run_log();
        for (const CreatorWork& work : centre.account(NICKNAME).works) EXPECT_NE(work.title, FLAGGED);
    }

    void split_video() {
        press(app->window, "工具箱");
        press(app->window, "进入视频分割  →");
        prompts.answers = QStringList{video};
        press(app->window, "＋ 添加视频");
        type_into(shown_field<QSpinBox>(app->window, "每段时长"), "3");
        press(app->window, "开始处理");
        ASSERT_TRUE(shows("处理完成", 120s));
    }

    int files_below(const QString& folder) const {
        int count = 0;
        for (QDirIterator files(path(folder), QDir::Files, QDirIterator::Subdirectories); files.hasNext(); files.next())
            ++count;
        return count;
    }

    QString video;
    app::Application* app = nullptr;
};

TEST(Journey, AFirstDayByClicksIsThereOnTheNextStart) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    if (ran_on_virtual_display(560s)) return;
    FirstDay day;
    day.app = &day.open_window();
    // The first post succeeds; after it the site fails every upload until the switch is turned off.
    day.centre.on_event([&day](const Json& event) {
        if (event["event"] != "publish_click") return;
        day.centre.change(NICKNAME, [](CreatorAccount& account) {
            if (account.blocker_before_click == SiteBlocker::None)
                account.blocker_before_click = SiteBlocker::UploadFailure;
        });
    });

    // A step that fails ends the test, whose other steps would only wait in vain.
    ASSERT_NO_FATAL_FAILURE(day.add_account_by_login());
    ASSERT_TRUE(day.shows("登录正常", 10s)) << day.run_log();
    ASSERT_NO_FATAL_FAILURE(day.make_task_in_wizard());
    ASSERT_TRUE(day.shows("lunch.xlsx", 10s));

    press_in_row(day.app->window, "lunch.xlsx", "开始");
    QStringList states;
    ASSERT_NO_FATAL_FAILURE(states = day.watch_pool());
    EXPECT_THAT(states, testing::IsSupersetOf({"发布中", "发布完成", "发布异常"})) << day.run_log();
    ASSERT_EQ(day.submitted().size(), 1) << day.run_log();

    day.centre.on_event({});
    day.centre.change(NICKNAME, [](CreatorAccount& account) { account.blocker_before_click = SiteBlocker::None; });
    press(day.app->window, "发布记录");
    click_cell(day.app->window, "失败", "重发");
    ASSERT_TRUE(day.shows("已发 2 / 未发 0", STEP)) << day.run_log();
    ASSERT_TRUE(eventually([&] { return day.app->desk.jobs.idle(); }, STEP));
    EXPECT_THAT(day.submitted(), testing::UnorderedElementsAre("早餐.mp4", "午餐.mp4"));

    ASSERT_NO_FATAL_FAILURE(day.scan_and_delete());
    // FFmpeg is a Linux program here, which a Windows process cannot run.
    if (!WINDOWS_BUILD) {
        ASSERT_NO_FATAL_FAILURE(day.split_video());
    }

    day.app->window.close();
    day.close_window();
    EXPECT_TRUE(day.workers().empty());
    EXPECT_TRUE(day.browsers().empty());

    day.app = &day.open_window();
    press(day.app->window, "账号中心");
    EXPECT_TRUE(day.shows("登录正常", 10s));
    press(day.app->window, "发布任务");
    EXPECT_TRUE(day.shows("已发 2 / 未发 0", 10s));
    press(day.app->window, "发布记录");
    EXPECT_TRUE(day.shows("已处理", 10s)) << "the retried failure";
    press(day.app->window, "违规监控");
    press_tab(day.app->window, "违规记录");
    EXPECT_TRUE(day.shows(FLAGGED, 10s));
    EXPECT_EQ(day.centre.events("publish_click").size(), 2);
    if (!WINDOWS_BUILD) {
        EXPECT_GE(day.files_below("工具箱输出"), 2);
    }
}

}  // namespace
}  // namespace vantelo::test

// usage: screens FOLDER WIDTH HEIGHT
// Every page and dialog of the whole window, with plenty of long Chinese data, as PNG files in FOLDER: for looking at
// the layout by eye. Run it through scripts/screens, which gives it a display.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "authoring/wizard/task_draft.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/ui/appearance.h"
#include "shell/ui/dialog_prompts.h"
#include "store/data_root.h"
#include "support/app/installation.h"
#include "support/shell/task_files.h"
#include "support/videos.h"
#include "support/widgets.h"
#include "violation/records/violation_record_store.h"

namespace vantelo::test {
namespace {

const QStringList CITIES = {"杭州市西湖区", "上海市浦东新区", "广州市天河区", "成都市武侯区", "武汉市洪山区"};
const QStringList TRADES = {"美食探店官方旗舰", "母婴好物严选直营", "户外露营装备测评", "家居收纳生活馆"};
const QStringList GROUPS = {"华东区美食探店矩阵", "华南母婴好物分组", "默认分组", "西南户外测评账号组"};

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, '0');
}

QString account_name(int index) {
    return fmt("{}{}{}号", CITIES[index % CITIES.size()].left(2), TRADES[index % TRADES.size()], padded(index + 1, 2));
}

// What an operator of a few dozen accounts has after some weeks.
void fill(Installation& installation, int accounts) {
    JsonStore store(installation.paths().config_file());
    for (const QString& group : GROUPS.mid(0, 2) + GROUPS.mid(3)) store.add_group(group);
    QStringList proxy_ids;
    for (int i = 0; i < 6; ++i) {
        ProxyEndpoint proxy{.name = fmt("{}住宅代理线路{}", CITIES[i % CITIES.size()], i + 1),
                            .protocol = i % 2 ? "socks5" : "http",
                            .host = fmt("10.20.{}.{}", i, 40 + i),
                            .port = 30000 + i,
                            .region = CITIES[i % CITIES.size()]};
        proxy.status = i % 3 ? PROXY_STATUS_UNTESTED : "可用";
        proxy.last_ip = proxy.host;
        proxy.latency_ms = 180 + 37 * i;
        store.upsert_proxy(proxy);
        proxy_ids << proxy.proxy_id;
    }
    store.set_group_proxies({GROUPS[0]}, proxy_ids[0]);
    const QStringList statuses = {ACCOUNT_STATUS_LOGGED_IN, ACCOUNT_STATUS_LOGIN_LOST, ACCOUNT_STATUS_WAITING,
                                  ACCOUNT_STATUS_CHECK_TIMED_OUT};
    for (int i = 0; i < accounts; ++i) {
        Account account{.name = account_name(i),
                        .group = GROUPS[i % GROUPS.size()],
                        .profile_dir = installation.path("账号文件夹/" + account_name(i)),
                        .port = 8555 + i,
                        .douyin_id = fmt("dy{}", 58'120'000 + 37 * i),
                        .status = statuses[i % statuses.size()],
                        .followers = fmt("{}.{}万", 3 + i, i % 10),
                        .remark = i % 5 ? "" : "主号，晚间八点后发布"};
        account.set_groups(account.group, i % 3 ? QStringList{} : QStringList{GROUPS[(i + 1) % GROUPS.size()]});
        if (i % 4 == 1) account.proxy_id = proxy_ids[i % proxy_ids.size()];
        QDir().mkpath(account.profile_dir);
        store.upsert_account(account);
    }
    for (int i = 0; i < 30; ++i) {
        store.upsert_poi(
            {.poi_id = "70" + padded(4'200'000 + i, 14),
             .poi_name =
                 fmt("{}万象城{}号门旁的网红咖啡馆（{}店）", CITIES[i % 5].left(2), i + 1, CITIES[i % 5].mid(3)),
             .address = fmt("{}某某大道{}号万象城购物中心负一层B1-{}铺", CITIES[i % 5], 100 + i, padded(i, 3)),
             .city = CITIES[i % 5].left(3)});
    }
}

void add_tasks(Installation& installation, int accounts) {
    for (int task = 0; task < 14; ++task) {
        QStringList row_accounts;
        for (int row = 0; row < 24; ++row) row_accounts << account_name((task + row) % accounts);
        installation.add_task(fmt("{}年货节短视频批量发布任务第{}批", 2026 + task % 2, task + 1), row_accounts);
    }
}

void add_records(app::Application& app, const QString& task_path, int accounts) {
    const QStringList statuses = {RECORD_STATUS_SUCCESS, RECORD_STATUS_FAILED, RECORD_STATUS_UNCONFIRMED,
                                  RECORD_STATUS_SKIPPED};
    for (int i = 0; i < 60; ++i) {
        const QString status = statuses[i % statuses.size()];
        const bool failed = status == RECORD_STATUS_FAILED;
        app.publish_record_store.add(
            {.task_name = file_stem(task_path),
             .task_path = task_path,
             .account_name = account_name(i % accounts),
             .row_index = i % 24,
             .media_path = fmt("/素材/年货节/第{}批/门店环境实拍-{}.mp4", i / 10, padded(i, 3)),
             .publish_type = PUBLISH_TYPE_VIDEO,
             .status = status,
             .failure_stage = failed ? "上传视频" : "",
             .failure_reason = failed ? "上传超时：视频在十分钟内没有处理完成，页面一直显示上传中" : "",
             .failure_advice = failed ? "检查网络和代理后重新发布失败的行" : ""});
    }
}

void add_violations(const Installation& installation, int accounts) {
    violation::ViolationRecordStore store(installation.path("assets/violation_monitor.db"), system_clock());
    const QStringList risks = {"限流", "违规", "审核不通过", "限制自己可见"};
    for (int i = 0; i < 40; ++i) {
        store.upsert_record(
            {.account_name = account_name(i % accounts),
             .douyin_id = fmt("dy{}", 58'120'000 + 37 * (i % accounts)),
             .account_group = GROUPS[i % GROUPS.size()],
             .work_key = "74" + padded(i, 17),
             .work_title = fmt("探店第{}期：这家藏在老城区巷子里的本帮菜馆真的绝了，人均八十吃到扶墙", i),
             .publish_time = "2026年12月20日 19:30",
             .discovered_at = "2026-12-21 02:00:13",
             .last_seen_at = "2026-12-21 02:00:13",
             .risk_type = risks[i % risks.size()],
             .reason = "作品含有引导用户线下交易的内容，违反社区自律公约",
             .rule_action = i % 2 ? "删除" : "仅记录",
             .handling_status = i % 3 ? violation::status::DELETED : violation::status::FAILED,
             .action_result = i % 3 ? "已删除作品" : "删除按钮未出现，稍后重试",
             .raw_status = "仅自己可见",
             .work_url = fmt("https://creator.invalid/works/{}", i)});
    }
}

class Screens {
public:
    Screens(QString folder, QString size) : folder_(std::move(folder)), size_(std::move(size)) {}

    void grab(QWidget& widget, const QString& name) {
        QTest::qWait(150);
        const QString file = join_path(folder_, fmt("{}-{}-{}.png", size_, padded(++count_, 3), name));
        widget.grab().save(file);
    }

    // The whole screen, with the frames that the window manager draws: a window that hangs over its edge shows cut.
    void grab_screen(const QString& name) {
        QTest::qWait(150);
        const QString file = join_path(folder_, fmt("{}-{}-{}-screen.png", size_, padded(++count_, 3), name));
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    }

    // The widget, then each of the tabs and stacked pages of `part` in turn.
    void grab_views(QWidget& root, const QString& name, QWidget* part = nullptr) {
        grab(root, name);
        int switcher = 0;
        for (QWidget* child : (part ? part : &root)->findChildren<QWidget*>()) {
            auto* tabs = qobject_cast<QTabWidget*>(child);
            auto* stack = qobject_cast<QStackedWidget*>(child);
            if (stack != nullptr && qobject_cast<QTabWidget*>(stack->parentWidget()) != nullptr) continue;
            // A file chooser's views are the operator's to switch; its other page is an empty list.
            if (qobject_cast<QFileDialog*>(child->window()) != nullptr) continue;
            if (tabs == nullptr && stack == nullptr) continue;
            const int count = tabs ? tabs->count() : stack->count();
            if (count < 2) continue;
            ++switcher;
            reveal(*child);
            const int current = tabs ? tabs->currentIndex() : stack->currentIndex();
            for (int index = 0; index < count; ++index) {
                if (index == current) continue;
                tabs ? tabs->setCurrentIndex(index) : stack->setCurrentIndex(index);
                grab(root, fmt("{}-{}.{}", name, switcher, index));
                grab_scrolled(root, fmt("{}-{}.{}", name, switcher, index));
            }
            tabs ? tabs->setCurrentIndex(current) : stack->setCurrentIndex(current);
        }
    }

    // Whatever a scroll area of `root` hides, at the size it has.
    void grab_scrolled(QWidget& root, const QString& name) {
        int area_count = 0;
        for (auto* area : root.findChildren<QScrollArea*>()) {
            if (!area->isVisible() || area->widget() == nullptr) continue;
            if (area->widget()->height() <= area->viewport()->height() + 4) continue;
            grab(*area->widget(), fmt("{}-scrolled{}", name, ++area_count));
        }
    }

private:
    // Brings every stack above `widget` to the page that holds it.
    static void reveal(QWidget& widget) {
        for (QWidget* child = &widget; child->parentWidget() != nullptr; child = child->parentWidget()) {
            if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget())) stack->setCurrentWidget(child);
        }
    }

    QString folder_;
    QString size_;
    int count_ = 0;
};

void close_modal(QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        QAbstractButton* button = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
        if (button) return button->click();
    }
    if (auto* dialog = qobject_cast<QDialog*>(&modal)) return dialog->reject();
    modal.close();
}

struct ModalWait {
    QWidget* before = QApplication::activeModalWidget();
    std::function<void(QWidget&)> inside;
    bool done = false;
    bool given_up = false;
};

void poll_modal(const std::shared_ptr<ModalWait>& wait) {
    if (wait->given_up) return;
    QWidget* const modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == wait->before) {
        QTimer::singleShot(100, [wait] { poll_modal(wait); });
        return;
    }
    QTest::qWait(400);
    wait->inside(*modal);
    wait->done = true;
    close_modal(*modal);
}

// Runs `open`, which is to show a modal window, and `inside` on that window; then closes it.
void with_modal(const std::function<void()>& open, const std::function<void(QWidget&)>& inside) {
    auto wait = std::make_shared<ModalWait>();
    wait->inside = inside;
    QTimer::singleShot(100, [wait] { poll_modal(wait); });
    open();
    if (!QTest::qWaitFor([&] { return wait->done; }, 8000)) qWarning("no modal window appeared");
    wait->given_up = true;
    QTest::qWait(200);
}

// Runs `open`, which is to show one modal window after another, grabs each and lets `answer` deal with it.
void grab_every_modal(Screens& screens, const QString& name, const std::function<void()>& open,
                      const std::function<void(QWidget&)>& answer) {
    auto seen = std::make_shared<QList<QPointer<QWidget>>>();
    auto done = std::make_shared<bool>(false);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=, &screens] {
        if (*done) return;
        QWidget* const modal = QApplication::activeModalWidget();
        if (modal != nullptr && !seen->contains(modal)) {
            seen->append(modal);
            QTest::qWait(400);
            screens.grab(*modal, fmt("{}-{}", name, seen->size()));
            answer(*modal);
        }
        QTimer::singleShot(100, *poll);
    };
    QTimer::singleShot(100, *poll);
    open();
    *done = true;
    QTest::qWait(200);
}

void grab_modal(Screens& screens, const QString& name, const std::function<void()>& open,
                const std::function<void(QWidget&)>& inside = {}) {
    with_modal(open, [&](QWidget& modal) {
        screens.grab_views(modal, name);
        screens.grab_scrolled(modal, name);
        if (inside) inside(modal);
    });
}

// Also brings the stacks above the tabs to the page that holds them.
void reveal_tab(QWidget& root, const QString& caption) {
    for (auto* tabs : root.findChildren<QTabWidget*>()) {
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->tabText(index) != caption) continue;
            tabs->setCurrentIndex(index);
            for (QWidget* child = tabs; child->parentWidget() != nullptr; child = child->parentWidget()) {
                if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget())) stack->setCurrentWidget(child);
            }
        }
    }
    QTest::qWait(300);
}

void select_first_rows(QWidget& root, int rows) {
    for (auto* table : root.findChildren<QAbstractItemView*>()) {
        if (!table->isVisible() || table->model() == nullptr || table->model()->rowCount() == 0) continue;
        table->setCurrentIndex(table->model()->index(0, 1));
        for (int row = 0; row < std::min(rows, table->model()->rowCount()); ++row) {
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

// The toolbox's stacks follow its own buttons, not each other.
void shoot_tools(QWidget& window, Screens& screens, const QString& name) {
    screens.grab(window, name);
    QStringList tools;
    for (auto* button : window.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().startsWith("进入")) tools << button->text();
    }
    for (const QString& tool : tools) {
        press(window, tool);
        screens.grab(window, name + "-" + QString::number(tools.indexOf(tool) + 1));
        press(window, "← 工具箱首页");
    }
}

// What the wizard shows only after a choice.
void shoot_wizard_parts(QWidget& wizard, Screens& screens, const QString& name) {
    reveal_tab(wizard, "文案与话题");
    press(wizard, "AI 批量生成");
    screens.grab(wizard, name + "-ai");
    press(wizard, "手动统一文案");
    reveal_tab(wizard, "挂载设置");
    for (auto* combo : wizard.findChildren<QComboBox*>()) {
        if (combo->findText("不挂载") >= 0) combo->setCurrentIndex(combo->findText(authoring::MOUNT_LOCATION));
    }
    screens.grab(wizard, name + "-location");
    grab_modal(screens, name + "-locations", [&] { press(wizard, "选择地址（可多选）"); });
}

const QString NEXT_STEP = "下一步 →";

void next_step(QWidget& wizard) {
    QAbstractButton& next = shown_button(wizard, NEXT_STEP);
    press(wizard, NEXT_STEP);
    if (!QTest::qWaitFor([&] { return next.isEnabled(); }, 8000)) qWarning("the wizard stays busy");
    QTest::qWait(300);
}

// The wizard step by step through its own buttons, as the operator goes through it, so that the step bar and the
// step text say where it stands: a new task on the videos of `videos`, an edited one on its own materials. A new task
// then goes back and on to the cloud materials.
void shoot_wizard(QWidget& wizard, Screens& screens, const QString& name, const QString& videos = {}) {
    screens.grab(wizard, name + "-1-basic");
    screens.grab_screen(name + "-1-basic");
    screens.grab_scrolled(wizard, name + "-1-basic");
    if (!videos.isEmpty()) shown_field<QLineEdit>(wizard, "任务名称").setText("年货节门店探店短视频矩阵发布");
    next_step(wizard);
    screens.grab(wizard, name + "-2-accounts");
    screens.grab_scrolled(wizard, name + "-2-accounts");
    next_step(wizard);
    screens.grab(wizard, name + "-3-materials");
    if (!videos.isEmpty()) {
        shown_field<QLineEdit>(wizard, "素材总文件夹").setText(videos);
        next_step(wizard);
        screens.grab(wizard, name + "-3-materials-scanned");
    }
    next_step(wizard);
    auto* tabs = wizard.findChild<QTabWidget*>("publishSettingsTabs");
    screens.grab_views(wizard, name + "-4-settings", tabs->parentWidget());
    screens.grab_screen(name + "-4-settings");
    screens.grab_scrolled(wizard, name + "-4-settings");
    shoot_wizard_parts(wizard, screens, name + "-4");
    if (videos.isEmpty()) return;

    for (int step = 4; step > 1; --step) press(wizard, "上一步");
    for (auto* card : wizard.findChildren<QRadioButton*>()) {
        if (card->text().startsWith("云端剪辑素材")) card->click();
    }
    next_step(wizard);
    // Without a member's user id the list of cloud tasks cannot be fetched, and the wizard says so.
    grab_modal(screens, name + "-3-cloud-refused", [&] { press(wizard, NEXT_STEP); });
    screens.grab(wizard, name + "-3-cloud");
}

// Chooses `older_installation` and says yes to everything; the progress cannot be closed.
void answer_import(QWidget& modal, const QString& older_installation) {
    if (auto* chooser = qobject_cast<QFileDialog*>(&modal)) {
        chooser->setDirectory(older_installation);
        return static_cast<QDialog*>(chooser)->accept();
    }
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        return (yes ? yes : box->buttons().value(0))->click();
    }
}

void shoot_dialogs(app::Application& app, Screens& screens, const QString& task_path, const QString& older_installation,
                   const QString& videos) {
    QWidget& window = app.window;
    app.window.switch_page(shell::PageId::Accounts);
    grab_modal(screens, "add-account", [&] { press(window, "＋ 添加账号"); });
    grab_modal(
        screens, "groups", [&] { press(window, "分组管理"); },
        [&](QWidget& dialog) {
            select_first_rows(dialog, 1);
            grab_modal(screens, "groups-new", [&] { press(dialog, "＋ 新建分组"); });
            grab_modal(screens, "groups-proxy", [&] { press(dialog, "设置代理"); });
        });
    grab_modal(
        screens, "proxies", [&] { press(window, "代理IP管理"); },
        [&](QWidget& dialog) {
            grab_modal(screens, "proxy-new", [&] { press(dialog, "＋ 新增代理IP"); });
            grab_modal(screens, "proxy-edit", [&] { press(dialog, "编辑"); });
        });
    select_first_rows(*app.window.page(shell::PageId::Accounts), 3);
    grab_modal(screens, "accounts-group", [&] { press(window, "批量修改分组"); });
    grab_modal(screens, "import-choose", [&] { press(window, "导入旧版账号"); });

    app.window.switch_page(shell::PageId::Tasks);
    with_modal([&] { press(window, "＋ 新建发布任务"); },
               [&](QWidget& wizard) { shoot_wizard(wizard, screens, "wizard", videos); });
    grab_modal(screens, "task-pool", [&] { app.task_page.dialogs().show_task_pool(task_path); });
    with_modal([&] { app.task_page.dialogs().edit_task(task_path); },
               [&](QWidget& wizard) { shoot_wizard(wizard, screens, "task-edit"); });

    app.window.switch_page(shell::PageId::PoiLibrary);
    grab_modal(screens, "poi-search", [&] { press(window, "＋ 查询并添加地址"); });

    app.window.switch_page(shell::PageId::Violations);
    reveal_tab(*app.window.page(shell::PageId::Violations), "违规记录");
    select_first_rows(*app.window.page(shell::PageId::Violations), 1);
    grab_modal(screens, "violation-detail", [&] { press(window, "查看记录详情"); });

    app.window.switch_page(shell::PageId::Dashboard);
    app.window.switch_page(shell::PageId::Toolbox);
    press(window, "进入视频分割  →");
    grab_modal(screens, "toolbox-add", [&] { press(window, "＋ 添加视频"); });

    app.window.switch_page(shell::PageId::Accounts);
    grab_every_modal(
        screens, "import", [&] { press(window, "导入旧版账号"); },
        [&](QWidget& modal) { answer_import(modal, older_installation); });

    app.window.switch_page(shell::PageId::Dashboard);
    grab_modal(screens, "preflight", [&] { press(window, "运行前检测"); });
    grab_modal(screens, "message", [&] { app.prompts.question("删除账号", "确定删除所选的 3 个账号吗？"); });
}

void grab_screen_now(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(join_path(folder, name));
}

// The dashboard, two thirds as wide and in 256 colours: small enough for the README.
void save_overview(shell::MainWindow& window, const QString& folder) {
    window.switch_page(shell::PageId::Dashboard);
    QTest::qWait(300);
    const QImage full = window.grab().toImage();
    const QImage small = full.scaledToWidth(full.width() * 2 / 3, Qt::SmoothTransformation);
    small.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither)
        .save(join_path(folder, fmt("overview-{}x{}.png", full.width(), full.height())), "PNG", 0);
}

int run(const QString& folder, int width, int height) {
    Installation installation;
    const int accounts = 36;
    fill(installation, accounts);
    add_tasks(installation, accounts);
    add_violations(installation, accounts);
    shell::apply_appearance(installation.paths());
    shell::DialogPrompts prompts;
    app::Application app(options_for_installation(installation.path()), prompts);
    const QString first_task = join_path(data_tasks_dir(installation.path()), "2026年货节短视频批量发布任务第1批.xlsx");
    add_records(app, first_task, accounts);
    app.window.resize(width, height);
    app.window.show();
    QTest::qWait(800);
    grab_screen_now(folder, fmt("{}x{}-000-window-screen.png", width, height));

    QDir().mkpath(folder);
    Screens screens(folder, fmt("{}x{}", width, height));
    for (const shell::PageEntry& page : shell::PAGES) {
        app.window.switch_page(page.id);
        QTest::qWait(600);
        const QString name = fmt("page{}", static_cast<int>(page.id));
        if (page.id == shell::PageId::Toolbox) {
            shoot_tools(app.window, screens, name);
            continue;
        }
        screens.grab_views(app.window, name, app.window.page(page.id));
        screens.grab_scrolled(app.window, name);
    }
    save_overview(app.window, folder);
    Installation older;
    // A profile with "Local State" counts as one that holds a login.
    platform::write_file(join_path(older.add_account("旧版软件里的成都火锅探店账号").profile_dir, "Local State"), "{}");
    const QString videos = installation.path("素材/年货节门店探店");
    for (int i = 0; i < 14; ++i) {
        QDir().mkpath(join_path(videos, fmt("第{}批", i / 5 + 1)));
        platform::write_file(join_path(videos, fmt("第{}批/门店环境实拍-{}.mp4", i / 5 + 1, padded(i, 3))),
                             small_video());
    }
    shoot_dialogs(app, screens, first_task, older.path(), videos);
    return 0;
}

}  // namespace
}  // namespace vantelo::test

int main(int argc, char** argv) {
    using namespace vantelo;
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    if (arguments.size() != 4) {
        qWarning("usage: screens FOLDER WIDTH HEIGHT");
        return 2;
    }
    const QApplication qt(argc, argv);
    return test::run(arguments[1], arguments[2].toInt(), arguments[3].toInt());
}

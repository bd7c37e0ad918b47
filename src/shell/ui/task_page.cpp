#include "shell/ui/task_page.h"

#include <QComboBox>
#include <QFileInfo>

#include "base/path.h"
#include "base/text.h"
#include "shell/ui/pagination_bar.h"
#include "shell/ui/run_log_card.h"
#include "shell/ui/sms_banner.h"
#include "shell/ui/split_toolbar.h"
#include "shell/ui/widgets.h"

namespace vantelo::shell {
namespace {

const QString TITLE = "发布任务";
const QString NOTE = "按照账号、素材和发布规则创建任务，由调度器自动分配并发队列。";
// Lower buttons and boxes, so that a low window has room for the rows of the table.
const QString TIGHT_CONTROLS =
    "QPushButton { min-height: 34px; } QComboBox { min-height: 22px; padding-top: 4px; padding-bottom: 4px; }";

}  // namespace

TaskPage::TaskPage(PublishingDesk& desk, const TaskService& tasks, PublishRecordStore& records, QWidget* parent)
    : QWidget(parent),
      desk_(desk),
      context_(desk.context),
      task_dir_(tasks.task_dir()),
      list_(tasks, context_.store, desk.jobs),
      batch_(desk, records),
      log_card_(new RunLogCard(context_.log)) {
    QVBoxLayout* layout = page_container(this);
    layout->addWidget(build_heading());
    layout->addWidget(new SmsBanner(desk.sms, desk.control));
    layout->addLayout(build_summary());
    layout->addWidget(build_task_card(), 1);
    layout->addWidget(log_card_);

    connect(&context_.views, &ViewRefresh::task_page_stale, this, &TaskPage::refresh_task_page);
    connect(&batch_, &BatchActions::preparing_changed, this, &TaskPage::show_preparing);
}

QWidget* TaskPage::build_heading() {
    QFrame* card = make_card();
    auto* layout = new QHBoxLayout(card);
    heading_ = make_heading(TITLE, NOTE);
    layout->addWidget(heading_, 1);
    layout->addWidget(make_button("＋ 新建发布任务", "primary", this, &TaskPage::open_task_wizard));
    return card;
}

QLayout* TaskPage::build_summary() {
    auto* cards = new QHBoxLayout;
    const auto add_card = [cards](const QString& title) {
        QLabel* value = make_label("0", "title");
        cards->addWidget(make_summary_card(title, value));
        return value;
    };
    running_count_ = add_card("运行中");
    queued_count_ = add_card("待执行");
    total_count_ = add_card("任务表格");
    abnormal_count_ = add_card("异常任务");
    return cards;
}

QWidget* TaskPage::build_task_card() {
    task_table_ = new TaskTable;
    task_pagination_ = new PaginationBar(10, {10, 30, 50, 100, 0});
    connect(task_table_, &TaskTable::task_check_changed, this,
            [this](const QString& path, bool ticked) { list_.set_selected(path, ticked); });
    connect(task_table_, &TaskTable::action_requested, this, [this](const QString& path, TaskTable::Action action) {
        // Once the click is over: a refresh behind the action's dialog may remove the clicked row.
        QTimer::singleShot(0, this, [this, path, action] { run_row_action(path, action); });
    });
    connect(task_pagination_, &PaginationBar::changed, this, &TaskPage::refresh_task_page);

    QFrame* card = make_card();
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(build_task_actions());
    layout->addWidget(task_table_, 1);
    layout->addWidget(task_pagination_);
    return card;
}

QWidget* TaskPage::build_task_actions() {
    auto* filter = new QComboBox;
    filter->addItems({"全部", "未执行", "已执行", "异常任务"});
    filter->setMinimumWidth(110);
    connect(filter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        task_filter_mode_ = static_cast<TaskFilter>(index);
        task_pagination_->reset();
        refresh_task_page();
    });
    start_selected_tasks_button_ =
        make_button("全部开始", "primary", this, [this] { batch_.start_selected_tasks(list_.selected_paths()); });

    auto* choice = new QHBoxLayout;
    choice->addWidget(make_bold_label("已生成的发布任务"));
    choice->addWidget(make_button("全选 / 取消全选", {}, this, [this] {
        list_.toggle_all_tasks(task_table_->shown_paths());
        refresh_task_page();
    }));
    choice->addWidget(
        make_button("删除所选任务", "danger", this, [this] { batch_.delete_selected_tasks(list_.selected_paths()); }));
    choice->addWidget(make_label("任务状态"));
    choice->addWidget(filter);
    choice->addStretch();
    auto* actions = new QHBoxLayout;
    actions->addWidget(start_selected_tasks_button_);
    actions->addWidget(
        make_button("全部停止", "danger", this, [this] { batch_.stop_selected_tasks(list_.selected_paths()); }));
    actions->addWidget(make_button("打开任务表格目录", {}, this, &TaskPage::open_task_folder));
    return new SplitToolbar(choice, actions);
}

void TaskPage::refresh_task_page() {
    list_.reload();
    std::vector<TaskListEntry> entries;
    for (const QString& path : task_pagination_->page_slice(list_.filtered_task_files(task_filter_mode_))) {
        entries.push_back(list_.entry(path));
    }
    task_table_->show_entries(entries);
    running_count_->setNum(list_.count(JobState::Running));
    queued_count_->setNum(list_.count(JobState::Queued));
    total_count_->setNum(list_.size());
    abnormal_count_->setNum(list_.count(JobState::Abnormal));
}

void TaskPage::apply_layout(bool tight, int content_width) {
    log_card_->set_tight(tight);
    // A low window keeps the run log in view: the heading takes one line, the summary cards put their value beside
    // their title, and the log's head stands beside it.
    heading_->setText(heading_text(TITLE, NOTE, tight));
    // Set anew, a style sheet polishes every widget of the page again.
    if (const QString controls = tight ? TIGHT_CONTROLS : QString(); styleSheet() != controls) setStyleSheet(controls);
    for (QLabel* value : {running_count_, queued_count_, total_count_, abnormal_count_}) {
        static_cast<QBoxLayout*>(value->parentWidget()->layout())
            ->setDirection(tight ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    task_table_->apply_task_table_layout(content_width);
}

void TaskPage::run_row_action(const QString& task_path, TaskTable::Action action) {
    switch (action) {
        case TaskTable::Action::ShowPool:
            return open_task_pool(task_path);
        case TaskTable::Action::Edit:
            return edit_task_settings(task_path);
        case TaskTable::Action::Start:
            return desk_.starter.execute_task_file(task_path);
        case TaskTable::Action::Pause:
            return desk_.control.pause_task(task_path);
        case TaskTable::Action::Resume:
            return desk_.control.resume_task(task_path);
        case TaskTable::Action::Stop:
            return desk_.control.stop_task(task_path);
    }
}

void TaskPage::open_task_wizard() {
    if (context_.store.accounts().empty())
        return context_.prompts.warning("尚无账号", "请先在账号中心添加并登录账号。");
    if (dialogs_.create_task && dialogs_.create_task()) refresh_after_change();
}

void TaskPage::edit_task_settings(const QString& task_path) {
    const QString name = file_name(task_path);
    if (desk_.jobs.task_is_active(task_path) || batch_.waits_for_start(task_path)) {
        return context_.prompts.warning("任务正在运行", "执行中或排队中的任务不能编辑，请先停止该任务。");
    }
    if (!QFileInfo::exists(task_path)) return context_.prompts.warning("任务不存在", fmt("找不到任务表格：{}", name));
    try {
        if (!dialogs_.edit_task || !dialogs_.edit_task(task_path)) return;
        context_.log.append_log(fmt("已保存任务发布设置：{}；未发布行已更新，发布进度保持不变", name));
        refresh_after_change();
    } catch (const AccessDeniedError&) {
        context_.prompts.warning("任务表格正在使用",
                                 "无法打开任务编辑窗口。请先在 Excel 中保存并关闭该任务表格，然后重试。");
    } catch (const std::exception& error) {
        context_.log.append_log(fmt("打开任务编辑窗口失败：{}；{}", name, error_message(error)));
        context_.prompts.critical(
            "任务编辑失败",
            fmt("无法打开任务“{}”的编辑窗口：\n{}\n\n软件会继续运行；如 Excel 正在打开，请先保存并关闭后重试。", name,
                error_message(error)));
    }
}

void TaskPage::open_task_pool(const QString& task_path) {
    try {
        if (dialogs_.show_task_pool) dialogs_.show_task_pool(task_path);
    } catch (const AccessDeniedError&) {
        context_.prompts.warning("任务表格正在使用", "无法读取任务池。请先在 Excel 中保存并关闭表格，然后重试。");
    } catch (const std::exception& error) {
        context_.prompts.warning("任务池读取失败", error_message(error));
    }
}

void TaskPage::open_task_folder() {
    try {
        context_.prompts.open_with_shell(task_dir_);
    } catch (const IoError& error) {
        context_.prompts.warning("打开任务表格目录", error.message());
    }
}

void TaskPage::show_preparing(bool preparing) {
    start_selected_tasks_button_->setEnabled(!preparing);
    start_selected_tasks_button_->setText(preparing ? "正在准备…" : "全部开始");
}

void TaskPage::refresh_after_change() {
    context_.views.refresh_task_page();
    context_.views.refresh_dashboard();
}

}  // namespace vantelo::shell

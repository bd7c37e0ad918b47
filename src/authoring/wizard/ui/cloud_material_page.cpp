#include "authoring/wizard/ui/cloud_material_page.h"

#include "authoring/wizard/ui/allocation_table.h"
#include "authoring/wizard/ui/form_fields.h"
#include "base/error.h"
#include "base/text.h"
#include "shell/ui/spin_boxes.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

using namespace shell;
using publishing::CloudTask;
using publishing::CloudVideoClient;

enum CloudColumn { Tick, Name, Planned, Finished, UseCount, Status };

QString opening_status(const TaskDraft& draft) {
    if (!draft.edit) return "点击同步后，勾选要发布的剪辑任务，并设置本次使用的视频数量。";
    return fmt(draft.materials_editable()
                   ? "当前任务已有 {} 条云端素材；进入本页后会自动同步，可重新选择云端剪辑任务并重建表格。"
                   : "当前任务已有 {} 条云端素材且已产生发布记录；为保护进度，云端素材选择不可修改。",
               draft.edit->progress.total);
}

QString loaded_status(const TaskDraft& draft, size_t tasks) {
    if (draft.edit) {
        return fmt("已同步 {} 个云端剪辑任务；{}", tasks,
                   draft.materials_editable() ? "可重新勾选任务；保存时将按新选择重建任务表格。"
                                              : "任务已有发布记录，为保护进度，只允许查看原素材选择。");
    }
    if (tasks == 0) return "当前会员账号下没有可用的云端剪辑任务。";
    return fmt("已同步 {} 个云端剪辑任务。勾选任务并确认“本次使用”数量后，点击下一步。", tasks);
}

QString allocation_summary(const TaskDraft& draft) {
    QStringList shares = account_shares(draft);
    if (shares.isEmpty()) return "账号分配：勾选云端任务后，将按所选账号平均分配。";
    for (int row = 0; row < shares.size(); ++row) shares[row].prepend(draft.accounts[row] + ' ');
    return "账号分配：" + shares.join("；");
}

}  // namespace

CloudMaterialPage::CloudMaterialPage(const WizardContext& context, TaskDraft& draft)
    : MaterialPage(context, draft),
      choice_(draft),
      sync_button_(make_button("同步云端剪辑任务列表", "primary", this, [this] { sync_cloud_tasks(); })),
      selection_label_(make_label("尚未同步云端任务", "muted")),
      status_(make_note(opening_status(draft))),
      table_(make_table({"选择", "云端剪辑任务", "计划视频", "已完成", "本次使用", "状态"})) {
    table_->verticalHeader()->setMinimumSectionSize(54);
    table_->verticalHeader()->setDefaultSectionSize(54);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const int column : {Name, Status})
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);

    QVBoxLayout* layout = section_intro(this, "选择云端剪辑任务",
                                        "同步云剪辑当前会员账号下的剪辑任务；勾选后系统冻结本次视频清单，"
                                        "执行到每条视频时才下载到本地缓存，发布成功后自动清理缓存。");
    layout->addLayout(row_of({sync_button_, nullptr, selection_label_}));
    layout->addLayout(build_filter_row());
    layout->addWidget(status_);
    layout->addWidget(table_, 1);
    connect(&draft, &TaskDraft::changed, this, [this] {
        if (draft_.cloud()) selection_label_->setToolTip(plain_tool_tip(allocation_summary(draft_)));
    });
}

CloudMaterialPage::~CloudMaterialPage() {
    if (request_.running()) request_.cancel();
}

QLayout* CloudMaterialPage::build_filter_row() {
    name_filter_->setPlaceholderText("按云端剪辑任务名称筛选");
    only_finished_->setChecked(true);
    connect(name_filter_, &QLineEdit::textChanged, this, &CloudMaterialPage::filter_cloud_tasks);
    connect(only_finished_, &QCheckBox::toggled, this, &CloudMaterialPage::filter_cloud_tasks);
    return row_of({name_filter_, only_finished_,
                   make_button("全选可用", {}, this, [this] { set_visible_cloud_tasks_checked(true); }),
                   make_button("取消全选", {}, this, [this] { set_visible_cloud_tasks_checked(false); })});
}

void CloudMaterialPage::enter() {
    if (!choice_.rows().empty()) return;
    QTimer::singleShot(0, this, [this] { sync_cloud_tasks(); });
}

bool CloudMaterialPage::try_leave() {
    if (!draft_.materials_editable()) return edit_has_materials();
    if (choice_.is_frozen()) return true;
    start_cloud_snapshot();
    return false;
}

void CloudMaterialPage::add_table_row(const CloudChoice::Row& entry) {
    const int row = table_->rowCount();
    auto* tick = new QCheckBox;
    tick->setChecked(entry.ticked);
    tick->setEnabled(entry.enabled);
    auto* count = new NoWheelSpinBox;
    count->setRange(0, std::max(entry.task.complete_num, entry.use_count));
    count->setValue(entry.use_count);
    count->setEnabled(entry.enabled);
    const auto cloud_selection_changed = [=, this] {
        choice_.set_row(row, tick->isChecked(), count->value());
        show_selection();
    };
    connect(tick, &QCheckBox::toggled, this, cloud_selection_changed);
    connect(count, qOverload<int>(&QSpinBox::valueChanged), this, cloud_selection_changed);

    table_->insertRow(row);
    table_->setCellWidget(row, Tick, tick);
    table_->setItem(row, Name, new QTableWidgetItem(first_non_empty({entry.task.task_name, "未命名任务"})));
    table_->item(row, Name)->setToolTip(plain_tool_tip("云端任务 ID：" + entry.task.task_id));
    table_->setItem(row, Planned, new QTableWidgetItem(QString::number(entry.task.publish_num)));
    table_->setItem(row, Finished, new QTableWidgetItem(QString::number(entry.task.complete_num)));
    table_->setCellWidget(row, UseCount, count);
    table_->setItem(row, Status, new QTableWidgetItem(entry.status));
}

void CloudMaterialPage::filter_cloud_tasks() {
    int row = 0;
    for (const CloudChoice::Row& entry : choice_.rows()) {
        const bool named = entry.task.task_name.contains(trim(name_filter_->text()), Qt::CaseInsensitive);
        table_->setRowHidden(row++, !named || (only_finished_->isChecked() && entry.task.complete_num == 0));
    }
}

void CloudMaterialPage::set_visible_cloud_tasks_checked(bool ticked) {
    for (int row = 0; row < table_->rowCount(); ++row) {
        auto* tick = static_cast<QCheckBox*>(table_->cellWidget(row, Tick));
        if (!table_->isRowHidden(row) && tick->isEnabled()) tick->setChecked(ticked);
    }
}

void CloudMaterialPage::show_selection() {
    const CloudSelections selection = choice_.selected_cloud_tasks();
    selection_label_->setText(fmt("已选 {} 个任务，共 {} 条视频", selection.size(), total_use_count(selection)));
    emit draft_.changed();
}

void CloudMaterialPage::sync_cloud_tasks() {
    if (busy_) return;
    if (context_.cloud_user_id.isEmpty()) {
        return context_.prompts.warning(
            "缺少会员信息", "会员记录中没有用户 ID，无法同步云端剪辑任务。请先在“系统设置”中填写会员信息。");
    }
    set_busy(true, "正在同步云端剪辑任务列表，窗口仍可移动和操作……");
    // The client is made here, so that a bad cloud address never stands in the way of a local task.
    request_ = BackgroundJob::start(
        this,
        [endpoints = context_.endpoints, user_id = context_.cloud_user_id](const BackgroundJob& job) {
            return CloudVideoClient(endpoints).list_tasks(user_id, job.stop());
        },
        [this](const std::vector<CloudTask>& tasks) { cloud_tasks_loaded(tasks); },
        [this](const std::exception& error) {
            fail("同步失败，请检查网络后重试。", "云端任务同步失败", error_message(error));
        });
}

void CloudMaterialPage::cloud_tasks_loaded(const std::vector<CloudTask>& tasks) {
    choice_.load(tasks);
    table_->setRowCount(0);
    for (const CloudChoice::Row& entry : choice_.rows()) add_table_row(entry);
    filter_cloud_tasks();
    show_selection();
    set_busy(false, loaded_status(draft_, tasks.size()));
}

void CloudMaterialPage::start_cloud_snapshot() {
    if (busy_) return;
    const CloudSelections selection = choice_.selected_cloud_tasks();
    if (selection.empty()) {
        return context_.prompts.warning("未选择云端任务", "请先同步并勾选至少一个含已完成视频的云端剪辑任务。");
    }
    set_busy(true, "正在读取所选任务的视频清单，不会在此时下载视频文件……");
    request_ = BackgroundJob::start(
        this,
        [endpoints = context_.endpoints, install_dir = context_.paths.app_dir, selection](const BackgroundJob& job) {
            return CloudVideoClient(endpoints).snapshot(install_dir, selection, job.stop());
        },
        [this, selection](std::vector<CloudItem> videos) { cloud_snapshot_finished(selection, std::move(videos)); },
        [this](const std::exception& error) {
            fail("读取云端视频清单失败，请重试。", "读取云端视频失败", error_message(error));
        });
}

void CloudMaterialPage::cloud_snapshot_finished(const CloudSelections& selection, std::vector<CloudItem> videos) {
    const bool overtaken = !draft_.cloud() || selection != choice_.selected_cloud_tasks();
    if (overtaken) return set_busy(false, loaded_status(draft_, choice_.rows().size()));
    const int expected = total_use_count(selection);
    if (std::ssize(videos) != expected) {
        return fail(fmt("视频清单发生变化：期望 {} 条，当前只读取到 {} 条。", expected, videos.size()),
                    "云端视频数量已变化", "云端剪辑任务仍可能在生成或视频已被删除。请重新同步任务列表后再选择。");
    }
    choice_.freeze(selection, std::move(videos));
    show_selection();
    set_busy(false, fmt("已固定本次 {} 条云端视频清单；视频将在执行到对应行时按需下载。", expected));
    emit ready();
}

void CloudMaterialPage::set_busy(bool busy, const QString& status) {
    busy_ = busy;
    sync_button_->setEnabled(!busy);
    status_->setText(status);
    emit busy_changed();
}

void CloudMaterialPage::fail(const QString& status, const QString& title, const QString& message) {
    set_busy(false, status);
    context_.prompts.warning(title, message);
}

}  // namespace vantelo::authoring

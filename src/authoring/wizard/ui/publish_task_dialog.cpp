#include "authoring/wizard/ui/publish_task_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>

#include "authoring/wizard/image_materials.h"
#include "authoring/wizard/ui/accounts_step.h"
#include "authoring/wizard/ui/basic_step.h"
#include "authoring/wizard/ui/cloud_material_page.h"
#include "authoring/wizard/ui/draft_saver.h"
#include "authoring/wizard/ui/form_fields.h"
#include "authoring/wizard/ui/local_material_page.h"
#include "base/path.h"
#include "base/resource.h"
#include "base/text.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

QString step_bar_text(int current) {
    const QStringList names{"基本信息", "选择账号", "选择素材", "发布设置"};
    QStringList spans;
    for (int step = 0; step < names.size(); ++step) {
        const QString style = step < current    ? "color:#ff5954;font-weight:700"
                              : step == current ? "color:#273043;font-weight:700"
                                                : "color:#7f899b";
        const QString mark = step < current ? "✓" : QString::number(step + 1);
        spans << fmt("<span style='{}'>{}&nbsp;&nbsp;{}</span>", style, mark, names[step]);
    }
    return spans.join(QString("&nbsp;").repeated(6));
}

QString saving_note(const TaskDraft& draft) {
    if (!draft.edit) return "确认后将在“任务表格目录”内按任务名称生成一份 Excel；多个账号写入同一表格。";
    if (draft.local_videos()) return "保存后旧素材任务行将全部清空，并按新视频文件夹重新生成任务表格、重置任务池进度。";
    return "保存后将更新本批任务的未发布行，已发布进度和素材分配保持不变。";
}

}  // namespace

PublishTaskDialog::PublishTaskDialog(WizardContext context, AddLocationPrompt add_location, const QString& edit_path,
                                     QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      draft_(edit_path.isEmpty() ? std::nullopt : std::optional(EditedTask::load(context_.store, edit_path))),
      saver_(new DraftSaver(context_, this)),
      step_text_(make_label({}, "muted")),
      step_bar_(new QLabel),
      pages_(new QStackedWidget),
      footer_note_(new NaturalLabel),
      back_button_(make_button({}, {}, this, &PublishTaskDialog::back)),
      next_button_(make_button({}, "primary", this, &PublishTaskDialog::next)) {
    setWindowTitle(draft_.edit ? "编辑发布任务设置" : "新建发布任务");
    setStyleSheet(resource_text("authoring/wizard/ui/wizard.qss"));
    setMinimumSize(1000, 760);
    resize(1120, 860);
    step_bar_->setObjectName("stepBar");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_label(windowTitle(), "title"));
    layout->addWidget(step_text_);
    layout->addWidget(step_bar_);
    layout->addWidget(pages_, 1);
    QHBoxLayout* footer = row_of({footer_note_, back_button_, next_button_});
    footer->setStretch(0, 1);
    layout->addLayout(footer);
    build_steps(std::move(add_location));
    widen_to_accounts();

    connect(saver_, &DraftSaver::saving_changed, this, &PublishTaskDialog::update_buttons);
    connect(saver_, &DraftSaver::name_taken, this, &PublishTaskDialog::return_to_name);
    connect(saver_, &DraftSaver::saved, this, &QDialog::accept);
    return_to_name();
    if (draft_.edit) opened_with_ = entered();
}

PublishTaskDialog::~PublishTaskDialog() {
    // The controls are bound to the draft, and must go before it.
    delete pages_;
}

void PublishTaskDialog::reject() {
    if (!saver_->saving()) QDialog::reject();
}

PublishTaskDialog::Entered PublishTaskDialog::entered() const {
    return {draft_.task_name, draft_.accounts, draft_.collect_settings(), draft_.local_files};
}

void PublishTaskDialog::keyPressEvent(QKeyEvent* event) {
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    if (escape && opened_with_ && !saver_->saving() && entered() != *opened_with_ &&
        !context_.prompts.question("放弃修改", "任务设置已修改但还没有保存。确定放弃这些修改并关闭窗口吗？")) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// On a large screen the dialog opens wide enough for the accounts' groups and notes, leaving a margin of the screen
// around it; on a laptop's it keeps its usual width.
void PublishTaskDialog::widen_to_accounts() {
    ensurePolished();
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QMargins margins = layout()->contentsMargins();
    const int wanted = accounts_page_->whole_width() + margins.left() + margins.right();
    const int room = screen->availableGeometry().width() * 85 / 100;
    resize(std::max(width(), std::min(wanted, room)), height());
}

void PublishTaskDialog::build_steps(AddLocationPrompt add_location) {
    pages_->addWidget(basic_page_ = new BasicStep(draft_));
    pages_->addWidget(accounts_page_ = new AccountsStep(draft_, context_.store.accounts()));
    pages_->addWidget(local_page_ = new LocalMaterialPage(context_, draft_));
    pages_->addWidget(cloud_page_ = new CloudMaterialPage(context_, draft_));
    pages_->addWidget(settings_page_ = settings_page(std::move(add_location)));
    // The dialog's own spacing parts a step from the step bar above and the buttons below; the height is wanted for
    // the step's table or tabs on a laptop's screen. Read once the pages have the dialog's style.
    for (int index = 0; index < pages_->count(); ++index) {
        QLayout* page = pages_->widget(index)->layout();
        QMargins margins = page->contentsMargins();
        margins.setTop(0);
        margins.setBottom(0);
        page->setContentsMargins(margins);
    }
    for (MaterialPage* page : {local_page_, cloud_page_}) {
        connect(page, &MaterialPage::busy_changed, this, &PublishTaskDialog::update_buttons);
        connect(page, &MaterialPage::ready, this, [this] {
            if (step_ == Materials) go_to(Settings);
        });
    }
}

QWidget* PublishTaskDialog::settings_page(AddLocationPrompt add_location) {
    auto* tabs = new QTabWidget;
    tabs->setObjectName("publishSettingsTabs");
    tabs->addTab(make_content_tab(context_, draft_), "内容参数");
    tabs->addTab(make_copy_tab(context_, draft_), "文案与话题");
    tabs->addTab(make_mount_tab(context_, draft_.settings, std::move(add_location)), "挂载设置");
    tabs->addTab(make_rules_tab(draft_.settings, context_.clock.today()), "发布规则");
    auto* page = new QWidget;
    section_intro(page, "配置发布参数", "设置项将先写入任务表格，生成后仍可以在 Excel 中逐条修改。")
        ->addWidget(tabs, 1);
    return page;
}

void PublishTaskDialog::go_to(int step) {
    step_ = step;
    const std::array<QWidget*, 4> pages{basic_page_, accounts_page_, material_page(), settings_page_};
    pages_->setCurrentWidget(pages[step]);
    if (step == Materials) material_page()->enter();
    emit draft_.changed();
    update_step();
}

void PublishTaskDialog::update_step() {
    const QString editing = draft_.edit ? " · 正在编辑：" + file_name(draft_.edit->path) : QString();
    const QString confirm = draft_.edit ? "保存任务设置" : "确认设置并生成任务表格 →";
    step_text_->setText(fmt("第 {} 步，共 4 步{}", step_ + 1, editing));
    step_bar_->setText(step_bar_text(step_));
    footer_note_->setText(step_ == Settings ? saving_note(draft_) : QString());
    back_button_->setText(step_ == Basic ? "取消" : "上一步");
    next_button_->setText(step_ == Settings ? confirm : "下一步 →");
}

void PublishTaskDialog::update_buttons() {
    back_button_->setEnabled(!saver_->saving());
    next_button_->setEnabled(!saver_->saving() && !local_page_->busy() && !cloud_page_->busy());
}

void PublishTaskDialog::back() {
    if (step_ == Basic) return reject();
    go_to(step_ - 1);
}

void PublishTaskDialog::next() {
    if (step_ == Settings) return generate();
    const bool passed = step_ == Basic      ? task_name_passes()
                        : step_ == Accounts ? passes(check_accounts(draft_))
                                            : material_page()->try_leave();
    if (passed) go_to(step_ + 1);
}

void PublishTaskDialog::generate() {
    if (!task_name_passes()) return;
    const bool reads_post_folders = draft_.local_images() && !draft_.random_images() && draft_.materials_editable();
    if (reads_post_folders && !passes(refresh_image_material_preview(draft_))) return;
    if (passes(check_settings(draft_, context_.clock.now()))) saver_->save(draft_);
}

bool PublishTaskDialog::passes(const DraftCheck& check) {
    if (check) context_.prompts.warning(check->title, check->text);
    return !check;
}

bool PublishTaskDialog::task_name_passes() {
    if (passes(check_task_name(draft_, context_.task_service))) return true;
    return_to_name();
    return false;
}

void PublishTaskDialog::return_to_name() {
    go_to(Basic);
    basic_page_->select_name();
}

}  // namespace vantelo::authoring

#include "pages/accounts/ui/add_account_dialog.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>

#include "base/text.h"
#include "pages/accounts/account_actions.h"
#include "pages/accounts/ui/account_widgets.h"
#include "publishing/chrome/profile_processes.h"

namespace vantelo::pages {
namespace {

constexpr int WIDTH = 620;
constexpr int AUTO_CHECK_MILLISECONDS = 4000;
constexpr const char* CREATE_CAPTION = "创建账号环境";
constexpr const char* CONFIRM_CAPTION = "我已登录，确认读取";

}  // namespace

AddAccountDialog::AddAccountDialog(AccountTools tools, const QStringList& groups, QWidget* parent)
    : QDialog(parent),
      tools_(tools),
      title_(shell::make_label("创建独立 Chrome 账号环境", "title")),
      description_(wrapped(shell::make_label("选择分组后，输入抖音昵称，点击创建账号环境", "muted"))),
      group_(new QComboBox),
      nickname_(new QLineEdit),
      form_(build_form(groups)),
      status_(make_tinted_label("#f0f5ff", "#5c6c86", 12)),
      cancel_button_(shell::make_button("取消", {}, this, &QDialog::reject)),
      step_button_(shell::make_button(CREATE_CAPTION, "primary", this,
                                      [this] { account_ ? confirm_login() : create_profile(); })) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedWidth(WIDTH);
    QVBoxLayout* column = dialog_column(*this, "添加抖音账号", {22, 20, 22, 18}, 12);
    column->addWidget(title_);
    column->addWidget(description_);
    column->addWidget(form_);
    column->addWidget(status_);
    column->addLayout(right_aligned({cancel_button_, step_button_}));
    show_status("创建后在弹出的浏览器中登录抖音，系统会自动读取账号信息");

    auto_check_timer_.setInterval(AUTO_CHECK_MILLISECONDS);
    connect(&auto_check_timer_, &QTimer::timeout, this, &AddAccountDialog::auto_check_login);
}

QWidget* AddAccountDialog::build_form(const QStringList& groups) {
    group_->addItems(groups.isEmpty() ? QStringList{DEFAULT_GROUP} : groups);
    nickname_->setPlaceholderText("例如：餐饮一号、成都探店号");
    nickname_->setAccessibleName("抖音昵称");
    auto* form = new QWidget;
    auto* rows = new QFormLayout(form);
    // A label stands apart from its field.
    rows->setHorizontalSpacing(14);
    rows->setContentsMargins({});
    rows->addRow("账号分组", group_);
    rows->addRow("抖音昵称", nickname_);
    return form;
}

// At the screen's right edge, where it does not cover the browser's login code.
void AddAccountDialog::showEvent(QShowEvent* event) {
    constexpr int GAP = 18;
    QDialog::showEvent(event);
    const QScreen* screen =
        parentWidget() ? QGuiApplication::screenAt(parentWidget()->window()->frameGeometry().center()) : nullptr;
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    move(area.right() - width() - GAP, area.top() + std::max(GAP, (area.height() - height()) / 2));
}

void AddAccountDialog::done(int result) {
    auto_check_timer_.stop();
    login_read_.cancel();
    QDialog::done(result);
}

void AddAccountDialog::show_step(const QString& caption, bool enabled) {
    step_button_->setText(caption);
    step_button_->setEnabled(enabled);
    cancel_button_->setEnabled(enabled);
}

void AddAccountDialog::show_status(const QString& text) {
    status_->setText(text);
    ensurePolished();
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(WIDTH));
}

void AddAccountDialog::show_record(const QString& closing_line) {
    show_status(fmt("账号记录：{}（等待登录）\n账号目录：{}\n独立端口：{}\n\n{}", account_->name, account_->profile_dir,
                    account_->port, closing_line));
}

void AddAccountDialog::create_profile() {
    show_step("正在本机创建账号环境…", false);
    show_status(
        "正在创建独立账号文件夹、Chrome Profile 和调试端口。\n此步骤不会重新检测代理或白名单，完成后会自动打开浏览器。");
    BackgroundJob::start(
        this,
        [&service = tools_.service, group = group_->currentText(), label = nickname_->text()](
            const BackgroundJob& job) { return service.create_and_launch(group, label, job.stop()); },
        [this](const Account& account) { profile_created(account); },
        [this](const std::exception& error) { profile_create_failed(error_message(error)); });
}

void AddAccountDialog::profile_created(const Account& account) {
    account_ = account;
    form_->hide();
    title_->setText("等待扫码登录");
    description_->setText("请在打开的抖音首页扫码登录。\n登录后系统会自动读取，也可点击下方红色按钮立即读取。");
    show_record("扫码完成后无需切回软件，系统会自动读取账号信息并关闭浏览器。");
    cancel_button_->setText("稍后处理");
    show_step(CONFIRM_CAPTION, true);
    auto_check_timer_.start();
}

void AddAccountDialog::profile_create_failed(const QString& reason) {
    show_step(CREATE_CAPTION, true);
    show_status("创建未完成，请根据错误提示修正后重试。");
    tools_.prompts.critical("创建失败", reason);
}

void AddAccountDialog::confirm_login() {
    auto_check_timer_.stop();
    show_step("正在进入创作者中心并读取…", false);
    confirmation_waits_ = login_read_.running();
    if (!confirmation_waits_) start_login_read(false);
}

void AddAccountDialog::auto_check_login() {
    if (!login_read_.running()) start_login_read(true);
}

void AddAccountDialog::start_login_read(bool automatic) {
    login_read_ = BackgroundJob::start(
        this,
        [&service = tools_.service, account = *account_, automatic](const BackgroundJob& job) {
            // A read opens the browser, which would undo the operator's closing it every few seconds.
            if (automatic && publishing::profile_processes(account.profile_dir).empty()) throw StoppedError();
            return service.confirm_login(account, {.navigate_visible = true}, job.stop());
        },
        [this](const publishing::ConfirmedLogin& confirmed) { login_read_finished(confirmed); },
        [this, automatic](const std::exception& error) { login_read_failed(error_message(error), automatic); });
}

void AddAccountDialog::login_read_finished(const publishing::ConfirmedLogin& confirmed) {
    auto_check_timer_.stop();
    const Account& account = confirmed.account;
    account_ = account;
    QString text = fmt("抖音昵称：{}\n抖音号：{}\n浏览器已自动关闭。", account.name, account.douyin_id);
    if (const QString notice = settle_absorbed_login(tools_, confirmed); !notice.isEmpty()) text += "\n\n" + notice;
    tools_.prompts.information(read_outcome_title(confirmed, "添加成功"), text);
    accept();
}

void AddAccountDialog::login_read_failed(const QString& reason, bool automatic) {
    if (login_read_.stop().stop_requested()) return;
    if (confirmation_waits_) return confirm_login();
    if (automatic) return show_record("正在自动检测扫码登录状态，登录成功后会自动读取并关闭浏览器。");

    show_step(CONFIRM_CAPTION, true);
    tools_.prompts.warning("尚未读取成功", first_non_empty({trim(reason), "读取账号信息失败"}));
    // The status line still promises the automatic read.
    auto_check_timer_.start();
}

}  // namespace vantelo::pages

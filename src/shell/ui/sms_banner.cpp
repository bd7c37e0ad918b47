#include "shell/ui/sms_banner.h"

#include "base/text.h"
#include "shell/ui/widgets.h"

namespace vantelo::shell {

SmsBanner::SmsBanner(SmsHold& sms, JobControl& control)
    : sms_(sms),
      control_(control),
      label_(new QLabel),
      sms_verified_button_(make_button("已短信验证", "primary", &sms, &SmsHold::confirm_sms_verification)) {
    setObjectName("smsBanner");
    setStyleSheet("#smsBanner { background: #fff4e5; border: 1px solid #f4b860; border-radius: 10px; }");
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(label_, 1);
    layout->addWidget(sms_verified_button_);
    hide();

    connect(&sms, &SmsHold::changed, this, &SmsBanner::sync_sms_verification_ui);
    // Queued, because a click in the prompt may call for the next account's, and the click is still to close it.
    connect(&sms, &SmsHold::attention_needed, this, &SmsBanner::show_sms_verification_prompt, Qt::QueuedConnection);
    connect(&countdown_, &QTimer::timeout, this, &SmsBanner::sync_sms_verification_ui);
    countdown_.start(1s);
}

void SmsBanner::sync_sms_verification_ui() {
    const std::optional<SmsVerification> active = sms_.active_sms_verification();
    setVisible(active.has_value());
    if (prompt_ && !(active && sms_.awaits_operator())) prompt_->hide();
    if (!active) return;

    const QString media = active->media_name.isEmpty() ? "" : "；当前视频：" + active->media_name.toHtmlEscaped();
    label_->setText(fmt(
        "<b>账号 {} 正在等待短信验证</b>{}<br>请在自动打开并保留的可视浏览器完成验证，剩余 {}。完成后点击右侧“已短信验证”，系统会先核对是否已提交；确认未提交后优先重新执行当前视频。",
        active->account_name.toHtmlEscaped(), media, sms_.remaining_time()));
    sms_verified_button_->setEnabled(sms_.awaits_operator());
    if (!prompt_) return;
    prompt_->setText(fmt("账号 {} 正在等待短信验证", active->account_name));
    prompt_->setInformativeText(
        fmt("请先在已自动打开的可视浏览器中完成短信验证，再点击“已短信验证，继续任务”。\n剩余等待时间：{}",
            sms_.remaining_time()));
}

void SmsBanner::show_sms_verification_prompt() {
    if (!sms_.pending() || !sms_.awaits_operator()) return;
    if (!prompt_) build_prompt();
    sync_sms_verification_ui();
    prompt_->show();
    prompt_->raise();
    prompt_->activateWindow();
}

void SmsBanner::build_prompt() {
    prompt_ = new QMessageBox(QMessageBox::Warning, "需要完成抖音短信验证", {}, QMessageBox::NoButton, this);
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setModal(false);
    prompt_->setWindowFlag(Qt::WindowStaysOnTopHint);
    const QAbstractButton* confirm = prompt_->addButton("已短信验证，继续任务", QMessageBox::AcceptRole);
    const QAbstractButton* stop = prompt_->addButton("停止该账号任务", QMessageBox::DestructiveRole);
    prompt_->addButton("先去验证", QMessageBox::RejectRole);
    connect(prompt_, &QMessageBox::buttonClicked, this, [this, confirm, stop](const QAbstractButton* button) {
        if (button == confirm) sms_.confirm_sms_verification();
        if (button == stop) control_.stop_active_sms_verification_account();
    });
}

}  // namespace vantelo::shell

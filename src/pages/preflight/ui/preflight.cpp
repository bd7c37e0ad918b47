#include "pages/preflight/ui/preflight.h"

#include <QProgressBar>

#include "base/text.h"
#include "publishing/accounts/account_service.h"
#include "shell/ui/natural_label.h"

namespace vantelo::pages {

Preflight::~Preflight() {
    job_.cancel();
    job_.wait(FOREVER);
}

void Preflight::preflight() {
    if (progress_) {
        progress_->show();
        return progress_->raise();
    }
    const std::vector<Account> accounts = services_.store.accounts();
    const QStringList errors = obstacles(accounts);
    if (!errors.isEmpty()) return show_preflight_result({.errors = errors});
    start(accounts);
}

QStringList Preflight::obstacles(const std::vector<Account>& accounts) const {
    QStringList errors;
    try {
        services_.accounts.chrome_path();
    } catch (const Error& error) {
        errors.append(error.message());
    }
    if (accounts.empty()) errors.append("尚未添加账号。");
    if (!desk_.jobs.running_tasks().empty())
        errors.append("当前有发布任务正在运行，登录检测未执行。请先停止任务后重试。");
    return errors;
}

void Preflight::open_progress(int total, const StopToken& cancel) {
    progress_ = new QProgressDialog({}, "取消检测", 0, total, window_);
    // The line of the latest account keeps a width that an ordinary name leaves room in; a longer name takes a
    // second line, broken before its number, rather than the dialog growing with each name up to the text's end.
    auto* label = new shell::NaturalLabel("正在后台检测账号，请稍候…", {});
    progress_->setLabel(label);
    label->ensurePolished();
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(QString(26, QChar(u'国'))));
    progress_->setWindowTitle("运行前检测");
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    connect(progress_, &QProgressDialog::canceled, this, [cancel] { cancel.request_stop(); });
    progress_->show();
}

void Preflight::start(const std::vector<Account>& accounts) {
    // The operator's cancel lets running checks finish; the job's own stop, at the close, ends them.
    const StopToken cancel;
    open_progress(static_cast<int>(accounts.size()), cancel);
    const auto show_progress = [this](int completed, const CheckedAccount& latest) {
        progress_->setLabelText(fmt("已检测 {}：{}", latest.name, latest.login.logged_in ? "正常" : "需检查"));
        // The dialog's own setValue runs the event loop, in which the end of the check would delete it.
        progress_->findChild<QProgressBar*>()->setValue(completed);
    };
    const auto work = [=, &service = services_.accounts](const BackgroundJob& job) {
        service.chrome_path();
        const auto check = [&](const Account& account) {
            job.stop().throw_if_stopped();
            return service.validate_login(account, job.stop());
        };
        return check_logins(
            accounts, check,
            [&](int completed, const CheckedAccount& latest) { job.post([=] { show_progress(completed, latest); }); },
            cancel);
    };
    const auto succeeded = [=, this](std::vector<CheckedAccount> results) {
        if (!finish_preflight_ui()) return;
        services_.views.refresh_accounts();
        services_.views.refresh_dashboard();
        show_preflight_result({.results = std::move(results), .cancelled = cancel.stop_requested()});
    };
    job_ = BackgroundJob::start(this, work, succeeded, [this](const std::exception& error) {
        if (finish_preflight_ui()) services_.prompts.critical("运行前检测失败", error_message(error));
    });
}

bool Preflight::finish_preflight_ui() {
    delete progress_;
    return !job_.stop().stop_requested();
}

void Preflight::show_preflight_result(PreflightOutcome outcome) {
    outcome.account_count = static_cast<int>(services_.store.accounts().size());
    outcome.task_count = tasks_.task_files().size();
    services_.prompts.information("运行前检测", outcome.text());
}

}  // namespace vantelo::pages

#include "pages/accounts/ui/proxy_editor_dialog.h"

#include <QGroupBox>

#include "base/text.h"
#include "pages/accounts/proxy_draft.h"
#include "pages/accounts/ui/account_widgets.h"
#include "shell/ui/natural_label.h"

namespace vantelo::pages {

using shell::make_label;

ProxyEditorDialog::ProxyEditorDialog(AccountTools tools, std::optional<ProxyEndpoint> proxy, QWidget* parent)
    : QDialog(parent),
      tools_(tools),
      proxy_(std::move(proxy)),
      address_(new QLineEdit),
      type_hint_(make_tinted_label("#f0f5ff", "#53698d", 10)),
      name_(new QLineEdit) {
    setMinimumSize(840, 480);
    resize(900, 600);
    QVBoxLayout* column = dialog_column(*this, proxy_ ? "编辑代理IP" : "新增代理IP", {30, 26, 30, 26}, 14);
    column->addWidget(make_label(proxy_ ? "编辑代理IP" : "粘贴一条代理即可完成", "title"));
    // Its lines break between words, never as "由软" over "件自动识别".
    auto* description = new shell::NaturalLabel;
    description->set_pieces({"支持直接粘贴", "供应商复制的 ", "HTTP、", "SOCKS5 ", "或竖线格式。", "协议、", "IP、",
                             "端口、", "用户名和密码", "由软件", "自动识别；", "同一代理", "可以分配给", "多个账号。"});
    column->addWidget(description);
    column->addWidget(build_fields(), 1);
    column->addLayout(right_aligned({shell::make_button("取消", {}, this, &QDialog::reject),
                                     shell::make_button("保存代理IP", "primary", this, [this] { save_proxy(); })}));

    show_hint(proxy_ ? stored_proxy_hint(*proxy_) : QString());
    connect(address_, &QLineEdit::textChanged, this,
            [this](const QString& text) { show_hint(pasted_proxy_hint(text)); });
}

QWidget* ProxyEditorDialog::build_fields() {
    address_->setAccessibleName("代理地址");
    address_->setEchoMode(QLineEdit::Password);
    address_->setPlaceholderText(proxy_ ? fmt("当前：{}；留空表示保留", masked_proxy_url(*proxy_))
                                        : "http://用户名:密码@IP:端口、socks5://… 或 IP|端口|用户名|密码");
    name_->setAccessibleName("备注名称");
    name_->setPlaceholderText("选填备注，例如：重庆静态IP；留空自动使用 IP:端口");
    if (proxy_) name_->setText(proxy_->name);

    auto* box = new QGroupBox("代理信息");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(22, 8, 22, 8);
    column->setSpacing(8);
    column->addWidget(make_label(address_->accessibleName()));
    column->addWidget(address_);
    column->addWidget(type_hint_);
    column->addWidget(make_label(name_->accessibleName()));
    column->addWidget(name_);
    column->addStretch();
    return box;
}

void ProxyEditorDialog::show_hint(const QString& hint) {
    type_hint_->setText(hint);
    type_hint_->setVisible(!hint.isEmpty());
}

void ProxyEditorDialog::save_proxy() {
    const QString text = trim(address_->text());
    if (text.isEmpty() && !proxy_) return tools_.prompts.warning("请填写代理", "请先粘贴代理地址。");
    std::optional<publishing::ParsedProxyText> pasted;
    if (!text.isEmpty() && !tools_.attempt("代理格式错误", [&] { pasted = publishing::parse_proxy_text(text); }))
        return;

    const ProxyEndpoint draft = drafted_proxy(proxy_, pasted, name_->text());
    const std::optional<QString> password = pasted ? std::optional(pasted->password) : std::nullopt;
    if (tools_.attempt("保存失败", [&] { tools_.service.save_proxy(draft, password); })) accept();
}

}  // namespace vantelo::pages

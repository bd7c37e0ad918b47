#include "store/protected_secret.h"

#include "base/error.h"
#include "platform/secrets.h"

namespace vantelo {
namespace {

const QString PROTECTED_PREFIX = "dpapi:";

QString open_text(const QString& base64) {
    const auto sealed = QByteArray::fromBase64Encoding(base64.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sealed) throw ValueError("密文不是有效的 Base64 文本。");
    const QByteArray plain = platform::open_secret(*sealed);
    const QString text = QString::fromStdString(plain.toStdString());
    if (text.toUtf8() != plain) throw ValueError("解密结果不是 UTF-8 文本。");
    return text;
}

}  // namespace

QString protect_local_secret(const QString& secret) {
    if (secret.isEmpty()) return {};
    try {
        return PROTECTED_PREFIX + platform::seal_secret(secret.toUtf8()).toBase64();
    } catch (const Error& error) {
        throw RuntimeError("代理密码无法写入 Windows 安全存储：" + error.message());
    }
}

QString unprotect_local_secret(const QString& stored) {
    if (stored.isEmpty()) return {};
    if (!stored.startsWith(PROTECTED_PREFIX)) throw RuntimeError("代理密码不是受保护格式，请在代理设置中重新填写。");
    try {
        return open_text(stored.mid(PROTECTED_PREFIX.size()));
    } catch (const Error& error) {
        throw RuntimeError("代理密码无法由当前 Windows 用户解密：" + error.message());
    }
}

}  // namespace vantelo

// AES-256-GCM under a random key in the user's own data folder, away from the data root that operators copy around.
// A sealed secret is nonce, cipher text and tag.
#include "platform/secrets.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <QDir>
#include <QScopeGuard>
#include <memory>

#include "base/path.h"
#include "base/random.h"
#include "platform/files.h"
#include "platform/posix/support.h"
#include "platform/system.h"

namespace vantelo::platform {
namespace {

constexpr int KEY_SIZE = 32;
constexpr int NONCE_SIZE = 12;
constexpr int TAG_SIZE = 16;

QString key_path() {
    QString data_home = environment_variable("XDG_DATA_HOME");
    if (data_home.isEmpty()) data_home = join_path(QDir::homePath(), ".local/share");
    return join_path(data_home, "vantelo/secret.key");
}

// The key appears complete or not at all, and of several processes only the first one's counts.
void create_key(const QString& path) {
    make_directories(parent_path(path));
    const QString draft = path + "." + random_hex_id();
    const auto remove_draft = qScopeGuard([&] { QFile::remove(draft); });
    posix::open_file(draft, O_WRONLY | O_CREAT | O_EXCL, 0600);
    write_file(draft, random_bytes(KEY_SIZE));
    try {
        rename_without_replacing(draft, path);
    } catch (const FileExistsError&) {
    }
}

QByteArray read_key() {
    const QByteArray key = read_file(key_path());
    if (key.size() != KEY_SIZE) throw RuntimeError("本机密钥文件已损坏：" + key_path());
    return key;
}

const unsigned char* raw(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// Encrypting fills `tag`; decrypting checks it.
QByteArray run_cipher(bool encrypt, const QByteArray& nonce, const QByteArray& input, QByteArray& tag) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                                 &EVP_CIPHER_CTX_free);
    const QByteArray key = read_key();
    QByteArray output(input.size(), '\0');
    auto* target = reinterpret_cast<unsigned char*>(output.data());
    int size = 0;
    const bool ok = EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, raw(key), raw(nonce), encrypt) &&
                    EVP_CipherUpdate(cipher.get(), target, &size, raw(input), input.size()) &&
                    (encrypt || EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, TAG_SIZE, tag.data())) &&
                    EVP_CipherFinal_ex(cipher.get(), target + size, &size) &&
                    (!encrypt || EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, TAG_SIZE, tag.data()));
    if (!ok) throw RuntimeError(encrypt ? "加密失败。" : "数据已被改动，或不属于当前用户。");
    return output;
}

}  // namespace

QByteArray seal_secret(const QByteArray& plain) {
    if (!QFile::exists(key_path())) create_key(key_path());
    const QByteArray nonce = random_bytes(NONCE_SIZE);
    QByteArray tag(TAG_SIZE, '\0');
    const QByteArray cipher_text = run_cipher(true, nonce, plain, tag);
    return nonce + cipher_text + tag;
}

QByteArray open_secret(const QByteArray& sealed) {
    if (sealed.size() < NONCE_SIZE + TAG_SIZE) throw RuntimeError("加密数据不完整。");
    QByteArray tag = sealed.right(TAG_SIZE);
    return run_cipher(false, sealed.left(NONCE_SIZE), sealed.mid(NONCE_SIZE).chopped(TAG_SIZE), tag);
}

}  // namespace vantelo::platform

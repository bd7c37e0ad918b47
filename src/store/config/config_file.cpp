#include "store/config/config_file.h"

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "store/config/config_schema.h"

namespace vantelo {
namespace {

void copy_atomically(const QString& source, const QString& target) {
    const QString temporary = target + ".tmp";
    platform::copy_file(source, temporary);
    platform::replace_file(temporary, target);
}

RuntimeError unrecoverable(const QString& primary_error, const Error& backup_error) {
    return RuntimeError(fmt("账号配置损坏，且安全备份无法恢复：{}；{}", primary_error, backup_error.message()));
}

}  // namespace

Json ConfigFile::read() {
    // Any other failure to read may pass, and the older backup must not take the place of a sound document.
    try {
        QByteArray content = platform::read_file(path_);
        Json document = parse_json(content);
        require_supported_config(document);
        known_good_ = std::move(content);
        return document;
    } catch (const FileNotFoundError&) {
        return Json::object();
    } catch (const ValueError& damage) {
        return restore_backup(damage.message());
    }
}

Json ConfigFile::restore_backup(const QString& primary_error) {
    try {
        QByteArray content = platform::read_file(backup_path());
        Json document = parse_json(content);
        require_supported_config(document);
        copy_atomically(backup_path(), path_);
        known_good_ = std::move(content);
        return document;
    } catch (const IoError& error) {
        throw unrecoverable(primary_error, error);
    } catch (const ValueError& error) {
        throw unrecoverable(primary_error, error);
    }
}

void ConfigFile::write(const Json& document) {
    const QString temporary = join_path(parent_path(path_), file_stem(path_) + ".tmp");
    const QByteArray content = dump_json(document, 2);
    platform::make_directories(parent_path(path_));
    platform::write_file(temporary, content);
    if (platform::read_file(temporary) != content) throw IoError("配置写入后校验失败：" + temporary);
    refresh_backup();
    platform::replace_file(temporary, path_);
    known_good_ = content;
}

void ConfigFile::refresh_backup() const {
    try {
        const QByteArray current = platform::read_file(path_);
        const bool known_good = !current.isEmpty() && current == known_good_;
        if (known_good || parse_json(current).is_object()) copy_atomically(path_, backup_path());
    } catch (const Error&) {
        // The older backup stays, and the save matters more.
    }
}

}  // namespace vantelo

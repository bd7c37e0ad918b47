#include "updater/package.h"

#include <zip.h>
#include <QDir>
#include <QSet>
#include <memory>

#include "updater/manifest.h"
#include "updater/report.h"

namespace vantelo::updater {
namespace {

constexpr int MAX_MANIFEST_SIZE = 64 << 20;
constexpr zip_uint32_t FILE_TYPE_BITS = 0170000;
constexpr zip_uint32_t LINK_TYPE = 0120000;

// Unlike a refused write, trying again does not help.
struct DamagedArchive : std::runtime_error {
    explicit DamagedArchive(const QString& message) : std::runtime_error(message.toStdString()) {}
    // libzip's own text follows in brackets.
    explicit DamagedArchive(zip_error_t* error)
        : DamagedArchive(reason_of(zip_error_code_zip(error)) + "（" + zip_error_strerror(error) + "）") {}

    static QString reason_of(int code) {
        switch (code) {
            case ZIP_ER_NOENT:
                return "更新包不存在";
            case ZIP_ER_NOZIP:
                return "更新包不是有效的 zip 压缩包";
            case ZIP_ER_INCONS:
            case ZIP_ER_CRC:
            case ZIP_ER_EOF:
            case ZIP_ER_ZLIB:
                return "更新包已损坏或不完整";
            case ZIP_ER_MEMORY:
                return "内存不足";
            case ZIP_ER_COMPNOTSUPP:
            case ZIP_ER_ENCRNOTSUPP:
                return "更新包使用了不支持的压缩或加密方式";
            default:
                return "无法读取更新包";
        }
    }
};

class Archive {
public:
    explicit Archive(const QString& path) {
        int code = 0;
        zip_.reset(zip_open(qUtf8Printable(path), ZIP_RDONLY, &code));
        if (zip_) return;
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const DamagedArchive damaged(&error);
        zip_error_fini(&error);
        throw damaged;
    }

    qint64 size() const { return zip_get_num_entries(zip_.get(), 0); }
    qint64 find(const char* name) const { return zip_name_locate(zip_.get(), name, 0); }
    QString name(qint64 index) const { return zip_get_name(zip_.get(), index, 0); }

    // The Unix file type and permissions; 0 when the archive has none.
    zip_uint32_t mode(qint64 index) const {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip_.get(), index, 0, &system, &attributes);
        return system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
    }

    void read(qint64 index, const std::function<void(const char*, qint64)>& consume) const {
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(zip_.get(), index, 0),
                                                                       &zip_fclose);
        if (!entry) throw DamagedArchive(zip_get_error(zip_.get()));
        QByteArray piece(PIECE_SIZE, Qt::Uninitialized);
        while (const qint64 size = zip_fread(entry.get(), piece.data(), piece.size())) {
            if (size < 0) throw DamagedArchive(zip_file_get_error(entry.get()));
            consume(piece.constData(), size);
        }
    }

private:
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip_{nullptr, &zip_discard};
};

QFile::Permissions permissions_of(zip_uint32_t mode) {
    // Qt gives each class of user a hexadecimal digit; the owner must be able to read the file on.
    return QFile::Permissions(static_cast<int>((mode >> 6 & 7) << 12 | (mode >> 3 & 7) << 4 | (mode & 7))) |
           QFile::ReadOwner;
}

QString destination_of(const Archive& archive, qint64 index, const QString& target) {
    return QDir::cleanPath(QDir(target).absoluteFilePath(archive.name(index).replace('\\', '/')));
}

// Two entries that land on one file would let the manifest that is checked differ from the one that is applied.
// Names are compared as the destination's file system may: with either slash, in any letter case.
void refuse_duplicate_names(const Archive& archive) {
    QSet<QString> names;
    for (qint64 index = 0; index < archive.size(); ++index) {
        const QString name = QDir::cleanPath(archive.name(index).replace('\\', '/')).toCaseFolded();
        if (names.contains(name)) throw UpdateApplyError("更新包中有重复的文件名：" + archive.name(index));
        names.insert(name);
    }
}

void extract_entry(const Archive& archive, qint64 index, const QString& destination, Milliseconds retry_time) {
    if (archive.name(index).endsWith('/')) return make_folder(destination);
    retry_writing(destination, retry_time, [&] {
        OutputFile output(destination);
        archive.read(index, [&](const char* data, qint64 size) { output.write(data, size); });
        output.finish();
    });
    if (archive.mode(index) & 0777) QFile::setPermissions(destination, permissions_of(archive.mode(index)));
}

}  // namespace

int package_target_version_code(const QString& package) {
    QByteArray manifest;
    try {
        const Archive archive(package);
        refuse_duplicate_names(archive);
        const qint64 index = archive.find("manifest.json");
        if (index < 0) throw DamagedArchive("更新包中没有 manifest.json");
        archive.read(index, [&](const char* data, qint64 size) {
            if (manifest.append(data, static_cast<int>(size)).size() > MAX_MANIFEST_SIZE)
                throw DamagedArchive("manifest.json 过大");
        });
    } catch (const DamagedArchive& error) {
        throw UpdateApplyError(QString("无法读取更新目标版本：") + error.what());
    }
    return manifest_target_version_code(manifest);
}

void safe_extract(const QString& package, const QString& target, Milliseconds retry_time) {
    const Archive archive(package);
    const QString root = resolved(target);
    refuse_duplicate_names(archive);
    for (qint64 index = 0; index < archive.size(); ++index) {
        if ((archive.mode(index) & FILE_TYPE_BITS) == LINK_TYPE ||
            !is_inside(destination_of(archive, index, root), root)) {
            throw UpdateApplyError("差分包包含越界路径。");
        }
    }
    for (qint64 index = 0; index < archive.size(); ++index) {
        try {
            extract_entry(archive, index, destination_of(archive, index, root), retry_time);
        } catch (const std::exception& error) {
            throw failure_of("解压更新文件失败", archive.name(index), error);
        }
    }
}

}  // namespace vantelo::updater

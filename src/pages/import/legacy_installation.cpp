#include "pages/import/legacy_installation.h"

#include <QDir>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "store/account.h"
#include "store/data_root.h"

namespace vantelo::pages {
namespace {

using platform::path_key;
using Accounts = std::vector<DetectedAccount>;

const QStringList DOCUMENT_FOLDERS = {"ini", "assets", "数据"};
const QStringList PROFILE_FOLDERS = {"账号文件夹", "抖音账号目录"};
constexpr int FIRST_PORT = 8555;

QString legacy_installation_root(const QString& folder) {
    const QString chosen = platform::resolve_path(folder);
    const QString parent = parent_path(chosen);
    const auto parent_holds = [&](const QString& name) { return QFileInfo(join_path(parent, name)).isDir(); };
    if ((DOCUMENT_FOLDERS + PROFILE_FOLDERS).contains(file_name(chosen)) &&
        (find_config(parent) || std::ranges::any_of(PROFILE_FOLDERS, parent_holds)))
        return parent;
    const QString holder = parent_path(find_config(chosen).value_or(QString()));
    return DOCUMENT_FOLDERS.contains(file_name(holder), Qt::CaseInsensitive) ? parent_path(holder) : chosen;
}

// The installation may have been moved since its document named the folder.
QString resolve_legacy_profile(const QString& root, const QString& name, const QString& configured) {
    const QString path = QString(configured).replace('\\', '/');
    QStringList candidates;
    if (!path.isEmpty()) candidates.append(path);
    for (const QString& folder : PROFILE_FOLDERS + QStringList{QString()}) {
        for (const QString& label : {name, file_name(path)}) {
            if (!label.isEmpty()) candidates.append(join_path(folder, label));
        }
    }
    for (QString& candidate : candidates) candidate = platform::resolve_path(join_path(root, candidate));
    auto found = std::ranges::find_if(candidates, profile_is_complete);
    if (found == candidates.end())
        found = std::ranges::find_if(candidates, [](const QString& folder) { return QFileInfo(folder).isDir(); });
    return found == candidates.end() ? candidates.value(0) : *found;
}

DetectedAccount detected(Json row, const Json& port) {
    row["port"] = to_int(port);
    return {std::move(row), to_int(port) <= 0};
}

Json fresh_row(const QString& name, const QString& group, const QString& profile, const char* detail) {
    return {{"name", name},           {"group", group},          {"profile_dir", profile},
            {"status", "检测未完成"}, {"status_detail", detail}, {"created_at", system_clock().epoch()},
            {"proxy_id", ""},         {"cookie_secret", ""}};
}

Accounts v3_account_rows(const Json& document, const QString& root) {
    Accounts accounts;
    for (Json row : as_array(member(document, "accounts"))) {
        const QString configured = first_text(row, {"profile_dir", "账号目录"});
        const QString name =
            first_non_empty({first_text(row, {"name", "昵称"}), file_name(QString(configured).replace('\\', '/'))});
        if (name.isEmpty()) continue;
        row["name"] = name;
        row["profile_dir"] = resolve_legacy_profile(root, name, configured);
        row.emplace("group", Json(DEFAULT_GROUP));
        accounts.push_back(detected(row, member(row, "port")));
    }
    return accounts;
}

Accounts v2_account_rows(const Json& document, const QString& root) {
    Accounts accounts;
    for (const auto& [group, entries] : as_object(member(document, "账户管理")).items()) {
        for (const Json& entry : as_array(entries)) {
            const QString name = trim(to_text(member(entry, "昵称")));
            if (name.isEmpty()) continue;
            Json row = fresh_row(
                name, first_non_empty({to_text(member(entry, "账号组")), QString::fromStdString(group), DEFAULT_GROUP}),
                resolve_legacy_profile(root, name, first_text(entry, {"账号目录", "用户路径"})),
                "已从旧版数据目录迁移，请重新读取账号信息");
            row["douyin_id"] = to_text(member(entry, "抖音号"));
            row["followers"] = to_text(member(entry, "粉丝"));
            accounts.push_back(detected(row, member(entry, "端口")));
        }
    }
    return accounts;
}

Accounts inferred_profile_rows(const QString& root) {
    Accounts accounts;
    for (const QString& folder : PROFILE_FOLDERS) {
        for (const QFileInfo& entry :
             QDir(join_path(root, folder))
                 .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
            // An import that was killed leaves half a copy, which may well hold the file that marks a profile.
            if (entry.fileName().startsWith(".migrating-") || !profile_is_complete(entry.filePath())) continue;
            accounts.push_back(detected(fresh_row(entry.fileName(), DEFAULT_GROUP, entry.canonicalFilePath(),
                                                  "已从旧版账号分身目录识别，请重新读取账号信息"),
                                        0));
        }
    }
    return accounts;
}

// What was found first wins; later sources only fill its gaps.
void merge_detected_account_rows(Accounts& accounts, const Accounts& incoming) {
    for (const DetectedAccount& other : incoming) {
        auto known = std::ranges::find(accounts, name_key(other.name()),
                                       [](const DetectedAccount& account) { return name_key(account.name()); });
        if (known == accounts.end()) known = std::ranges::find(accounts, other.profile(), &DetectedAccount::profile);
        if (known == accounts.end()) {
            accounts.push_back(other);
            continue;
        }
        if (!profile_is_complete(known->profile()) && profile_is_complete(other.profile()))
            known->row["profile_dir"] = other.profile();
        for (const auto& [key, value] : other.row.items()) {
            if (is_blank(member(known->row, std::string_view(key))) && !is_blank(value)) known->row[key] = value;
        }
    }
}

bool profile_is_registered(const DetectedAccount& account, const Json& rows, const QString& root) {
    return std::ranges::any_of(as_array(rows), [&](const Json& row) {
        const QString name = name_key(to_text(member(row, "name")));
        return (name.isEmpty() || name == name_key(account.name())) &&
               path_key(join_path(root, first_text(row, {"profile_dir", "账号目录"}))) == path_key(account.profile());
    });
}

}  // namespace

LegacyInstallation read_legacy_payload(const QString& folder) {
    LegacyInstallation found{legacy_installation_root(folder)};
    bool has_v2 = false;
    bool has_v3 = false;
    for (const QString& path : config_candidates(found.root)) {
        const Json document = read_document(path);
        if (found.document.empty()) found.document = document;
        has_v2 = has_v2 || member(document, "账户管理").is_object();
        has_v3 = has_v3 || member(document, "accounts").is_array();
        merge_detected_account_rows(found.accounts, v3_account_rows(document, found.root));
        merge_detected_account_rows(found.accounts, v2_account_rows(document, found.root));
    }
    merge_detected_account_rows(found.accounts, inferred_profile_rows(found.root));
    if (found.accounts.empty() && !find_config(found.root))
        throw ValueError("没有找到旧版配置文件或完整账号Profile：" + found.root);
    found.kind = !has_v2 ? "V3" : has_v3 ? "V2.1.4 / V3" : "V2.1.4";
    return found;
}

LegacySummary inspect_legacy_installation(const LegacyInstallation& installation) {
    const Json own = read_document(data_config_path(installation.root));
    LegacySummary summary;
    for (const DetectedAccount& account : installation.accounts) {
        if (!profile_is_complete(account.profile())) continue;
        ++summary.complete_profiles;
        summary.legacy_profiles += !platform::is_within(account.profile(), data_profiles_dir(installation.root));
        summary.recoverable_profiles += !profile_is_registered(account, member(own, "accounts"), installation.root);
    }
    return summary;
}

bool profile_is_complete(const QString& profile) {
    return !profile.isEmpty() && QFileInfo(join_path(profile, "Local State")).isFile();
}

void assign_missing_ports(Accounts& accounts, std::set<int> reserved) {
    for (const DetectedAccount& account : accounts) reserved.insert(to_int(member(account.row, "port")));
    int port = FIRST_PORT;
    for (DetectedAccount& account : accounts) {
        if (!account.inferred_port) continue;
        while (!reserved.insert(port).second) ++port;
        account.row["port"] = port;
    }
}

QString name_key(const QString& name) {
    return fold_case(trim(name));
}

bool is_blank(const Json& value) {
    return value.empty() || value == "";
}

Json read_document(const QString& path) {
    try {
        return as_object(parse_json(platform::read_file(path)));
    } catch (const Error&) {
        return Json::object();
    }
}

}  // namespace vantelo::pages

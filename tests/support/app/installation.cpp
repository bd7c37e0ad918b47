#include "support/app/installation.h"

#include <QDirIterator>

#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "publishing/accounts/cookie_secret.h"
#include "publishing/worker/worker_entry.h"
#include "shell/app_identity.h"
#include "store/data_root.h"
#include "store/protected_secret.h"
#include "support/browser/chrome_for_wine.h"
#include "support/http_server.h"
#include "support/paths.h"
#include "support/shell/task_files.h"
#include "support/videos.h"

namespace vantelo::test {
namespace {

const QString WINDOWS_PROGRAM = "Vantelo.exe";

QString windows_build(const QString& relative) {
    return source_path("build-windows/" + relative);
}

// With forward slashes: the Windows build's own process table shows the Chrome for Wine by its Windows paths.
QString command_line(const platform::ProcessInfo& process) {
    const QString line = process.arguments.join(' ');
    return WINDOWS_BUILD ? QString(line).replace('\\', '/') : line;
}

}  // namespace

// A copy of the staged installation. A Windows process has no cp, and Wine gives a copied file its rights anew.
void copy_stage(const QString& stage, const QString& folder) {
    if (!WINDOWS_BUILD) {
        platform::run_process({.program = "cp", .arguments = {"-R", stage + "/.", folder}}, 120s);
        return;
    }
    for (QDirIterator files(stage, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = files.next();
        const QString copy = join_path(folder, QDir(stage).relativeFilePath(file));
        platform::make_directories(parent_path(copy));
        platform::copy_file(file, copy);
    }
}

InstallationKind installation_kind() {
    return WINDOWS_BUILD || qEnvironmentVariable("VANTELO_INSTALLATION") == "windows" ? InstallationKind::Windows
                                                                                      : InstallationKind::Linux;
}

QString in_process_window_missing() {
    return installation_kind() == InstallationKind::Windows && !WINDOWS_BUILD
               ? "the window in the test's own process would be a Linux program beside Windows workers: the Windows "
                 "build of the tests runs it under Wine (scripts/test-windows)"
               : "";
}

QString separate_process_elsewhere() {
    return WINDOWS_BUILD ? "it starts the installed program as a process of its own: the Linux build of the tests runs "
                           "it against the Windows installation (VANTELO_INSTALLATION=windows)"
                         : "";
}

app::ApplicationOptions options_for_installation(const QString& folder) {
    return {.paths = {folder, folder},
            .machine = {.worker_program = join_path(folder, shell::CANONICAL_EXE_NAME),
                        .readings = {.cpu = [] { return platform::CpuTimes{}; }}}};
}

Installation::Installation(CreatorCentreOptions centre_options, int accounts)
    : centre(std::move(centre_options)), profiles_(accounts) {
    const QString stage = kind_ == InstallationKind::Windows ? windows_build("stage") : build_path("stage");
    if (!QFileInfo(join_path(stage, kind_ == InstallationKind::Windows ? WINDOWS_PROGRAM : shell::CANONICAL_EXE_NAME))
             .isFile())
        throw RuntimeError("no staged installation in " + stage);
    copy_stage(stage, path());
    ensure_user_data_layout(path());
    QString chrome = profiles_.chrome_path();
    if (kind_ == InstallationKind::Windows) {
        if (!chrome_for_wine_built())
            throw RuntimeError("no Chrome for Wine: winegcc is missing (scripts/setup windows)");
        chrome = join_path(QFileInfo(chrome).absolutePath(), "chrome.exe");
        platform::copy_file(chrome_for_wine(), chrome);
        QFile::setPermissions(chrome, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        chrome = windows_path(chrome);
    }
    // The Windows program has no store of authorities that the test could add to: it trusts the stand-ins through
    // the file, as a user's installation would. The Windows build of the tests has no HTTPS stand-ins.
    Json endpoints{{"creator_base_url", centre.url()}, {"chrome_path", chrome}};
    if (!WINDOWS_BUILD) endpoints["ca_file"] = program_path(test_ca_file());
    platform::write_file(path("assets/endpoints.json"), dump_json(endpoints));
    platform::write_file(paths().update_config_file(), dump_json({{"auto_check", false}}));
}

void Installation::set_endpoint(const char* key, const QString& value) {
    Json endpoints = parse_json(platform::read_file(path("assets/endpoints.json")));
    endpoints[key] = value;
    platform::write_file(path("assets/endpoints.json"), dump_json(endpoints));
}

Installation::~Installation() {
    close_window();
    for (const platform::Process& process : started_) process.kill();
    for (const platform::ProcessId worker : workers()) platform::end_process_tree(worker, 1s);
}

QString Installation::program() const {
    return path(kind_ == InstallationKind::Windows ? WINDOWS_PROGRAM : shell::CANONICAL_EXE_NAME);
}

QString Installation::program_path(const QString& linux_path) const {
    return from_linux_under_wine() ? "Z:" + QFileInfo(linux_path).absoluteFilePath() : linux_path;
}

platform::ProcessOptions Installation::command(const QString& program, const QStringList& arguments,
                                               const QMap<QString, QString>& environment) const {
    if (WINDOWS_BUILD || !program.endsWith(".exe", Qt::CaseInsensitive)) {
        return {.program = program, .arguments = arguments, .environment = environment};
    }
    QMap<QString, QString> wine_environment = chrome_for_wine_environment();
    for (auto each = environment.begin(); each != environment.end(); ++each)
        wine_environment[each.key()] = each.value();
    return {.program = source_path("scripts/wine"),
            .arguments = QStringList{program} + arguments,
            .environment = wine_environment};
}

bool Installation::is_program(const platform::ProcessInfo& process) const {
    if (kind_ == InstallationKind::Linux) return process.executable == program();
    // Wine shows a Windows process by its Windows command line.
    return QString(process.arguments.value(0))
               .replace('\\', '/')
               .compare(program_path(program()), Qt::CaseInsensitive) == 0;
}

Account Installation::add_account(const QString& name) {
    centre.add_account({.nickname = name, .works = {{"去年的作品", QDateTime::currentDateTime().addYears(-1)}}});
    Account account = profiles_.account(name);
    account.profile_dir = program_path(account.profile_dir);
    account.status = ACCOUNT_STATUS_LOGGED_IN;
    account.cookie_secret = protect_cookies(centre.cookies(name));
    change_store([&](JsonStore& store) { store.upsert_account(account); });
    return account;
}

QString Installation::protect_cookies(const Json& cookies) const {
    if (!from_linux_under_wine()) return publishing::protect_cookies(cookies);
    const TempDir files;
    return protected_by_windows_build({files.write("cookies.json", dump_json(cookies))});
}

QString Installation::protect_secret(const QString& secret) const {
    if (!from_linux_under_wine()) return protect_local_secret(secret);
    const TempDir files;
    return protected_by_windows_build({"--text", files.write("secret.txt", secret.toUtf8())});
}

QString Installation::protected_by_windows_build(const QStringList& arguments) const {
    const TempDir files;
    const QString secret = files.path("secret");
    const platform::ProcessResult result =
        platform::run_process(command(kind_program("protected_cookies"), arguments + QStringList{secret}), 120s);
    if (result.exit_code != 0) throw RuntimeError("protected_cookies failed: " + QString::fromUtf8(result.err));
    return QString::fromUtf8(platform::read_file(secret));
}

QString Installation::add_task(const QString& name, const QStringList& row_accounts, const TaskSettings& settings) {
    const TaskRows rows = video_rows(program_path(path(name)), row_accounts);
    for (const TaskRow& row : rows) {
        const QString media = from_linux_under_wine() ? row.media().mid(2) : row.media();
        platform::write_file(media, small_video(media.toUtf8()));
    }
    const QString task_path = join_path(data_tasks_dir(path()), name + ".xlsx");
    change_store([&](JsonStore& store) { write_task(store, task_path, rows, settings); });
    return task_path;
}

void Installation::change_store(const std::function<void(JsonStore&)>& change) {
    if (app_) return change(app_->store);
    JsonStore store(paths().config_file());
    change(store);
}

app::Application& Installation::open_window() {
    if (const QString missing = in_process_window_missing(); !missing.isEmpty()) throw RuntimeError(missing);
    app::ApplicationOptions options = options_for_installation(path());
    // Accounts that the window adds take ports that no other test takes.
    options.debug_ports = profiles_.ports();
    app_ = std::make_unique<app::Application>(std::move(options), prompts);
    app_->window.show();
    return *app_;
}

void Installation::close_window() {
    app_.reset();
}

platform::Process Installation::start_other(const QString& program, const QStringList& arguments,
                                            const QMap<QString, QString>& environment) {
    return started_.emplace_back(platform::Process::start(command(program, arguments, environment)));
}

platform::Process Installation::start_publishing_window(const QString& stall_file, QMap<QString, QString> environment) {
    if (!stall_file.isEmpty()) environment["STALL_FILE"] = program_path(stall_file);
    return start_other(publishing_window(), {program_path(path())}, environment);
}

QString Installation::kind_program(const QString& name) const {
    return kind_ == InstallationKind::Windows ? windows_build("tests/programs/" + name + ".exe") : test_program(name);
}

QString Installation::publishing_window() const {
    return kind_program("publishing_window");
}

QStringList Installation::submitted() const {
    QStringList names;
    for (const Json& click : centre.events("publish_click")) names << to_text(click["form"]["media"][0]["name"]);
    return names;
}

std::vector<platform::ProcessId> Installation::workers() const {
    return processes().workers;
}

std::vector<platform::ProcessId> Installation::browsers(const QString& account_name) const {
    const QString profile = "--user-data-dir=" + profiles_.profile_root() + "/" + account_name;
    std::map<platform::ProcessId, platform::ProcessId> parents;
    for (const platform::ProcessInfo& process : platform::list_processes()) {
        const QString command = command_line(process);
        if (command.contains(profile) && !command.contains("--type=")) parents[process.id] = process.parent;
    }
    // A child that has just been forked still shows its parent's command line.
    std::vector<platform::ProcessId> ids;
    for (const auto& [id, parent] : parents) {
        if (!parents.contains(parent)) ids.push_back(id);
    }
    return ids;
}

Installation::Processes Installation::processes() const {
    const QString profile = "--user-data-dir=" + profiles_.profile_root() + "/";
    Processes found;
    std::map<platform::ProcessId, platform::ProcessId> parents;
    std::set<platform::ProcessId> browsers;
    for (const platform::ProcessInfo& process : platform::list_processes()) {
        parents[process.id] = process.parent;
        if (is_program(process) && publishing::is_worker_start(process.arguments)) {
            found.workers.push_back(process.id);
        } else if (const QString command = command_line(process);
                   command.contains(profile) && !command.contains("--type=")) {
            browsers.insert(process.id);
        }
    }
    const auto within_browser = [&](platform::ProcessId id) {
        for (int depth = 0; id > 1 && depth < 8; ++depth, id = parents[id]) {
            if (browsers.contains(id)) return id;
        }
        return platform::ProcessId{0};
    };
    for (const auto& [id, parent] : parents) {
        const platform::ProcessId root = within_browser(id);
        if (root == 0) continue;
        found.browser_trees.push_back(id);
        // A child that has just been forked still shows its parent's command line.
        if (root == id && !browsers.contains(parent)) found.browsers.push_back(id);
    }
    return found;
}

QString Installation::run_log() const {
    return QFile::exists(paths().runtime_log_file()) ? platform::read_file(paths().runtime_log_file()) : "";
}

}  // namespace vantelo::test

// Finds and ends the Chrome of one profile folder, and never that of another. Any thread may call.
#pragma once

#include <QString>
#include <vector>

#include "platform/process_table.h"

namespace vantelo::publishing {

// Equal for two paths that denote the same profile.
QString normalized_profile_dir(const QString& path);

// A Chrome process whose command line names the profile as its user-data folder.
struct ProfileProcess {
    platform::ProcessId id = 0;
    std::vector<int> debug_ports;
    bool headless = false;
};

std::vector<ProfileProcess> profile_processes(const QString& profile_dir);
// The same with their descendants, ascending.
std::vector<platform::ProcessId> profile_process_ids(const QString& profile_dir);

// Whether one Chrome process shows both the port and the profile. An answer on the port alone proves nothing.
bool chrome_debug_port_owned_by_profile(int port, const QString& profile_dir);

// Asks the profile's Chrome to end, and does not wait.
void terminate_profile_chrome(const QString& profile_dir);
// Asks it to end and waits until it has, so that the profile can be started again. Kills what is left after 5 s.
void close_profile_chrome(const QString& profile_dir);

}  // namespace vantelo::publishing
